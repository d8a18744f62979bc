/*
 * Starts the Windows program through the wine loader, or the Linux binary directly, and reads back
 * the files under a directory. Wine's settings travel two ways: redirected runs inherit them from
 * the test process, while pty runs get the list built by wine_environment. A setting changed in
 * one place must be changed in the other.
 */
#include "tests/wine/wine_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace vantrel::testing {

namespace {

// The variables wine needs, set for every run of the .exe: run_redirected
// hands the test's own environment on.
class WineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("WINEPREFIX", VANTREL_WINE_PREFIX, 1);
    setenv("WINEDEBUG", "-all", 1);
    // No .NET or browser engine to install into a new prefix.
    setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  }
};

// Registered during static initialization, so SetUp runs before the first test; gtest owns and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const kWine =
    ::testing::AddGlobalTestEnvironment(new WineEnvironment);

}  // namespace

std::vector<std::string> wine_environment() {
  std::vector<std::string> env = {
      std::string("WINEPREFIX=") + VANTREL_WINE_PREFIX, "WINEDEBUG=-all",
      "WINEDLLOVERRIDES=mscoree,mshtml=", "TERM=xterm-256color", "LANG=C.UTF-8"};
  // An unset variable is left out, since building a string from a null pointer is undefined.
  for (const char* name : {"HOME", "PATH", "USER"})
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  return env;
}

Redirected run_exe(const std::string& dir, std::string_view input,
                   const std::vector<std::string>& args, int limit_ms) {
  return run_redirected(VANTREL_EXE, dir, input, {VANTREL_WINE_LOADER}, limit_ms, args);
}

Redirected run_linux(const std::string& dir, std::string_view input,
                     const std::vector<std::string>& args, int limit_ms) {
  return run_redirected(VANTREL_LINUX_BINARY, dir, input, {}, limit_ms, args);
}

std::unique_ptr<PtyRun> exe_on_pty(const std::string& dir, int rows, int cols,
                                   const std::vector<std::string>& args) {
  // The loader is the program started, so the .exe leads its arguments: {"edit", "survey"} becomes
  // {VANTREL_EXE, "edit", "survey"}.
  std::vector<std::string> all = {VANTREL_EXE};
  all.insert(all.end(), args.begin(), args.end());
  return std::make_unique<PtyRun>(VANTREL_WINE_LOADER, dir, rows, cols, wine_environment(), all);
}

std::map<std::string, std::string> files_under(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string below = std::filesystem::relative(entry.path(), dir).string();
    // Anything but a regular file gets the marker, so even empty directories appear in the map.
    files[below] = entry.is_regular_file() ? read_file(entry.path().string()) : "<directory>";
  }
  return files;
}

}  // namespace vantrel::testing
