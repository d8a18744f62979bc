// Line input: a prompt and "? ", one edited line, one answer.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::console {

class Console;

// Asks with prompt until the line holds exactly one answer, and returns it.
// A break or the end of redirected input ends the run (a thrown ProgramEnd).
std::string line_input(Console& c, std::string_view prompt);

}  // namespace vantrel::console
