// The C library's locale switched to Turkish for the length of a test, as
// GTK switches it for a desktop in Turkish. Under it <cctype> maps 'i' to no
// capital and 'I' to no small letter. tools/deps generates the locale into
// the project's .cache/locales, since a machine need not have it.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tarnwick::testing {

class TurkishLocale {
 public:
  TurkishLocale() {
    const std::filesystem::path generated = generated_locales();
    if (const char* before = std::getenv("LOCPATH"); before != nullptr) locpath_before_ = before;
    had_locpath_ = std::getenv("LOCPATH") != nullptr;
    ::setenv("LOCPATH", generated.c_str(), 1);
    active_ = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
  }
  ~TurkishLocale() {
    std::setlocale(LC_ALL, "C");
    if (had_locpath_) {
      ::setenv("LOCPATH", locpath_before_.c_str(), 1);
    } else {
      ::unsetenv("LOCPATH");
    }
  }
  TurkishLocale(const TurkishLocale&) = delete;
  TurkishLocale& operator=(const TurkishLocale&) = delete;

  // False when the locale could not be loaded (tools/deps did not make it).
  [[nodiscard]] bool active() const { return active_; }

  static constexpr const char* kMissing =
      "the tr_TR.UTF-8 locale could not be loaded: tools/deps generates it into "
      ".cache/locales with localedef (the locales package)";

 private:
  // .cache/locales of the checkout that the running test was built in: the
  // build folder lies inside it, wherever the test runs from.
  static std::filesystem::path generated_locales() {
    std::error_code error;
    auto folder = std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
    for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path()) {
      const auto candidate = folder / ".cache" / "locales";
      if (std::filesystem::is_directory(candidate, error)) return candidate;
    }
    return {};
  }

  bool had_locpath_ = false;
  std::string locpath_before_;
  bool active_ = false;
};

}  // namespace tarnwick::testing
