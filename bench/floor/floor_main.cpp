// tarnwick-bench-floor: the floor that Tarnwick's web-view targets are
// measured against. One window, one web view, and a script message handler
// "ipc" registered with reply that answers every message at once with the
// answer Tarnwick gives to `SELECT 1`. Nothing else: no schemes, no
// dispatcher, no JSON work on this side.
//
//   --round-trips=N  after the first frame, time rounds of N calls with the
//                    same page-side loop the driver runs in Tarnwick's page,
//                    print the result and quit (unless --stay)
//   --stay           keep running until the window is closed or the process
//                    is ended
//   --automation     let WebKitWebDriver drive the view; sessions ask for
//                    browserName "tarnwick-floor"
//
// Standard output gets one JSON line per event:
//   {"event":"first_frame","epoch_ms":T}   first animation frame after load
//   {"event":"round_trips","first":V,"means_ms":[...]}
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "floor/floor_page.h"

namespace tarnwick::bench::floor {
namespace {

constexpr std::string_view kRoundTripsFlag = "--round-trips=";
constexpr std::string_view kStayFlag = "--stay";
constexpr std::string_view kAutomationFlag = "--automation";
constexpr const char* kAutomationName = "tarnwick-floor";
// What Tarnwick's page receives for `SELECT 1`.
constexpr const char* kReply = R"({"ok":[{"1":1}]})";
constexpr int kRounds = 5;
constexpr int kWarmupCalls = 200;
constexpr int kSettleMs = 1500;

struct Options {
  int round_trips = 0;
  bool stay = false;
  bool automation = false;
};

struct UnrefObject {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using ObjectPtr = std::unique_ptr<T, UnrefObject>;

Options read_options(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(kRoundTripsFlag)) {
      options.round_trips = std::atoi(argv[i] + kRoundTripsFlag.size());
    } else if (arg == kStayFlag) {
      options.stay = true;
    } else if (arg == kAutomationFlag) {
      options.automation = true;
    } else {
      std::fprintf(stderr, "tarnwick-bench-floor: unknown argument %s\n", argv[i]);
      std::exit(2);
    }
  }
  return options;
}

// The request has the shape and size of one from Tarnwick's page bridge
// (a 32-character key included), so both pages post the same bytes.
std::string page_html(const Options& options) {
  std::string html = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Floor</title></head>
<body style="margin:0;background:#15171c;color:#e6e6e6;font:16px sans-serif">
<main id="app"><h1>Floor</h1></main>
<script>
)";
  html.append(kRoundTripLoop);
  html.append("\nconst kRoundTrips = ").append(std::to_string(options.round_trips));
  html.append(";\nconst kRounds = ").append(std::to_string(kRounds));
  html.append(";\nconst kWarmup = ").append(std::to_string(kWarmupCalls));
  html.append(";\nconst kSettleMs = ").append(std::to_string(kSettleMs));
  html.append(R"(;
const ipc = window.webkit.messageHandlers.ipc;
const report = (event) => window.webkit.messageHandlers.report.postMessage(JSON.stringify(event));
const request = {
  key: "0123456789abcdef0123456789abcdef",
  cmd: "plugin:sql|select",
  args: { db: "sqlite:tarnwick.db", query: "SELECT 1", values: [] },
};
const call = () => ipc.postMessage(JSON.stringify(request)).then((reply) => JSON.parse(reply).ok);
addEventListener("load", () => requestAnimationFrame(async () => {
  const firstFrame = performance.timeOrigin + performance.now();
  // Kept for a WebDriver client, which attaches after the fact.
  window.__FLOOR_FIRST_FRAME_EPOCH_MS__ = firstFrame;
  report({ event: "first_frame", epoch_ms: firstFrame });
  if (kRoundTrips > 0) {
    // As the driver does in Tarnwick's page: start-up's own work is done first.
    await new Promise((settled) => setTimeout(settled, kSettleMs));
    const { first, meansMs } =
      await timeRoundTrips(call, { warmup: kWarmup, rounds: kRounds, count: kRoundTrips });
    report({ event: "round_trips", first, means_ms: meansMs });
  }
}));
</script></body></html>
)");
  return html;
}

struct Floor {
  Options options;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
};

gboolean on_ipc_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                        gpointer) {
  ObjectPtr<JSCValue> answer(jsc_value_new_string(jsc_value_get_context(value), kReply));
  webkit_script_message_reply_return_value(reply, answer.get());
  return TRUE;
}

void on_report_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  const auto* floor = static_cast<const Floor*>(data);
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::fprintf(stdout, "%s\n", text);
  std::fflush(stdout);
  const bool finished = std::strstr(text, R"("event":"round_trips")") != nullptr;
  g_free(text);
  if (finished && !floor->options.stay) gtk_main_quit();
}

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Floor*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, kAutomationName);
  webkit_application_info_set_version(info, 0, 1, 0);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), data);
}

int run(int argc, char** argv) {
  Floor floor;
  floor.options = read_options(argc, argv);
  // The same platform guard as Tarnwick's shell, so both render alike.
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);
  if (!gtk_init_check(nullptr, nullptr)) {
    std::fprintf(stderr, "tarnwick-bench-floor: cannot open the display\n");
    return 1;
  }

  WebKitWebContext* context = webkit_web_context_get_default();
  if (floor.options.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &floor);
  }

  ObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  webkit_user_content_manager_register_script_message_handler_with_reply(content.get(), "ipc",
                                                                         nullptr);
  webkit_user_content_manager_register_script_message_handler(content.get(), "report");
  g_signal_connect(content.get(), "script-message-with-reply-received::ipc",
                   G_CALLBACK(on_ipc_message), nullptr);
  g_signal_connect(content.get(), "script-message-received::report", G_CALLBACK(on_report_message),
                   &floor);

  floor.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(floor.window), "Floor");
  gtk_window_set_default_size(GTK_WINDOW(floor.window), 1400, 900);
  g_signal_connect(floor.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

  floor.view = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content.get(),
      "is-controlled-by-automation", gboolean(floor.options.automation), nullptr));
  gtk_container_add(GTK_CONTAINER(floor.window), GTK_WIDGET(floor.view));

  const std::string html = page_html(floor.options);
  webkit_web_view_load_html(floor.view, html.c_str(), nullptr);
  gtk_widget_show_all(floor.window);
  gtk_main();
  return 0;
}

}  // namespace
}  // namespace tarnwick::bench::floor

int main(int argc, char** argv) { return tarnwick::bench::floor::run(argc, argv); }
