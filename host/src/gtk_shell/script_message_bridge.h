// The host's end of the page bridge: the user scripts every page gets and
// the "ipc" message handler that turns each posted call into a dispatch and
// its answer into the message's reply.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "commands/dispatcher.h"
#include "gtk_shell/gobject_ptr.h"
#include "gtk_shell/reply_faults.h"
#include "gtk_shell/weak_object.h"

namespace tarnwick::gtk_shell {

class ScriptMessageBridge {
 public:
  // Main thread. Adds the page-bridge script and then the dialog bridge's
  // page script to content (main frame, document start) and registers the
  // "ipc" handler with reply. dispatcher must outlive the bridge; calls are
  // made in the name of window_label and its web view.
  //
  // Every call but one with a wrong invoke key settles: a message longer
  // than the intake reads is refused from its length alone, before its text
  // is copied, and a failure while answering (writing the answer, bringing
  // it to the main thread, making the reply's script value) rejects the
  // call with a text. reply_fault, when set, makes such steps fail.
  ScriptMessageBridge(WebKitUserContentManager* content, commands::Dispatcher& dispatcher,
                      std::string window_label, ReplyFault reply_fault = {});
  // Unhooks the handler; answers still under way reach their pages later.
  ~ScriptMessageBridge();
  ScriptMessageBridge(const ScriptMessageBridge&) = delete;
  ScriptMessageBridge& operator=(const ScriptMessageBridge&) = delete;

  // Main thread. The view whose address decides whether a call comes from
  // the embedded page; while there is none, no call counts as local. Held
  // weakly: it goes when the view does.
  void set_web_view(WebKitWebView* view);

 private:
  static gboolean on_script_message_with_reply_received(WebKitUserContentManager* content,
                                                        JSCValue* value,
                                                        WebKitScriptMessageReply* reply,
                                                        gpointer self);
  void receive(JSCValue* value, WebKitScriptMessageReply* reply);

  GObjectPtr<WebKitUserContentManager> content_;
  commands::Dispatcher& dispatcher_;
  std::string window_label_;
  ReplyFault reply_fault_;
  WeakObjectRef<WebKitWebView> view_;
};

}  // namespace tarnwick::gtk_shell
