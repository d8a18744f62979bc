// Field input: a line of at most a given length typed at the cursor, with no
// prompt of its own (the questionnaire player's Ask). A key past the length
// beeps; Backspace takes back the last character; Enter ends the line.
#pragma once

#include <cstddef>
#include <string>

namespace vantrel::console {

class Console;

// Reads the line and ends it on the screen. With capitalise, the first
// letter of each word is raised as it is typed. On a terminal the line is
// shown as it is typed; on a redirected output it is written at Enter, and
// a beep is the bell byte. Ctrl+C is a break and the end of redirected
// input ends the run (a thrown ProgramEnd).
std::string field_input(Console& c, std::size_t max_length, bool capitalise);

}  // namespace vantrel::console
