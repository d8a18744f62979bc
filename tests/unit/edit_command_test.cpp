/*
 * Feeds typed lines to read_edit_command and compares the whole result, a command or an error,
 * with a table. Small helpers build either kind for the expected column, and described turns
 * either back into text for the failure message. Each row also gives the script's line count,
 * because that decides which numbers are in range.
 */
#include "builder/edit_command.h"

#include <gtest/gtest.h>

#include <string>

namespace vantrel::builder {
namespace {

using A = EditAction;
using Kind = EditCommandError::Kind;

// A number that was not typed stays 0. That cannot be confused with a typed one, since "L 0" is
// refused as outside.
EditCommandResult command(A action, std::size_t line = 0, std::size_t to = 0) {
  return EditCommand{action, line, to};
}
EditCommandResult outside(std::size_t line) {
  return EditCommandError{Kind::kLineOutside, line};
}
const EditCommandResult kNotACommand = EditCommandError{Kind::kNotACommand, 0};

// get_if gives null when the result holds an error, so std::get runs only after the command has
// been ruled out.
std::string described(const EditCommandResult& result) {
  if (const auto* c = std::get_if<EditCommand>(&result))
    return "command " + std::to_string(static_cast<int>(c->action)) + " " +
           std::to_string(c->line) + " " + std::to_string(c->to);
  const auto& e = std::get<EditCommandError>(result);
  return e.kind == Kind::kNotACommand ? "not a command" : "outside " + std::to_string(e.line);
}

TEST(EditCommand, TypedLinesGiveCommandsOrWhatIsWrong) {
  struct Case {
    const char* typed;
    std::size_t lines;
    EditCommandResult expected;
  };
  // Insert accepts one number past the last line, to append: with 5 lines "I 6" is good and "I 7"
  // is outside, and an empty script takes only "I 1". The form is judged before the range, so "M 9
  // x" is no command rather than outside, and of two numbers outside the first is reported, 6 for
  // "M 6 7". A number too large to hold becomes 4294967295 instead of wrapping round to one that
  // might be in range.
  const Case cases[] = {
      {"E 1", 5, command(A::kEdit, 1)},
      {"e 5", 5, command(A::kEdit, 5)},
      {"  E\t3  ", 5, command(A::kEdit, 3)},
      {"E 007", 10, command(A::kEdit, 7)},
      {"E 6", 5, outside(6)},
      {"E 0", 5, outside(0)},
      {"E 1", 0, outside(1)},
      {"E 99999999999999999999", 5, outside(4294967295u)},
      {"E", 5, kNotACommand},
      {"E5", 5, kNotACommand},
      {"E 5 6", 5, kNotACommand},
      {"E x", 5, kNotACommand},
      {"E -1", 5, kNotACommand},
      {"E +1", 5, kNotACommand},
      {"E 1.", 5, kNotACommand},
      {"E,5", 5, kNotACommand},
      {"edit 5", 5, kNotACommand},
      {"I 1", 5, command(A::kInsert, 1)},
      {"I 6", 5, command(A::kInsert, 6)},
      {"i 1", 0, command(A::kInsert, 1)},
      {"I 7", 5, outside(7)},
      {"I 2", 0, outside(2)},
      {"I 0", 5, outside(0)},
      {"I", 5, kNotACommand},
      {"D 5", 5, command(A::kDelete, 5)},
      {"d 6", 5, outside(6)},
      {"D", 5, kNotACommand},
      {"M 1 5", 5, command(A::kMove, 1, 5)},
      {"m 5 1", 5, command(A::kMove, 5, 1)},
      {"M 2 2", 5, command(A::kMove, 2, 2)},
      {"M 1 6", 5, outside(6)},
      {"M 0 1", 5, outside(0)},
      {"M 6 7", 5, outside(6)},
      {"M 1", 5, kNotACommand},
      {"M 1 2 3", 5, kNotACommand},
      {"M 1 x", 5, kNotACommand},
      {"M 9 x", 5, kNotACommand},
      {"U", 5, command(A::kUndo)},
      {"u", 0, command(A::kUndo)},
      {"R", 5, command(A::kRedo)},
      {" r ", 5, command(A::kRedo)},
      {"U 1", 5, kNotACommand},
      {"L", 5, command(A::kList)},
      {"L", 0, command(A::kList)},
      {"l 3", 5, command(A::kList, 3)},
      {"L 0", 5, outside(0)},
      {"L 6", 5, outside(6)},
      {"L 1", 0, outside(1)},
      {"L 1 2", 5, kNotACommand},
      {"C", 5, command(A::kCheck)},
      {"c", 5, command(A::kCheck)},
      {"C 1", 5, kNotACommand},
      {"Q", 5, command(A::kQuit)},
      {"q", 0, command(A::kQuit)},
      {"Q 1", 5, kNotACommand},
      {"QUIT", 5, kNotACommand},
      {"", 5, kNotACommand},
      {"   ", 5, kNotACommand},
      {"X", 5, kNotACommand},
      {"?", 5, kNotACommand},
      {"E 1 2 3 4 5", 5, kNotACommand},
  };
  for (const Case& c : cases) {
    const EditCommandResult result = read_edit_command(c.typed, c.lines);
    EXPECT_EQ(result, c.expected) << "'" << c.typed << "' in " << c.lines << " lines: got "
                                  << described(result) << ", not " << described(c.expected);
  }
}

}  // namespace
}  // namespace vantrel::builder
