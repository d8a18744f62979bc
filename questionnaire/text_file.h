// A text file for DisplayFile (NAME.ANS or NAME.ASC) as its bytes lie: the
// part a caller sees, and what its SAUCE record asks of the display. The
// record is the 128 bytes that drawing tools append behind the end-of-file
// mark (byte 26), starting "SAUCE", with an optional comment block
// ("COMNT" and 64 bytes a line) before it. Pure: no I/O.
#pragma once

#include <string_view>

namespace vantrel::questionnaire {

struct TextFileParts {
  // The bytes up to the first end-of-file mark, the record and its comment
  // block left out where there is no mark before them.
  std::string_view shown;
  bool has_record = false;
  // The record's iCE colour flag (a character or binary-text file): the
  // blink attribute is a bright background.
  bool ice_colors = false;
};

TextFileParts split_text_file(std::string_view bytes);

}  // namespace vantrel::questionnaire
