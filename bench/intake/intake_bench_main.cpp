// tarnwick_intake_bench: what the window's main thread spends on one save of
// a large document and on the read that brings it back, beside what WebKit
// spends: the posted string made into text (WebKit's value, the host's
// copy), that text read as a call (parse and checks), and the answer made
// into a script value. Each for documents of 1, 4 and 8 MB. Wall-clock time
// on this thread; no display is needed (JavaScriptCore alone).
#include <benchmark/benchmark.h>
#include <jsc/jsc.h>

#include <cstddef>
#include <string>
#include <variant>

#include "commands/message_intake.h"
#include "web_page/page_bridge_script.h"

namespace {

constexpr const char* kKey = "0123456789abcdef0123456789abcdef";

// Prose with a line break in every line and a letter outside ASCII now and
// then, as a pasted notes document is.
std::string document_of(std::size_t bytes) {
  const std::string line =
      "Day 12: the case is cut, the panel drilled; next the wiring. Ünits ok.\n";
  std::string text;
  text.reserve(bytes + line.size());
  while (text.size() < bytes) text += line;
  text.resize(bytes);
  return text;
}

struct PageMessage {
  JSCContext* context;
  JSCValue* message;  // the string the page posts
};

// The message as the page bridge makes it for the document's save.
PageMessage page_message(std::size_t bytes) {
  JSCContext* context = jsc_context_new();
  const std::string document = document_of(bytes);
  JSCValue* content = jsc_value_new_string_from_bytes(
      context, g_bytes_new_static(document.data(), document.size()));
  jsc_context_set_value(context, "content", content);
  g_object_unref(content);
  JSCValue* message = jsc_context_evaluate(
      context,
      "JSON.stringify({ key: '0123456789abcdef0123456789abcdef', cmd: 'plugin:sql|execute', "
      "args: { db: 'sqlite:tarnwick.db', query: 'UPDATE project_docs SET title = ?, content = ?, "
      "updated_at = CURRENT_TIMESTAMP WHERE project_id = ?', values: ['Project Notes', content, "
      "1] } })",
      -1);
  return {context, message};
}

void BM_posted_string_to_text(benchmark::State& state) {
  const PageMessage page = page_message(static_cast<std::size_t>(state.range(0)) << 20);
  for (auto _ : state) {
    char* text = jsc_value_to_string(page.message);
    benchmark::DoNotOptimize(text);
    g_free(text);
  }
  g_object_unref(page.message);
  g_object_unref(page.context);
}

void BM_read_message(benchmark::State& state) {
  const PageMessage page = page_message(static_cast<std::size_t>(state.range(0)) << 20);
  char* text = jsc_value_to_string(page.message);
  for (auto _ : state) {
    auto read = tarnwick::web_page::read_bridge_message(text, kKey);
    if (!std::holds_alternative<tarnwick::commands::IncomingCall>(read)) {
      state.SkipWithError("the message was refused");
      break;
    }
    benchmark::DoNotOptimize(read);
  }
  g_free(text);
  g_object_unref(page.message);
  g_object_unref(page.context);
}

// The reply to the select that reads the document back.
void BM_answer_to_script_value(benchmark::State& state) {
  JSCContext* context = jsc_context_new();
  tarnwick::commands::Json row = {
      {"id", 1},
      {"project_id", 1},
      {"title", "Project Notes"},
      {"content", document_of(static_cast<std::size_t>(state.range(0)) << 20)}};
  const std::string reply = "{\"ok\":[" + row.dump() + "]}";
  for (auto _ : state) {
    JSCValue* value = jsc_value_new_string(context, reply.c_str());
    benchmark::DoNotOptimize(value);
    g_object_unref(value);
  }
  g_object_unref(context);
}

BENCHMARK(BM_posted_string_to_text)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_read_message)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_answer_to_script_value)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
