// The command line: without arguments the builder runs; `check` checks
// scripts; --help and --version are the usual courtesies.
#pragma once

#include <string>
#include <vector>

namespace vantrel::app {

enum class Invocation { kRun, kHelp, kVersion, kCheck, kUsageError };

// kCheck for every argument list that starts with "check": the check takes
// its own arguments apart (parse_check_arguments).
Invocation parse_arguments(const std::vector<std::string>& args);

// `check [--strict] [--] FILE...`: "--" ends the options, so that a file
// whose name starts with "--" can be named.
struct CheckArguments {
  bool strict = false;
  std::vector<std::string> files;
  std::string usage_error;  // the line for a list the check does not take; empty when taken
};

CheckArguments parse_check_arguments(const std::vector<std::string>& args);

std::string usage_text();
std::string version_text();
// The one line for an argument the program does not take.
std::string usage_error_text(const std::string& argument);

// Whether TERM names a terminal that cannot draw the screen (dumb, or none).
bool terminal_lacks_screen(const char* term);

}  // namespace vantrel::app
