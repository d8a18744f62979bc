// The line forms read backwards: a line the builder wrote in, the form that
// wrote it and the answers its questions were given out, so that an editor
// can offer each question its present value. What comes out writes the same
// line again: command_line(command, answers, pipe_suffix) == line. Pure.
//
// A line reads back into its form when it is the line that form writes for
// answers the form can be given:
// - it starts with the command word as the builder writes it, its case and
//   blank included ("ask 30 1", "EndIf" and " Ask 30 1" are not the
//   builder's), and has the form's pieces in place, with nothing added;
// - every answer is one line input can give: at most 255 characters, none
//   of the bytes no key types (a tab, CR, LF, the zero byte, the control
//   codes without a glyph to type);
// - every answer has the shape of its question's kind (script/commands.h),
//   whatever its range: the numbers (Ask's length and variable,
//   ChangeColor's colours, the variable of IF, ListAnswer and OutputAnswer,
//   SetSecurity's level) are digits, SetFlag's letter is one letter, its
//   number one digit and its state one word. So `Ask 30 21` and
//   `ChangeColor 16 0` read back into their forms, where a wrong value is
//   put right, and the pieces stay apart where the layout alone cannot tell
//   them (Ask's two numbers hold no blank, IF's variable no "="). A text
//   (Display's, DisplayFile's file name, Getchoice's choices, IF's value)
//   may be any answer, empty, with double quotes or pipes inside.
// Every other line is plain text to the forms: labels, comments, Goto,
// Assign and the other words the builder has no form for, unknown words,
// `Display "unclosed`, and lines whose parameters are not of their kind's
// shape (`Ask 30 x`, `ChangeColor red 1`, `SetFlag AB1 ON`, `Ask  `).
//
// One line can be written by two sets of answers only where a Display text
// ends in "|": such a line is read as the text without that last "|" and
// the pipe suffix, as the builder writes the credit line. The header's and
// the starting colours' lines are ClearScreen, ChangeColor and Display lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/commands.h"

namespace vantrel::script {

struct FormAnswers {
  script::Word command = script::Word::kUnknown;
  std::vector<std::string> answers;  // one for each question, in the order asked
  std::string pipe_suffix;           // a Display line's "|", or empty
};

// The form and answers that write line (without its end) again, or nothing
// when the line is plain text to the forms.
std::optional<FormAnswers> read_form_line(std::string_view line);

}  // namespace vantrel::script
