/*
 * Exposes the page script, embedded at build time from an included text fragment.
 */
#include "bridges/dialog/dialog_page_script.h"

namespace tarnwick::bridges::dialog {

namespace {

constexpr std::string_view kScript = {
#include "dialog_page.js.inc"
};

}  // namespace

std::string_view dialog_page_script() { return kScript; }

}  // namespace tarnwick::bridges::dialog
