#include "context/catalogue_dialog.h"

#include <string_view>

#include "context/catalogue_rules.h"

namespace tarnwick::context {

// "ask" and "confirm" are no commands of the dialog bridge: both questions are
// shown through "message", so their entries allow or deny "message". The
// bridge's "confirm" command is granted directly and has no entry here.
NamespaceManifest build_dialog_manifest() {
  NamespaceManifest manifest;
  manifest.default_group = default_group({"allow-message", "allow-save", "allow-open"});
  constexpr std::string_view kCommands[] = {"message", "open", "save"};
  insert_paired_entries(manifest.permissions, kCommands);
  for (const char* question : {"ask", "confirm"}) {
    insert_entry(manifest.permissions,
                 allowing_entry(std::string("allow-") + question, {"message"}));
    insert_entry(manifest.permissions, denying_entry(std::string("deny-") + question, {"message"}));
  }
  return manifest;
}

}  // namespace tarnwick::context
