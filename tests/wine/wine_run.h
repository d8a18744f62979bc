// The Windows build under wine for the tests: redirected, beside the Linux
// build on the same inputs, or on a pty read back with libvterm.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/process.h"

namespace vantrel::testing {

// The environment wine runs the .exe in: the tests' own prefix, no debug
// output, a terminal for its console.
std::vector<std::string> wine_environment();

// build-windows/vantrel.exe with both streams redirected, run in dir.
Redirected run_exe(const std::string& dir, std::string_view input,
                   const std::vector<std::string>& args = {}, int limit_ms = 60000);

// The Linux build the same way.
Redirected run_linux(const std::string& dir, std::string_view input,
                     const std::vector<std::string>& args = {}, int limit_ms = 60000);

// The .exe on a pty of the given size, under wine's console.
std::unique_ptr<PtyRun> exe_on_pty(const std::string& dir, int rows = 25, int cols = 80,
                                   const std::vector<std::string>& args = {});

// Every file under dir, by its path below dir, with its bytes.
std::map<std::string, std::string> files_under(const std::string& dir);

}  // namespace vantrel::testing
