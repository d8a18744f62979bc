// `vantrel edit FILE`: an existing script changed line by line with the
// builder's forms, on the terminal's screen or through redirected streams,
// every confirmed change on disk at once. Every end of the run is a thrown
// ProgramEnd caught here, as the builder's are in run.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::app {

// Exit statuses of the editor.
inline constexpr int kEditLeft = 0;        // Q or Esc, or the end of the input at "Edit?"
inline constexpr int kEditCutOff = 1;      // the input ended inside a question, or a break
inline constexpr int kEditUnopened = 2;    // a usage error, or a script it cannot have
inline constexpr int kEditChangeLost = 3;  // a confirmed change could not be written

// The names under which `given` is looked for, in order: itself, and when
// its last part has no extension, that with ".Q-A" and then with the file
// name in upper case and ".Q-A" (survey -> survey.Q-A, SURVEY.Q-A); a name
// already in upper case is tried once.
std::vector<std::string> script_names_to_try(std::string_view given);

// Runs the editor for the program's arguments (the first is "edit");
// returns the exit status.
int run_edit(const std::vector<std::string>& args);

}  // namespace vantrel::app
