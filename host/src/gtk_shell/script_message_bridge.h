// The host's end of the page bridge: the user scripts every page gets and
// the "ipc" message handler that turns each posted call into a dispatch and
// its answer into the message's reply.
#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <memory>
#include <string>
#include <variant>

#include "commands/dispatcher.h"
#include "commands/message_intake.h"
#include "commands/task_pool.h"
#include "gtk_shell/gobject_ptr.h"
#include "gtk_shell/reply_faults.h"
#include "gtk_shell/weak_object.h"

namespace tarnwick::gtk_shell {

class PendingReply;

class ScriptMessageBridge {
 public:
  // Main thread. Adds the page-bridge script and then the dialog bridge's
  // page script to content (main frame, document start) and registers the
  // "ipc" handler with reply. dispatcher must outlive the bridge; calls are
  // made in the name of window_label and its web view.
  //
  // Every call but one with a wrong invoke key settles: a message longer
  // than the intake reads is refused from its length alone, before its text
  // is copied; a long message is read (parsed and checked) on a thread of
  // its own, started at the first such message, and then dispatched on the
  // main thread, in the order the page posted it; a failure while answering (writing the answer,
  // bringing it to the main thread, making the reply's script value) rejects the call with a text.
  // reply_fault, when set, makes such steps fail.
  ScriptMessageBridge(WebKitUserContentManager* content, commands::Dispatcher& dispatcher,
                      std::string window_label, ReplyFault reply_fault = {});
  // Unhooks the handler; answers still under way reach their pages later.
  ~ScriptMessageBridge();
  ScriptMessageBridge(const ScriptMessageBridge&) = delete;
  ScriptMessageBridge& operator=(const ScriptMessageBridge&) = delete;

  // Main thread, once the loop has ended: takes no more messages, waits for
  // the reads under way and dispatches what they read, in order, so that a
  // long call posted just before the end of the run has the same grace as
  // every other call.
  void finish_reads();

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

  struct Origin {
    bool local = false;
    std::string url;  // when not local
  };
  // Main thread: what a read message leads to. Shared with the reads under
  // way, which let it be when the bridge has gone.
  struct Receiver {
    Receiver(commands::Dispatcher& dispatcher, std::string window_label)
        : dispatcher(dispatcher),
          window_label(std::move(window_label)),
          invoke_key(dispatcher.invoke_key()) {}
    void answer(std::variant<commands::IncomingCall, commands::MalformedMessage> read,
                Origin origin, std::shared_ptr<PendingReply> pending);
    commands::Dispatcher& dispatcher;
    std::string window_label;
    std::string invoke_key;
    std::size_t reading = 0;  // messages on the reader thread
  };
  void read_on_reader_thread(std::shared_ptr<gchar> text, Origin origin,
                             std::shared_ptr<PendingReply> pending);

  GObjectPtr<WebKitUserContentManager> content_;
  ReplyFault reply_fault_;
  WeakObjectRef<WebKitWebView> view_;
  std::shared_ptr<Receiver> receiver_;
  // After receiver_, so that it is joined first.
  std::unique_ptr<commands::TaskPool> reader_;
};

}  // namespace tarnwick::gtk_shell
