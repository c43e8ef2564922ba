/*
 * Decides whether the Pictures folder may be the asset scope. Pictures, home and the data folder
 * are brought to real form. A folder that is the root, is home, or holds home or the data folder
 * by component is refused, with a line for the user. Otherwise pictures is returned as given.
 */
#include "local_assets/pictures_scope.h"

#include <algorithm>
#include <system_error>

namespace tarnwick::local_assets {

namespace fs = std::filesystem;

namespace {

constexpr const char* kConsequence = "; asset URLs answer only for picked and dropped files";

fs::path real_form(const fs::path& path) {
  std::error_code error;
  fs::path real = fs::weakly_canonical(path, error);
  // A path that cannot be resolved is compared as written.
  if (error) real = path;
  real = real.lexically_normal();
  // "/home/me/" names the same folder as "/home/me".
  if (!real.has_filename() && real.has_relative_path()) real = real.parent_path();
  return real;
}

// True when inner is outer or lies below it, compared by component.
bool holds(const fs::path& outer, const fs::path& inner) {
  // By component, so "/home/me" does not hold "/home/meg", as a string prefix test would.
  const auto [outer_end, inner_end] =
      std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
  return outer_end == outer.end();
}

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

PicturesScopeDecision decide_pictures_scope(const fs::path& pictures, const fs::path& home,
                                            const fs::path& app_data_folder) {
  const PicturesScopeDecision allowed{pictures, {}};
  if (pictures.empty() || !pictures.is_absolute()) return allowed;
  const fs::path folder = real_form(pictures);
  const auto refused = [&folder](const std::string& why) {
    return PicturesScopeDecision{{}, "the Pictures folder " + quoted(folder) + why + kConsequence};
  };

  if (folder == folder.root_path()) return refused(" is the root folder");
  if (home.is_absolute()) {
    const fs::path real_home = real_form(home);
    // Checked before holds, which is also true for equal paths, so this case gets its own wording.
    if (folder == real_home) return refused(" is the home folder");
    if (holds(folder, real_home)) return refused(" holds the home folder " + quoted(real_home));
  }
  if (app_data_folder.is_absolute()) {
    const fs::path real_data = real_form(app_data_folder);
    if (holds(folder, real_data)) {
      return refused(" holds the application's data folder " + quoted(real_data));
    }
  }
  return allowed;
}

}  // namespace tarnwick::local_assets
