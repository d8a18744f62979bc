// A text file for DisplayFile (NAME.ANS or NAME.ASC) as pieces the console
// can show: runs of code page 437 text, line breaks and colour changes.
// Only the colour codes of ANSI's "select graphic rendition" (ESC [ ... m)
// are turned into colours; every other escape sequence is dropped whole, and
// so is every control byte but the line ends and the tab. Pure: no I/O.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::questionnaire {

struct TextPiece {
  enum class Kind { kText, kLineBreak, kColor };
  Kind kind = Kind::kText;
  std::string text;  // kText: glyph bytes and tabs
  int fg = 7;        // kColor: 0-15 in the PC palette
  int bg = 0;        // kColor: 0-7
  bool operator==(const TextPiece&) const = default;
};

// The pieces of a file's bytes. CR LF, a lone LF and a lone CR each end a
// line; the end-of-file mark (byte 26) ends the text, so that a record
// appended behind it is not shown. With colors=false no kColor piece is made.
std::vector<TextPiece> read_ansi_text(std::string_view bytes, bool colors);

}  // namespace vantrel::questionnaire
