#include "context/catalogue_fs_groups.h"

#include "context/catalogue_fs.h"

namespace tarnwick::context {

namespace {

// A folder set pairs an access level with one scope permission of the base;
// the non-recursive metadata set takes the folder alone ("-index").
struct FolderSet {
  std::string_view suffix;        // of the group identifier
  std::string_view access_level;  // first member
  std::string_view scope_suffix;  // of the second member, "scope-<base>"
};

constexpr FolderSet kFolderSets[] = {
    {"-meta", "read-meta", "-index"}, {"-meta-recursive", "read-meta", "-recursive"},
    {"-read", "read-all", ""},        {"-read-recursive", "read-all", "-recursive"},
    {"-write", "write-all", ""},      {"-write-recursive", "write-all", "-recursive"},
};

void insert_group(std::map<std::string, PermissionGroup>& groups, PermissionGroup group) {
  std::string key = group.identifier;
  groups.insert_or_assign(std::move(key), std::move(group));
}

}  // namespace

std::map<std::string, PermissionGroup> build_fs_groups() {
  std::map<std::string, PermissionGroup> groups;
  for (const auto& base : fs_bases()) {
    const std::string name(base.name);
    for (const auto& set : kFolderSets) {
      insert_group(groups, PermissionGroup{"allow-" + name + std::string(set.suffix),
                                           "",
                                           {std::string(set.access_level),
                                            "scope-" + name + std::string(set.scope_suffix)}});
    }
  }
  insert_group(groups,
               PermissionGroup{
                   "deny-default", "", {"deny-webview-data-linux", "deny-webview-data-windows"}});
  return groups;
}

}  // namespace tarnwick::context
