#include "gtk_shell/script_message_bridge.h"

#include <exception>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <variant>

#include "bridges/dialog/dialog_page_script.h"
#include "gtk_shell/main_thread.h"
#include "gtk_shell/uri_schemes.h"
#include "web_page/page_bridge_script.h"

namespace tarnwick::gtk_shell {

namespace {

// A message's reply and the script context its answer is made in. Both are
// main-thread objects, so the last owner, on whatever thread it lets go,
// sends them back there to be released. Released without an answer, WebKit
// replies undefined, which the page script takes for a dropped call.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* script_context)
      : reply_(webkit_script_message_reply_ref(reply)),
        script_context_(share_object(script_context)) {}
  ~PendingReply() {
    // The task must be copyable, so the context's reference travels bare.
    run_on_main_thread([reply = reply_, script_context = script_context_.release()] {
      webkit_script_message_reply_unref(reply);
      adopt_object(script_context).reset();
    });
  }
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  // Main thread.
  void send(const std::string& text) {
    auto value = adopt_object(jsc_value_new_string(script_context_.get(), text.c_str()));
    webkit_script_message_reply_return_value(reply_, value.get());
  }

 private:
  WebKitScriptMessageReply* reply_;
  GObjectPtr<JSCContext> script_context_;
};

// Serialises where the answer arises, so the main thread only hands it over.
commands::Responder responder_for(std::shared_ptr<PendingReply> pending) {
  return commands::Responder([pending = std::move(pending)](commands::CommandResult result) {
    run_on_main_thread(
        [pending, text = web_page::bridge_reply_text(result)] { pending->send(text); });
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

}  // namespace

ScriptMessageBridge::ScriptMessageBridge(WebKitUserContentManager* content,
                                         commands::Dispatcher& dispatcher, std::string window_label)
    : content_(share_object(content)),
      dispatcher_(dispatcher),
      window_label_(std::move(window_label)) {
  add_script(content_.get(), web_page::page_bridge_script(dispatcher_.invoke_key()));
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

gboolean ScriptMessageBridge::on_script_message_with_reply_received(WebKitUserContentManager*,
                                                                    JSCValue* value,
                                                                    WebKitScriptMessageReply* reply,
                                                                    gpointer self) {
  try {
    static_cast<ScriptMessageBridge*>(self)->receive(value, reply);
  } catch (const std::exception& failure) {
    std::cerr << "tarnwick: a page call failed in the shell: " << failure.what() << std::endl;
  }
  return TRUE;
}

void ScriptMessageBridge::receive(JSCValue* value, WebKitScriptMessageReply* reply) {
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  std::string text;
  if (jsc_value_is_string(value)) text = GCharPtr(jsc_value_to_string(value)).get();

  auto read = web_page::read_bridge_message(text, dispatcher_.invoke_key());
  if (auto* malformed = std::get_if<commands::MalformedMessage>(&read)) {
    pending->send(web_page::bridge_reply_text(malformed->text));
    return;
  }
  commands::IncomingCall call = std::move(std::get<commands::IncomingCall>(read));
  call.window_label = window_label_;
  call.webview_label = window_label_;
  WebKitWebView* view = view_.get();
  const char* uri = view ? webkit_web_view_get_uri(view) : nullptr;
  call.local_origin = uri && is_page_address(uri);
  if (!call.local_origin) call.origin_url = uri ? origin_of(uri) : "null";
  dispatcher_.dispatch(std::move(call), responder_for(std::move(pending)));
}

}  // namespace tarnwick::gtk_shell
