// The command line: the program takes no arguments; --help and --version are
// the usual courtesies.
#pragma once

#include <string>
#include <vector>

namespace vantrel::app {

enum class Invocation { kRun, kHelp, kVersion, kUsageError };

Invocation parse_arguments(const std::vector<std::string>& args);

std::string usage_text();
std::string version_text();
// The one line for an argument the program does not take.
std::string usage_error_text(const std::string& argument);

// Whether TERM names a terminal that cannot draw the screen (dumb, or none).
bool terminal_lacks_screen(const char* term);

}  // namespace vantrel::app
