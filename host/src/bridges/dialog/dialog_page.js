// Put into every page after the page bridge: replaces window.confirm by an
// awaitable native yes/no question and window.alert by the dialog bridge's
// message. Needs window.__TARNWICK_BRIDGE__ when confirm or alert is called,
// not when this runs.
//
// The default parameters mirror the page's own confirm() and alert(), which
// show an empty text when called without one.
(function () {
  "use strict";
  function invoke(command, args) {
    return window.__TARNWICK_BRIDGE__.invoke(command, args);
  }
  window.confirm = async function confirm(text = "") {
    return invoke("plugin:dialog|confirm", { message: String(text) });
  };
  window.alert = function alert(text = "") {
    invoke("plugin:dialog|message", { message: String(text) }).catch(function () {
      // The grant refuses this command by design, so a rejection is the
      // expected answer; left unhandled it would be reported as an error of
      // the page on every alert().
    });
  };
})();
