#include "context/catalogue_fs_scopes.h"

#include "context/catalogue_fs.h"
#include "context/catalogue_rules.h"
#include "context/scope_record.h"

namespace tarnwick::context {

namespace {

// What a scope permission covers below each of its folders: nothing (the
// folder alone), its direct entries, or everything.
struct ScopeKind {
  std::string_view suffix;  // of the identifier
  std::string_view below;   // of each folder's second record; empty: no second record
};

constexpr ScopeKind kScopeKinds[] = {
    {"", "/*"},
    {"-index", ""},
    {"-recursive", "/**"},
};

PermissionEntry scope_entry(const FsBase& base, const ScopeKind& kind) {
  PermissionEntry entry;
  entry.identifier = "scope-" + std::string(base.name) + std::string(kind.suffix);
  std::vector<nlohmann::json> records;
  for (auto variable : base.variables) {
    records.push_back(ScopeRecord{std::string(variable)});
    if (kind.below.empty()) continue;
    records.push_back(ScopeRecord{std::string(variable) + std::string(kind.below)});
  }
  entry.scope_allow_list = std::move(records);
  return entry;
}

}  // namespace

const std::vector<FsBase>& fs_bases() {
  // "app" keeps the application folders in this order, not alphabetically.
  static const std::vector<FsBase> bases = {
      {"app", {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
      {"appcache", {"$APPCACHE"}},
      {"appconfig", {"$APPCONFIG"}},
      {"appdata", {"$APPDATA"}},
      {"applocaldata", {"$APPLOCALDATA"}},
      {"applog", {"$APPLOG"}},
      {"audio", {"$AUDIO"}},
      {"cache", {"$CACHE"}},
      {"config", {"$CONFIG"}},
      {"data", {"$DATA"}},
      {"desktop", {"$DESKTOP"}},
      {"document", {"$DOCUMENT"}},
      {"download", {"$DOWNLOAD"}},
      {"exe", {"$EXE"}},
      {"font", {"$FONT"}},
      {"home", {"$HOME"}},
      {"localdata", {"$LOCALDATA"}},
      {"log", {"$LOG"}},
      {"picture", {"$PICTURE"}},
      {"public", {"$PUBLIC"}},
      {"resource", {"$RESOURCE"}},
      {"runtime", {"$RUNTIME"}},
      {"temp", {"$TEMP"}},
      {"template", {"$TEMPLATE"}},
      {"video", {"$VIDEO"}},
  };
  return bases;
}

void insert_fs_scope_entries(std::map<std::string, PermissionEntry>& permissions) {
  for (const auto& base : fs_bases()) {
    for (const auto& kind : kScopeKinds) insert_entry(permissions, scope_entry(base, kind));
  }
}

}  // namespace tarnwick::context
