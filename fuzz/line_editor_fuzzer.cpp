// Fuzzes the line editor and the answer scan: keys built from the input go
// into an editor; every accepted line is scanned. The input is also scanned
// as one raw line.
//
// Input: each byte is a character key, except that 0 and the byte after it
// form an extended key with that scan code (0 0 is the character 0, and 0
// with a byte from 224 up is the glyph key of that byte less 224).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/answer_scan.h"
#include "console/key.h"
#include "console/line_editor.h"
#include "fuzz/typed_characters.h"

namespace {

using vantrel::console::EditEffect;
using vantrel::console::EditMode;
using vantrel::console::EditResult;
using vantrel::console::Key;
using vantrel::console::LineEditor;
using vantrel::console::scan_answer;
using vantrel::fuzz::can_be_typed;
namespace scan = vantrel::console::scan;

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kComma = ',';
constexpr std::uint8_t kExtendedPrefix = 0;
constexpr std::uint8_t kFirstGlyph = 224;  // no scan code is this high
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kFirstPrintable = 32;
constexpr std::size_t kTabStop = 8;

// Global so that fail can name the key without every check passing it along. It outlives a run, so
// during the raw scan at the start of an input it is still the key of an earlier one.
Key g_key;  // the key last applied, for the report

[[noreturn]] void fail(const char* what, std::string_view line) {
  std::fprintf(stderr, "line editor property broken: %s\nkey: %s %u\nline (%zu):", what,
               g_key.extended   ? "scan"
               : g_key.is_glyph ? "glyph"
                                : "character",
               g_key.code, line.size());
  // The line may hold control bytes, so it is printed in hex; unsigned char keeps bytes from 0x80
  // up from being widened to negative numbers.
  for (unsigned char c : line) std::fprintf(stderr, " %02x", c);
  std::fprintf(stderr, "\n");
  std::abort();
}

void check(bool ok, const char* what, std::string_view line) {
  if (!ok) fail(what, line);
}

bool holds_line_breaking_byte(std::string_view s) {
  // The explicit length 4 keeps the zero byte in the set; without it the literal would end before
  // that byte.
  return s.find_first_of(std::string_view("\r\n\t\0", 4)) != std::string_view::npos;
}

// What holds for the scan of any line.
void check_scan(std::string_view line) {
  const std::optional<std::string> answer = scan_answer(line);
  // Only the space counts as blank here, so a line holding just a tab is a line with text.
  const std::size_t start = line.find_first_not_of(kBlank);
  if (start == std::string_view::npos) {
    check(answer && answer->empty(), "a line of blanks does not give the empty answer", line);
    return;
  }
  if (!answer) {
    // Refused only for a comma outside quotes or text behind a closing quote.
    if (line[start] == kQuote) {
      // A refusal needs a closing quote with something other than blanks after it, as in "a" b.
      // The test for npos comes first because npos + 1 wraps to 0 and would search the line from
      // its start.
      const std::size_t close = line.find(kQuote, start + 1);
      check(close != std::string_view::npos &&
                line.find_first_not_of(kBlank, close + 1) != std::string_view::npos,
            "a quoted line with nothing behind its quotes was refused", line);
    } else {
      check(line.find(kComma, start) != std::string_view::npos,
            "an unquoted line without a comma was refused", line);
    }
    return;
  }
  check(answer->size() <= line.size(), "the answer is longer than its line", line);
  // An answer is one unbroken piece of the line, never rebuilt or changed. An empty answer passes,
  // since find gives 0 for it.
  check(line.find(*answer) != std::string_view::npos, "the answer is not part of its line", line);
  if (line[start] == kQuote) {
    check(answer->find(kQuote) == std::string::npos, "a quoted answer holds a quote", line);
    if (line.find(kQuote, start + 1) == std::string_view::npos)
      check(*answer == line.substr(start + 1), "an unclosed quote does not run to the end", line);
    // The answer typed again between quotes comes back unchanged.
    const std::string requoted = std::string(1, kQuote) + *answer + kQuote;
    // The check above has shown that the answer holds no quote, so the added pair encloses exactly
    // the answer, blanks and commas included.
    check(scan_answer(requoted) == *answer, "a requoted answer scans differently", line);
    return;
  }
  check(!answer->empty(), "an unquoted line with text gave the empty answer", line);
  check(answer->front() != kBlank && answer->back() != kBlank,
        "an unquoted answer has a leading or trailing blank", line);
  check(answer->find(kComma) == std::string::npos, "an unquoted answer holds a comma", line);
  // With the blanks trimmed and no comma left, a second scan has nothing more to take away: "  ab
  // c " gives "ab c", which must give itself.
  check(scan_answer(*answer) == *answer, "an unquoted answer typed again scans differently", line);
}

// What holds for an accepted line of the editor and its answer.
void check_accepted(std::string_view line) {
  check_scan(line);
  // A refused line is legal here, since the editor accepts lines without regard to the scan;
  // check_scan has already tested the refusal.
  if (const std::optional<std::string> answer = scan_answer(line)) {
    check(answer->size() <= LineEditor::kMaxLength, "the answer is longer than 255", line);
    check(!holds_line_breaking_byte(*answer), "the answer holds CR, LF, tab or zero", line);
  }
}

// Holds after every key, whatever it was. The cursor may equal the length, which is the place
// behind the last character. check_key relies on these bounds in the next round, when this state
// has become the old one.
void check_state(const LineEditor& editor) {
  const std::string& line = editor.line();
  check(line.size() <= LineEditor::kMaxLength, "the line is longer than 255", line);
  check(editor.cursor() <= line.size(), "the cursor is behind the end of the line", line);
  check(!holds_line_breaking_byte(line), "the line holds CR, LF, tab or zero", line);
  check(std::all_of(line.begin(), line.end(), [](char c) { return can_be_typed(c); }),
        "the line holds a character no key types", line);
}

// The cursor keys and their Ctrl twins (Ctrl+] Ctrl+\ Ctrl+K Ctrl+N Ctrl+B Ctrl+F).
bool is_move(Key key) {
  // Glyph keys must be ruled out first because their codes overlap the Ctrl twins: input bytes 0
  // and 252 make glyph 28, the same code as Ctrl+\.
  if (key.is_glyph) return false;
  if (!key.extended) {
    constexpr std::string_view kTwins = "\x1d\x1c\x0b\x0e\x02\x06";
    return key.code != 0 && kTwins.find(static_cast<char>(key.code)) != std::string_view::npos;
  }
  switch (key.code) {
    case scan::kLeft:
    case scan::kRight:
    case scan::kHome:
    case scan::kEnd:
    case scan::kCtrlLeft:
    case scan::kCtrlRight:
      return true;
    default:
      return false;
  }
}

// What one key did, against what it must do.
void check_key(Key key, const std::string& old_line, std::size_t old_cursor, EditMode old_mode,
               const LineEditor& editor, EditResult result) {
  const std::string& line = editor.line();
  if (result.effect == EditEffect::kChanged) {
    check(line != old_line, "a change that changed nothing", line);
    // The first index where the lines differ, or the shorter length if one begins the other. It
    // need not be the cursor: inserting "a" at 0 in "ab" gives "aab", which first differs at 1.
    const std::size_t first =
        std::mismatch(old_line.begin(), old_line.end(), line.begin(), line.end()).first -
        old_line.begin();
    check(result.changed_from == first, "changed_from is not the first changed index", line);
  } else {
    check(line == old_line, "the line changed without kChanged", line);
  }
  // A refused key leaves the cursor (its mode may still switch, as for Right).
  if (result.effect == EditEffect::kBeep)
    check(editor.cursor() == old_cursor, "a beep moved the cursor", line);
  // Comparing the two conditions tests both directions, so an Enter that is not accepted fails as
  // well. The break check below works the same way.
  check((result.effect == EditEffect::kAccept) == (key == Key::character(kEnter)),
        "accepted by a key other than Enter", line);
  check((result.effect == EditEffect::kBreak) == (key == Key::character(kCtrlC)),
        "a break by a key other than Ctrl+C", line);
  if (result.effect == EditEffect::kBreak)
    check(editor.cursor() == line.size(), "a break leaves the cursor inside the line", line);
  if (is_move(key)) check(editor.mode() == EditMode::kOverwrite, "a move kept insert mode", line);
  if (key == Key::scan(scan::kHome)) check(editor.cursor() == 0, "Home is not at the start", line);
  if (key == Key::scan(scan::kEnd))
    check(editor.cursor() == line.size(), "End is not at the end", line);
  if (key == Key::scan(scan::kIns)) check(editor.mode() != old_mode, "Ins kept the mode", line);
  if (key.is_glyph) {
    check(result.effect == EditEffect::kBeep && editor.mode() == old_mode,
          "a glyph typed as text was not refused", line);
    return;
  }

  // Other extended keys are held only to the general checks above.
  if (key.extended) return;
  if (key.code >= kFirstPrintable) {
    check(editor.mode() == old_mode, "a character changed the mode", line);
    // A character lengthens the line in insert mode or at the end; overwriting inside the line
    // keeps the length. So a full line of 255 still takes a character at cursor 10 in overwrite
    // mode, and a beep there is an error.
    const bool grows = old_mode == EditMode::kInsert || old_cursor == old_line.size();
    if (result.effect == EditEffect::kBeep) {
      check(grows && old_line.size() == LineEditor::kMaxLength, "a character refused in room",
            line);
      return;
    }
    check(line.size() == old_line.size() + (grows ? 1 : 0), "a character changed the length wrong",
          line);
    check(editor.cursor() == old_cursor + 1, "a character did not move the cursor on", line);
    // The length check above makes this index valid, even when the character was appended at the
    // old end.
    check(static_cast<std::uint8_t>(line[old_cursor]) == key.code,
          "a character is not where the cursor stood", line);
    if (old_mode == EditMode::kInsert)
      check(line.substr(old_cursor + 1) == old_line.substr(old_cursor),
            "insert did not move the rest right", line);
  } else if (key.code == kBackspace) {
    check(editor.mode() == old_mode, "Backspace changed the mode", line);
    if (old_line.empty()) return;
    check(line.size() == old_line.size() - 1, "Backspace did not remove one character", line);
    // From cursor 5 it goes to 4. At cursor 0 it stays at 0, though the line must still lose a
    // character; the max keeps the unsigned subtraction from wrapping.
    check(editor.cursor() == std::max<std::size_t>(old_cursor, 1) - 1,
          "Backspace left the cursor elsewhere", line);
  } else if (key.code == kTab) {
    check(editor.mode() == old_mode, "Tab changed the mode", line);
    if (result.effect == EditEffect::kBeep) return;
    // The three conditions together allow a single place: from 5 it is 8, and from 8 it is 16.
    check(editor.cursor() % kTabStop == 0 && editor.cursor() > old_cursor &&
              editor.cursor() - old_cursor <= kTabStop,
          "Tab did not reach the next tab stop", line);
  } else if (key.code == kEsc) {
    check(line.empty() && editor.cursor() == 0, "Esc did not erase the line", line);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Scanning the raw input reaches lines the editor would not hold, such as ones with zero bytes
  // or longer than 255.
  check_scan(std::string_view(reinterpret_cast<const char*>(data), size));

  LineEditor editor;
  for (std::size_t i = 0; i < size; ++i) {
    Key key = Key::character(data[i]);
    // A zero as the last byte has no partner and stays the character 0. Otherwise 0 75 gives scan
    // code 75, and 0 225 gives glyph 1.
    if (data[i] == kExtendedPrefix && i + 1 < size) {
      ++i;
      if (data[i] == kExtendedPrefix)
        key = Key::character(0);
      else if (data[i] >= kFirstGlyph)
        key = Key::glyph(static_cast<std::uint8_t>(data[i] - kFirstGlyph));
      else
        key = Key::scan(data[i]);
    }
    // Set before apply, so a failed check names the key that caused it. The old line, cursor and
    // mode must also be taken before apply changes the editor.
    g_key = key;
    const std::string old_line = editor.line();
    const std::size_t old_cursor = editor.cursor();
    const EditMode old_mode = editor.mode();
    const EditResult result = editor.apply(key);
    // The bounds are checked first, because check_key indexes into the line and cuts pieces from
    // it.
    check_state(editor);
    check_key(key, old_line, old_cursor, old_mode, editor, result);
    if (result.effect == EditEffect::kAccept) check_accepted(editor.line());
    // Each line input starts afresh; a break would have ended the program.
    if (result.effect == EditEffect::kAccept || result.effect == EditEffect::kBreak)
      editor = LineEditor();
  }
  return 0;
}
