#include "context/catalogue_fs_commands.h"

#include <string_view>

#include "context/catalogue_fs.h"
#include "context/catalogue_rules.h"

namespace tarnwick::context {

namespace {

// Commands whose allow and deny entries each name just the command itself.
constexpr std::string_view kPairedCommands[] = {
    "copy_file",
    "create",
    "exists",
    "fstat",
    "ftruncate",
    "lstat",
    "mkdir",
    "open",
    "read",
    "read_dir",
    "read_file",
    "read_text_file",
    "read_text_file_lines_next",
    "remove",
    "rename",
    "seek",
    "size",
    "start_accessing_security_scoped_resource",
    "stat",
    "stop_accessing_security_scoped_resource",
    "truncate",
    "unwatch",
    "watch",
    "write",
    "write_text_file",
};

struct MultiCommandEntry {
  std::string_view identifier;
  std::vector<std::string> commands_allowed;
};

// The last two name a scope permission in their command list, as the data
// has it; neither carries a scope list of its own.
const std::vector<MultiCommandEntry>& multi_command_entries() {
  static const std::vector<MultiCommandEntry> entries = {
      {"read-all",
       {"read_dir", "read_file", "read", "open", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists", "watch",
        "unwatch"}},
      {"read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"}},
      {"read-files",
       {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"}},
      {"read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"}},
      {"write-all",
       {"mkdir", "create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write",
        "write_file", "write_text_file"}},
      {"write-files",
       {"create", "copy_file", "remove", "rename", "truncate", "ftruncate", "write", "write_file",
        "write_text_file"}},
      {"create-app-specific-dirs", {"mkdir", "scope-app-index"}},
      {"read-app-specific-dirs-recursive",
       {"read_dir", "read_file", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next", "exists", "scope-app-recursive"}},
  };
  return entries;
}

}  // namespace

void insert_fs_command_entries(std::map<std::string, PermissionEntry>& permissions) {
  insert_paired_entries(permissions, kPairedCommands);

  // Reading lines goes on with read_text_file_lines_next, and writing a file
  // opens and writes it, so the allow entries name those too; the deny
  // entries shut only the main command.
  insert_entry(permissions, allowing_entry("allow-read-text-file-lines",
                                           {"read_text_file_lines", "read_text_file_lines_next"}));
  insert_entry(permissions, deny_entry("read_text_file_lines"));
  insert_entry(permissions, allowing_entry("allow-write-file", {"write_file", "open", "write"}));
  insert_entry(permissions, deny_entry("write_file"));

  for (const auto& entry : multi_command_entries()) {
    insert_entry(permissions,
                 allowing_entry(std::string(entry.identifier), entry.commands_allowed));
  }

  for (const char* identifier : {"deny-webview-data-linux", "deny-webview-data-windows", "scope"}) {
    PermissionEntry empty;
    empty.identifier = identifier;
    insert_entry(permissions, std::move(empty));
  }
}

}  // namespace tarnwick::context
