#include "bridges/dialog/dialog_page_script.h"

namespace tarnwick::bridges::dialog {

namespace {

// The default parameters mirror the page's own confirm() and alert(), which
// show an empty text when called without one.
constexpr std::string_view kScript = R"js((function () {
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
)js";

}  // namespace

std::string_view dialog_page_script() { return kScript; }

}  // namespace tarnwick::bridges::dialog
