// The file chooser's filter for a list of extensions.
#pragma once

#include <string>
#include <vector>

typedef struct _GtkFileFilter GtkFileFilter;

namespace tarnwick::gtk_shell {

// A new filter under name that matches each extension (given without the
// dot) in its own spelling and in capitals: its patterns match
// case-sensitively, and cameras write "IMG_0001.JPG". The capitals are
// ASCII's whatever the locale. The caller owns the (floating) filter.
[[nodiscard]] GtkFileFilter* new_extension_filter(const std::string& name,
                                                  const std::vector<std::string>& extensions);

}  // namespace tarnwick::gtk_shell
