/*
 * Works out the page's font-face style text and hands it to WebKit. PageFontLookup runs the lookup
 * on its own thread from construction; take joins that thread before reading the result.
 * add_page_font_faces then injects the text as a user style sheet.
 */
#include "gtk_shell/page_fonts.h"

#include "fonts/installed_family.h"
#include "fonts/local_font_faces.h"
#include "fonts/page_font_stack.h"
#include "system/thread_spawn.h"

namespace tarnwick::gtk_shell {

std::string page_font_faces() {
  const auto stack = fonts::page_font_stack();
  return fonts::local_font_face_rules(stack, fonts::first_installed_family(stack));
}

PageFontLookup::PageFontLookup() {
  try {
    // The thread writes faces_; joining it in take or the destructor orders that write before any
    // read and keeps this alive until the thread is done.
    thread_ =
        system::spawn_thread("the font lookup thread", [this] { faces_ = page_font_faces(); });
  } catch (const system::ThreadSpawnError&) {
    // The same text, only later than it could have been.
    faces_ = page_font_faces();
  }
}

PageFontLookup::~PageFontLookup() {
  if (thread_.joinable()) thread_.join();
}

// A second call returns the moved-from string, which is not guaranteed to be empty.
std::string PageFontLookup::take() {
  if (thread_.joinable()) thread_.join();
  return std::move(faces_);
}

void add_page_font_faces(WebKitUserContentManager* content, const std::string& faces) {
  // Empty text means the first family is installed, so no sheet is added.
  if (faces.empty()) return;
  WebKitUserStyleSheet* sheet =
      webkit_user_style_sheet_new(faces.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                  WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
  webkit_user_content_manager_add_style_sheet(content, sheet);
  webkit_user_style_sheet_unref(sheet);
}

}  // namespace tarnwick::gtk_shell
