// The page's text font as the machine has it, handed to the web view before
// the page loads.
#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <thread>

namespace tarnwick::gtk_shell {

// Any thread: asks fontconfig which family of the page's font stack is
// installed and returns the style text that points the missing families
// before it at that one (empty when the first family is installed).
std::string page_font_faces();

// page_font_faces() on a thread of its own, begun at construction: the first
// use of fontconfig reads its configuration and caches, which then happens
// beside GTK's start-up instead of before the page's load. Where no thread
// can be started, the text is computed at construction instead.
class PageFontLookup {
 public:
  PageFontLookup();
  ~PageFontLookup();
  PageFontLookup(const PageFontLookup&) = delete;
  PageFontLookup& operator=(const PageFontLookup&) = delete;

  // Waits for the text and returns it; call once.
  std::string take();

 private:
  std::string faces_;
  std::thread thread_;
};

// Main thread: adds the text from page_font_faces() to every page of the
// content manager as a user style sheet; nothing when it is empty.
void add_page_font_faces(WebKitUserContentManager* content, const std::string& faces);

}  // namespace tarnwick::gtk_shell
