// The command line: without arguments the builder runs; `check` checks
// scripts; `play` runs one; `edit` changes one; --help and --version are
// the usual courtesies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "questionnaire/player.h"

namespace vantrel::app {

enum class Invocation { kRun, kHelp, kVersion, kCheck, kPlay, kEdit, kUsageError };

// kCheck for every argument list that starts with "check", kPlay for "play",
// kEdit for "edit": each takes its own arguments apart
// (parse_check_arguments, parse_play_arguments, parse_edit_arguments).
Invocation parse_arguments(const std::vector<std::string>& args);

// `check [--strict] [--] FILE...`: "--" ends the options, so that a file
// whose name starts with "--" can be named. --help asks for the command's
// help and nothing else.
struct CheckArguments {
  bool help = false;
  bool strict = false;
  std::vector<std::string> files;
  std::string usage_error;  // the line for a list the check does not take; empty when taken
};

CheckArguments parse_check_arguments(const std::vector<std::string>& args);

// `play [--no-color] [--answers PATH] [--caller NAME] [--time "YYYY-MM-DD
// HH:MM"] [--security N] [--textfiles DIR] [--] FILE`, or --help.
struct PlayArguments {
  bool help = false;
  bool colors = true;
  std::string answers;  // empty: the script's base name with .ASW beside it
  std::string caller = "Sysop";
  std::optional<questionnaire::ClockTime> time;  // none: the clock's
  std::uint32_t security = 10;
  std::string text_folder;  // empty: the script's folder
  std::string script;
  std::string usage_error;  // the line for a list the player does not take; empty when taken
};

PlayArguments parse_play_arguments(const std::vector<std::string>& args);

// "YYYY-MM-DD HH:MM" with a real date and time of day, or nothing.
std::optional<questionnaire::ClockTime> parse_clock_time(const std::string& text);

// `edit [--] FILE`, or `edit --help`.
struct EditArguments {
  bool help = false;
  std::string script;
  std::string usage_error;  // the line for a list the editor does not take; empty when taken
};

EditArguments parse_edit_arguments(const std::vector<std::string>& args);

std::string usage_text();
// The parts of usage_text for `check --help` and `play --help`.
std::string check_help_text();
std::string play_help_text();
// `vantrel edit --help`.
std::string edit_usage_text();
std::string version_text();
// The one line for an argument the program does not take.
std::string usage_error_text(const std::string& argument);

// Whether TERM names a terminal that cannot draw the screen (dumb, or none).
bool terminal_lacks_screen(const char* term);

}  // namespace vantrel::app
