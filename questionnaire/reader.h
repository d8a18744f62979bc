// The reader of questionnaire scripts (.Q-A): the bytes of a file in, one
// command at a time out, each with its line number and its parameters as
// the BBS splits them. Pure: no I/O; the commands point into the bytes, which
// must outlive them.
//
// How a line is read (what the BBS does, and choices where that is not known):
// - Lines end with LF or CR LF; the last line may lack its end. A lone CR
//   inside a line is an ordinary byte. A last line that holds only the
//   end-of-file mark (byte 26) is no command.
// - Leading and trailing blanks (spaces and tabs) are ignored; whether the
//   line was indented with a tab is kept, since one compatible BBS skips
//   such a line.
// - An empty line does nothing; a line starting with ";" is a comment (one
//   compatible BBS's reading; to a BBS without comments it is an unknown
//   word, skipped too); a line starting with ":" defines the label named
//   by its first word.
// - The command word is the first word, matched without case.
// - Parameters are separated by blanks; one that starts with a double quote
//   runs to the next double quote (both kept in the parameter), or to the end
//   of the line when there is none.
// - IF is split into variable, operator and value, with or without blanks
//   between them: `IF 1="yes"` (the builder's form) and `IF 1 = "yes"` read
//   the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "script/commands.h"

namespace vantrel::questionnaire {

// The words of the language and its numbers are the vocabulary's.
using script::read_number;
using script::Word;
using script::word_name;

// The most parameters a command keeps apart; more are counted, not kept.
inline constexpr std::size_t kMaxParameters = 4;

// One line of a script as the BBS reads it: its command word, or the kind
// of line that is no command, and its parameters.
struct ScriptLine {
  std::size_t line = 0;  // 1 for the first line
  Word word = Word::kEmpty;
  std::string_view name;  // the command word as written (empty for kEmpty)
  // Everything after the command word, outer blanks dropped: the command line
  // of Exec, the text of Assign; for a label, its name.
  std::string_view rest;
  std::array<std::string_view, kMaxParameters> parameters{};
  std::size_t parameter_count = 0;  // all on the line, kept or not
  std::size_t length = 0;           // bytes in the line, its end left out
  bool tab_indented = false;        // a tab among the leading blanks

  // Parameter i, or empty when the line has fewer.
  std::string_view parameter(std::size_t i) const {
    return i < parameter_count && i < kMaxParameters ? parameters[i] : std::string_view();
  }
};

// Reads the commands of a script in line order, one line each.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  // The command of the next line, or nothing at the end of the bytes.
  std::optional<ScriptLine> next();

  // The number of lines read so far.
  std::size_t lines_read() const { return line_; }
  // Where the next line starts in the bytes.
  std::size_t offset() const { return offset_; }
  // The next line is the one that starts at `offset`, numbered line + 1.
  void seek(std::size_t offset, std::size_t line) {
    offset_ = offset;
    line_ = line;
  }

 private:
  std::string_view bytes_;
  std::size_t offset_ = 0;
  std::size_t line_ = 0;
};

// The command of one line (without its end), numbered `line`.
ScriptLine read_line(std::string_view text, std::size_t line);

}  // namespace vantrel::questionnaire
