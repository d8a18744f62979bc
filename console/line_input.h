// Line input: a prompt and "? ", one edited line, one answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::console {

class Console;

// Asks with prompt until the line holds exactly one answer, and returns it.
// A break or the end of redirected input ends the run (a thrown ProgramEnd).
std::string line_input(Console& c, std::string_view prompt);

// What a question offers: the present value of what it asks for, which the
// operator keeps by giving nothing new.
struct Offer {
  std::optional<std::string_view> present;  // none: nothing offered
  // The answer is the typed line as it stands (a script line as plain text),
  // not one answer scanned out of it: no "Redo from start", blanks kept.
  bool whole_line = false;
};

// Asks as line_input does, offering a present value:
// - keys typed at a console: the edit line starts holding the value as it
//   would be typed (in double quotes where the scan would not give it back
//   otherwise; a byte no key types shown as a blank), the cursor behind it.
//   Enter on the line as offered keeps the value exactly, also where no
//   typed line could give it; any other line is the answer as usual.
// - redirected input: the prompt shows the value, "PROMPT [VALUE]? " (as
//   shown_text shows it), and an empty line keeps it.
// Either way a line that holds only two double quotes gives the empty answer.
// With nothing offered, only whole_line differs from line_input.
std::string line_input(Console& c, std::string_view prompt, const Offer& offer);

// How a present value is offered on the edit line.
std::string offered_line(std::string_view present, bool whole_line);

}  // namespace vantrel::console
