// The page bridge: defines window.__TARNWICK_BRIDGE__ in every page before the
// page's own scripts run (see page_bridge_script.h). The host writes the run's
// invoke key, the message limit and the refusal of a message past it in place
// of the three placeholder constants below.
//
// The handler, the key and the encoder are captured when the page starts, so
// that a page that later replaces window.webkit, the bridge object or
// TextEncoder cannot redirect the calls of code that already holds it.
//
// A message longer than the host reads is refused here, with the host's own
// text, before it leaves the page: the host would refuse it anyway, but only
// after the web view has copied it across. Every UTF-16 unit of a message is
// at least one byte of UTF-8, and at most three, so only a message between a
// third of the limit and the limit needs its bytes counted; JSON.stringify
// writes no lone surrogate, so its UTF-8 is what the host receives.
//
// A reply that is no text is WebKit's automatic answer for a call the host
// dropped: that call stays pending. Every other way a call can fail, the host
// answering with an error of its own or a reply that cannot be read, rejects
// it with a text, as the host's refusals do.
(() => {
  const key = "";
  const messageLimit = 0;
  const messageTooLarge = "";
  const handler = window.webkit.messageHandlers.ipc;
  const encoder = new TextEncoder();
  const pending = () => new Promise(() => {});
  const unreadableReply = "invalid ipc reply: the host's answer could not be read";
  const tooLarge = (message) =>
    message.length > messageLimit ||
    (message.length * 3 > messageLimit && encoder.encode(message).length > messageLimit);
  const settle = (reply) => {
    if (typeof reply !== "string") return pending();
    let answer;
    try {
      answer = JSON.parse(reply);
    } catch {
      throw unreadableReply;
    }
    if (answer === null || typeof answer !== "object") throw unreadableReply;
    if (Object.prototype.hasOwnProperty.call(answer, "err")) throw answer.err;
    return answer.ok;
  };
  const fail = (error) => {
    throw typeof error === "string" ? error : String(error instanceof Error ? error.message : error);
  };
  const invoke = (cmd, args = {}, options) => {
    let message;
    try {
      message = JSON.stringify({ key, cmd, args, options });
    } catch (error) {
      return Promise.reject(String(error));
    }
    if (tooLarge(message)) return Promise.reject(messageTooLarge);
    return handler.postMessage(message).then(settle, fail);
  };
  const convertFileSrc = (path, protocol = "asset") => protocol + "://localhost/" + encodeURIComponent(path);
  Object.defineProperty(window, "__TARNWICK_BRIDGE__", {
    value: Object.freeze({ invoke, convertFileSrc }),
    writable: false,
    enumerable: false,
    configurable: false,
  });
})();
