#include "gtk_shell/file_filter_patterns.h"

#include <gtk/gtk.h>

namespace tarnwick::gtk_shell {

GtkFileFilter* new_extension_filter(const std::string& name,
                                    const std::vector<std::string>& extensions) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, name.c_str());
  for (const std::string& extension : extensions) {
    const std::string pattern = "*." + extension;
    gtk_file_filter_add_pattern(filter, pattern.c_str());
    // g_ascii_strup, not toupper: under a Turkish locale toupper leaves 'i'
    // as it is, and "*.gif" would gain "*.GiF" rather than "*.GIF".
    gchar* upper = g_ascii_strup(pattern.c_str(), static_cast<gssize>(pattern.size()));
    if (pattern != upper) gtk_file_filter_add_pattern(filter, upper);
    g_free(upper);
  }
  return filter;
}

}  // namespace tarnwick::gtk_shell
