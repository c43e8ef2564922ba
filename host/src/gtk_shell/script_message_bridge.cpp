#include "gtk_shell/script_message_bridge.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>

#include "bridges/dialog/dialog_page_script.h"
#include "commands/message_intake.h"
#include "diagnostics/line_writer.h"
#include "gtk_shell/main_thread.h"
#include "gtk_shell/uri_schemes.h"
#include "web_page/page_bridge_script.h"

namespace tarnwick::gtk_shell {

namespace {

// The rejections of a call that the shell itself fails while answering it.
constexpr std::string_view kAnswerNotSent = "the answer could not be sent to the page: ";
constexpr std::string_view kNoScriptValue = "its text could not be made into a script value";
constexpr std::string_view kAnswerLost = "the call ended without an answer";
constexpr std::string_view kCallNotRead = "the call could not be read: ";
constexpr std::string_view kReaderThreadName = "the page bridge's message reader thread";

}  // namespace

// A message's reply and the script context its answer is made in. Both are
// main-thread objects, so the last owner, on whatever thread it lets go,
// sends them back there to be released. Released without an answer, WebKit
// replies undefined, which the page script takes for a dropped call: so a
// call that is owed an answer and lost it on the way is rejected instead.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* script_context, ReplyFault fault)
      : reply_(webkit_script_message_reply_ref(reply)),
        script_context_(share_object(script_context)),
        fault_(std::move(fault)) {}
  ~PendingReply() {
    // Read here, on whatever thread: the last owner sees every write of the others.
    const bool lost = owed_ && !settled_;
    // The task must be copyable, so the context's reference travels bare.
    run_on_main_thread([reply = reply_, script_context = script_context_.release(), lost] {
      if (lost) webkit_script_message_reply_return_error_message(reply, kAnswerLost.data());
      webkit_script_message_reply_unref(reply);
      adopt_object(script_context).reset();
    });
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Main thread, before the call is read. command is the call's, once known.
  void expect_answer(std::string command) {
    command_ = std::move(command);
    owed_ = true;
  }
  // Main thread: the dispatcher dropped the call, which stays pending.
  void drop() { owed_ = false; }

  // Any thread, once command is set: whether a test host wants this step to fail.
  bool forced_to_fail(ReplyStep step) const { return fault_ && fault_(command_, step); }

  // Main thread. Settles the call with text (a reply text of web_page), or
  // rejects it when text cannot be made into a script value. Only the first
  // of send and reject counts.
  void send(const std::string& text) {
    if (settled_) return;
    GObjectPtr<JSCValue> value;
    if (!forced_to_fail(ReplyStep::script_value)) {
      value = adopt_object(jsc_value_new_string(script_context_.get(), text.c_str()));
    }
    if (!value || !jsc_value_is_string(value.get())) {
      reject(std::string(kAnswerNotSent) + std::string(kNoScriptValue));
      return;
    }
    webkit_script_message_reply_return_value(reply_, value.get());
    settled_ = true;
  }

  // Main thread. Rejects the call with text; needs no script value, so it
  // still works when making one is what failed.
  void reject(const std::string& text) {
    if (settled_) return;
    webkit_script_message_reply_return_error_message(reply_, text.c_str());
    settled_ = true;
  }

 private:
  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> script_context_;
  ReplyFault fault_;
  std::string command_;
  bool owed_ = false;
  bool settled_ = false;
};

namespace {

[[nodiscard]] std::string failure_text(std::string_view prefix, const std::exception& failure) {
  return std::string(prefix) + failure.what();
}

// Serialises where the answer arises, so the main thread only hands it over.
// Nothing escapes into the bridge that answered: a failure here rejects the
// call, and an answer lost on the way to the main thread is rejected when
// the last owner lets the reply go.
commands::Responder responder_for(std::shared_ptr<PendingReply> pending) {
  return commands::Responder([pending = std::move(pending)](commands::CommandResult result) {
    try {
      std::string text;
      try {
        if (pending->forced_to_fail(ReplyStep::answer_text)) {
          throw std::runtime_error("writing the answer was made to fail");
        }
        text = web_page::bridge_reply_text(result);
      } catch (const std::exception& failure) {
        run_on_main_thread(
            [pending, text = failure_text(kAnswerNotSent, failure)] { pending->reject(text); });
        return;
      }
      if (pending->forced_to_fail(ReplyStep::hand_over)) {
        throw std::runtime_error("handing the answer over was made to fail");
      }
      run_on_main_thread([pending, text = std::move(text)] {
        try {
          pending->send(text);
        } catch (const std::exception& failure) {
          pending->reject(failure_text(kAnswerNotSent, failure));
        }
      });
    } catch (const std::exception& failure) {
      diagnostics::write_error_line(
          std::string("tarnwick: an answer was lost on its way to the page: ") + failure.what());
    }
  });
}

void add_script(WebKitUserContentManager* content, std::string_view source) {
  const std::string text(source);
  WebKitUserScript* script =
      webkit_user_script_new(text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

bool is_page_address(std::string_view uri) {
  if (!uri.starts_with(kPageOrigin)) return false;
  const std::string_view rest = uri.substr(kPageOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::string origin_of(const char* uri) {
  WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
  GCharPtr text(webkit_security_origin_to_string(origin));
  webkit_security_origin_unref(origin);
  return text ? text.get() : "null";
}

// A message no longer than this, in UTF-16 units, is read on the main thread
// when none is being read before it: parsing it takes well under a
// millisecond, less than bringing it to the reader thread and back. A longer
// one is read there: parsing a document of 8 MB takes the intake about
// 100 ms, and one at the message limit over a second.
constexpr double kReadOnMainThreadUnits = 32 * 1024;

using ReadOutcome = std::variant<commands::IncomingCall, commands::MalformedMessage>;

// What a posted value holds, taken from it on the main thread, where script
// values live. The length, in UTF-16 units, is known without copying the
// string, and each unit is at least one byte of UTF-8: a string longer than
// the limit is refused before its text is made.
struct PostedMessage {
  std::optional<ReadOutcome> refused;
  // Shared, so that the task that reads it may be copied; null for a value
  // that is no string.
  std::shared_ptr<gchar> text;
  bool small = true;
};

std::string_view text_of(const std::shared_ptr<gchar>& text) { return text ? text.get() : ""; }

PostedMessage take_posted_message(JSCValue* value) {
  PostedMessage posted;
  if (!jsc_value_is_string(value)) return posted;
  auto length = adopt_object(jsc_value_object_get_property(value, "length"));
  const double units = length ? jsc_value_to_double(length.get()) : 0;
  if (units > double(commands::kMaxMessageBytes)) {
    posted.refused = commands::oversized_message(commands::MessageForm::page);
    return posted;
  }
  posted.small = units <= kReadOnMainThreadUnits;
  posted.text.reset(jsc_value_to_string(value), g_free);
  return posted;
}

}  // namespace

ScriptMessageBridge::ScriptMessageBridge(WebKitUserContentManager* content,
                                         commands::Dispatcher& dispatcher, std::string window_label,
                                         ReplyFault reply_fault)
    : content_(share_object(content)),
      reply_fault_(std::move(reply_fault)),
      receiver_(std::make_shared<Receiver>(dispatcher, std::move(window_label))) {
  add_script(content_.get(), web_page::page_bridge_script(dispatcher.invoke_key()));
  add_script(content_.get(), bridges::dialog::dialog_page_script());
  const std::string handler(web_page::kBridgeMessageHandler);
  g_signal_connect(content_.get(), ("script-message-with-reply-received::" + handler).c_str(),
                   G_CALLBACK(on_script_message_with_reply_received), this);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(
          content_.get(), handler.c_str(), nullptr)) {
    g_signal_handlers_disconnect_by_data(content_.get(), this);
    throw std::runtime_error("could not register the page bridge's message handler");
  }
}

ScriptMessageBridge::~ScriptMessageBridge() {
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  webkit_user_content_manager_unregister_script_message_handler(
      content_.get(), std::string(web_page::kBridgeMessageHandler).c_str());
}

void ScriptMessageBridge::set_web_view(WebKitWebView* view) { view_.reset(view); }

void ScriptMessageBridge::finish_reads() {
  g_signal_handlers_disconnect_by_data(content_.get(), this);
  if (!reader_) return;
  // Joining the reader finishes its queue; each read then waits on the main
  // context, which no loop runs any more.
  reader_.reset();
  while (receiver_->reading > 0 && g_main_context_iteration(nullptr, FALSE)) {
  }
}

gboolean ScriptMessageBridge::on_script_message_with_reply_received(WebKitUserContentManager*,
                                                                    JSCValue* value,
                                                                    WebKitScriptMessageReply* reply,
                                                                    gpointer self) {
  try {
    static_cast<ScriptMessageBridge*>(self)->receive(value, reply);
  } catch (const std::exception& failure) {
    diagnostics::write_error_line(std::string("tarnwick: a page call failed in the shell: ") +
                                  failure.what());
  }
  return TRUE;
}

void ScriptMessageBridge::receive(JSCValue* value, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value), reply_fault_);
  pending->expect_answer("");
  try {
    PostedMessage posted = take_posted_message(value);
    // Where the call came from is decided now: the view may have moved on
    // by the time the message has been read.
    Origin origin;
    WebKitWebView* view = view_.get();
    const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
    origin.local = uri && is_page_address(uri);
    if (!origin.local) origin.url = uri ? origin_of(uri) : "null";

    if (posted.refused) {
      receiver_->answer(std::move(*posted.refused), std::move(origin), std::move(pending));
    } else if (posted.small && receiver_->reading == 0) {
      receiver_->answer(web_page::read_bridge_message(text_of(posted.text), receiver_->invoke_key),
                        std::move(origin), std::move(pending));
    } else {
      read_on_reader_thread(std::move(posted.text), std::move(origin), std::move(pending));
    }
  } catch (const std::exception& failure) {
    pending->reject(failure_text(kCallNotRead, failure));
  }
}

// The reader is one thread, and the main thread takes its results in the
// order they were queued: the calls are dispatched in the order the page
// posted them, the ones read on the main thread included, since none is read
// there while another is still being read.
void ScriptMessageBridge::read_on_reader_thread(std::shared_ptr<gchar> text, Origin origin,
                                                std::shared_ptr<PendingReply> pending) {
  if (!reader_) reader_ = std::make_unique<commands::TaskPool>(1, kReaderThreadName);
  ++receiver_->reading;
  reader_->post([receiver = std::weak_ptr<Receiver>(receiver_), key = receiver_->invoke_key,
                 text = std::move(text), origin = std::move(origin),
                 pending = std::move(pending)]() mutable {
    std::optional<ReadOutcome> read;
    std::string failure;
    try {
      read = web_page::read_bridge_message(text_of(text), key);
    } catch (const std::exception& error) {
      failure = failure_text(kCallNotRead, error);
    }
    text.reset();
    try {
      run_on_main_thread([receiver = std::move(receiver), read = std::move(read),
                          failure = std::move(failure), origin = std::move(origin),
                          pending = std::move(pending)]() mutable {
        // Gone with the bridge: the call is rejected as it lets the reply go.
        auto alive = receiver.lock();
        if (!alive) return;
        --alive->reading;
        if (!read) {
          pending->reject(failure);
          return;
        }
        alive->answer(std::move(*read), std::move(origin), std::move(pending));
      });
    } catch (const std::exception& error) {
      // The call is rejected as the last owner lets its reply go; the calls
      // after it keep going through this thread, in their order.
      diagnostics::write_error_line(
          std::string("tarnwick: a page call was lost on its way back from the reader thread: ") +
          error.what());
    }
  });
}

void ScriptMessageBridge::Receiver::answer(ReadOutcome read, Origin origin,
                                           std::shared_ptr<PendingReply> pending) {
  try {
    if (auto* malformed = std::get_if<commands::MalformedMessage>(&read)) {
      pending->send(web_page::bridge_reply_text(malformed->text));
      return;
    }
    commands::IncomingCall call = std::move(std::get<commands::IncomingCall>(read));
    call.window_label = window_label;
    call.webview_label = window_label;
    call.local_origin = origin.local;
    call.origin_url = std::move(origin.url);
    pending->expect_answer(call.command);
    if (!dispatcher.dispatch(std::move(call), responder_for(pending))) pending->drop();
  } catch (const std::exception& failure) {
    pending->reject(failure_text(kCallNotRead, failure));
  }
}

}  // namespace tarnwick::gtk_shell
