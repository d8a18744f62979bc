// The commands typed at the editor's "Edit?" prompt when its input is
// redirected, read from the typed line. Pure: the line and the script's
// number of lines in, a command or what is wrong with the line out.
//
//   E n     edit line n               U     undo
//   I n     insert before line n      R     redo
//   D n     delete line n             L     list a screen of lines
//   M n m   move line n to become m   L n   list a screen from line n
//   C       the diagnostics           Q     leave
//
// - The letter in either case; blanks (spaces or tabs) before, after and
//   between the words, at least one between two. "E5", "edit 5" and "E 5 6"
//   are not commands.
// - A number is decimal digits only ("+5", "5.", "x" are not numbers, and a
//   line holding one is not a command). Line numbers count from 1.
// - E, D, M and L take a line of the script (1 to its last); I takes one
//   more, one past the last, which appends. A number outside that, 0 among
//   them, is a line outside the script, even where the script has no lines.
// - An empty line, or one of blanks only, is not a command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace vantrel::builder {

enum class EditAction : std::uint8_t {
  kEdit,
  kInsert,
  kDelete,
  kMove,
  kUndo,
  kRedo,
  kList,
  kCheck,
  kQuit,
};

struct EditCommand {
  EditAction action = EditAction::kQuit;
  std::size_t line = 0;  // E, I, D, M, L n; 0 for an L without a number
  std::size_t to = 0;    // M: the line it becomes

  bool operator==(const EditCommand&) const = default;
};

struct EditCommandError {
  enum class Kind : std::uint8_t {
    kNotACommand,
    kLineOutside,  // a line number outside the script
  };
  Kind kind = Kind::kNotACommand;
  std::size_t line = 0;  // kLineOutside: the number given (held at the largest that fits)

  bool operator==(const EditCommandError&) const = default;
};

using EditCommandResult = std::variant<EditCommand, EditCommandError>;

// The command in typed, for a script of `lines` lines.
EditCommandResult read_edit_command(std::string_view typed, std::size_t lines);

}  // namespace vantrel::builder
