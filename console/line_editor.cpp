/*
 * Turns each key into one editing action, then carries that action out on a line of at most 255
 * characters. The first step is a pure mapping, one table for character codes and one for extended
 * scan codes, so several keys can share an action. The second step, in apply, works on the line,
 * cursor and mode that the editor keeps between keys. Edits inside the line build a changed copy
 * and compare it with the old line, which tells the caller where to start redrawing. The cursor
 * stays between 0 and the line's length throughout.
 */
#include "console/line_editor.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace vantrel::console {
namespace {

// What a key does to the edit line, whatever key stands for it.
enum class Action {
  kNothing,
  kCharacter,
  kAccept,
  kBackspace,
  kDelete,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kWordLeft,
  kWordRight,
  kDeleteToEnd,
  kErase,
  kTab,
  kToggleMode,
  kToggleFunctionKeys,
  kBreak,
  kLineFeed,
  kBeep,
};

// Control characters by their code; the editing keys have a Ctrl+letter
// twin so that they work from a plain byte stream as well.
enum Control : std::uint8_t {
  kCtrlA = 1,
  kCtrlB = 2,
  kCtrlC = 3,
  kCtrlD = 4,
  kCtrlE = 5,
  kCtrlF = 6,
  kCtrlG = 7,
  kCtrlH = 8,
  kCtrlI = 9,
  kCtrlJ = 10,
  kCtrlK = 11,
  kCtrlL = 12,
  kCtrlM = 13,
  kCtrlN = 14,
  kCtrlO = 15,
  kCtrlP = 16,
  kCtrlQ = 17,
  kCtrlR = 18,
  kCtrlS = 19,
  kCtrlT = 20,
  kCtrlU = 21,
  kCtrlV = 22,
  kCtrlZ = 26,
  kEsc = 27,
  kCtrlBackslash = 28,
  kCtrlRightBracket = 29,
  kCtrlCaret = 30,
  kCtrlUnderscore = 31,
  kFirstPrintable = 32,
};

constexpr char kBlank = ' ';
constexpr std::size_t kTabStop = 8;

bool in_range(std::uint8_t code, std::uint8_t first, std::uint8_t last) {
  return code >= first && code <= last;
}

// Codes from 32 up, including 128 to 255, are text. This table also decides what holds accepts, so
// moving a code to or from kCharacter changes which bytes a prefilled line keeps.
Action character_action(std::uint8_t code) {
  if (code >= kFirstPrintable) return Action::kCharacter;
  switch (static_cast<Control>(code)) {
    // These control codes have no editing role and enter the line as characters, as do 22 to 26
    // below.
    case kCtrlA:
    case kCtrlD:
    case kCtrlO:
    case kCtrlP:
    case kCtrlQ:
    case kCtrlS:
      return Action::kCharacter;
    case kCtrlB:
      return Action::kWordLeft;
    case kCtrlC:
      return Action::kBreak;
    case kCtrlE:
      return Action::kDeleteToEnd;
    case kCtrlF:
      return Action::kWordRight;
    case kCtrlG:
      return Action::kBeep;
    case kCtrlH:
      return Action::kBackspace;
    case kCtrlI:
      return Action::kTab;
    case kCtrlJ:
      return Action::kLineFeed;
    case kCtrlK:
      return Action::kHome;
    case kCtrlL:
      return Action::kBeep;  // Ctrl+Home's twin
    case kCtrlM:
      return Action::kAccept;
    case kCtrlN:
      return Action::kEnd;
    case kCtrlR:
      return Action::kToggleMode;
    case kCtrlT:
      return Action::kToggleFunctionKeys;
    case kCtrlU:
    case kEsc:
      return Action::kErase;
    case kCtrlBackslash:
      return Action::kRight;
    case kCtrlRightBracket:
      return Action::kLeft;
    case kCtrlCaret:
    case kCtrlUnderscore:
      return Action::kBeep;
    default:
      break;
  }
  if (in_range(code, kCtrlV, kCtrlZ)) return Action::kCharacter;
  return Action::kNothing;  // the zero byte
}

// Codes that beep are refused audibly, while those that fall through to kNothing are ignored in
// silence.
Action extended_action(std::uint8_t code) {
  switch (code) {
    case scan::kDel:
      return Action::kDelete;
    case scan::kLeft:
      return Action::kLeft;
    case scan::kRight:
      return Action::kRight;
    case scan::kHome:
      return Action::kHome;
    case scan::kEnd:
      return Action::kEnd;
    case scan::kCtrlLeft:
      return Action::kWordLeft;
    case scan::kCtrlRight:
      return Action::kWordRight;
    case scan::kCtrlEnd:
      return Action::kDeleteToEnd;
    case scan::kIns:
      return Action::kToggleMode;
    case scan::kUp:
    case scan::kDown:
    case scan::kPgUp:
    case scan::kPgDn:
    case scan::kCtrlHome:
    case scan::kCtrlPgUp:
    case scan::kCtrlPgDn:
    case scan::kShiftTab:
    case scan::kCtrl2:
    case scan::kAltMinus:
    case scan::kAltEquals:
      return Action::kBeep;
    default:
      break;
  }
  // Alt+letter scan codes follow the three letter rows of the keyboard.
  constexpr std::uint8_t kAltQ = alt_letter_scan('q'), kAltP = alt_letter_scan('p');
  constexpr std::uint8_t kAltA = alt_letter_scan('a'), kAltL = alt_letter_scan('l');
  constexpr std::uint8_t kAltZ = alt_letter_scan('z'), kAltM = alt_letter_scan('m');
  // The ten digit keys have consecutive codes with Alt+0 last, hence first plus 9; F1 to F10 work
  // the same way.
  constexpr std::uint8_t kAlt0 = scan::kAlt1 + 9;
  constexpr std::uint8_t kAltF10 = scan::kAltF1 + 9;
  if (in_range(code, kAltQ, kAltP) || in_range(code, kAltA, kAltL) ||
      in_range(code, kAltZ, kAltM) || in_range(code, scan::kAlt1, kAlt0) ||
      in_range(code, scan::kShiftF1, kAltF10) || in_range(code, scan::kShiftF11, scan::kAltF12))
    return Action::kBeep;
  // F1 to F12 carry no text here, like every scan code not named above.
  return Action::kNothing;
}

Action action_of(Key key) {
  // Text such as a pasted ♥ is refused, never taken for its control key
  // (Ctrl+C).
  if (key.is_glyph) return Action::kBeep;
  // The two tables must stay apart, because the same number means different keys depending on
  // key.extended.
  return key.extended ? extended_action(key.code) : character_action(key.code);
}

// Only ASCII letters and digits count, so an accented letter or an underscore ends a word.
bool is_word_character(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Stops at the end of the shorter string: "abc" and "abd" give 2, and so do "ab" and "abc". Equal
// strings give their length.
std::size_t first_difference(const std::string& a, const std::string& b) {
  return static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first -
                                  a.begin());
}

}  // namespace

LineEditor::LineEditor(std::string_view typed) {
  // Cutting first keeps the cursor, set to the line's size below, within kMaxLength.
  typed = typed.substr(0, std::min(typed.size(), kMaxLength));
  line_.reserve(typed.size());
  for (char c : typed) line_.push_back(holds(c) ? c : kBlank);
  cursor_ = line_.size();
}

bool LineEditor::holds(char c) {
  return character_action(static_cast<std::uint8_t>(c)) == Action::kCharacter;
}

// Runs two passes over the action: the first settles the mode, the second edits. Keys missing from
// the first pass, such as characters, Backspace and Delete, leave insert mode on.
EditResult LineEditor::apply(Key key) {
  constexpr EditResult kNoEffect{EditEffect::kNone};
  const std::size_t length = line_.size();
  const Action action = action_of(key);

  // The cursor moves, Ctrl+End, Esc and Ctrl+J all return to overwrite mode.
  switch (action) {
    case Action::kLeft:
    case Action::kRight:
    case Action::kHome:
    case Action::kEnd:
    case Action::kWordLeft:
    case Action::kWordRight:
    case Action::kDeleteToEnd:
    case Action::kErase:
    case Action::kLineFeed:
      mode_ = EditMode::kOverwrite;
      break;
    default:
      break;
  }

  switch (action) {
    case Action::kNothing:
    case Action::kLineFeed:
      return kNoEffect;
    case Action::kBeep:
      return {EditEffect::kBeep};
    case Action::kAccept:
      return {EditEffect::kAccept};
    case Action::kToggleFunctionKeys:
      return {EditEffect::kToggleFunctionKeys};
    case Action::kBreak:
      // The break report is written right behind the typed text.
      cursor_ = length;
      return {EditEffect::kBreak};
    case Action::kCharacter:
      return put(1, static_cast<char>(key.code));
    case Action::kTab:
      // Fills up to the next multiple of 8: 5 blanks from index 3, a full 8 from index 8. In
      // overwrite mode they replace the text there. From index 248 on the stop would be 256, past
      // the limit, so the tab beeps.
      return put(kTabStop - cursor_ % kTabStop, kBlank);
    case Action::kToggleMode:
      mode_ = mode_ == EditMode::kOverwrite ? EditMode::kInsert : EditMode::kOverwrite;
      return kNoEffect;
    case Action::kBackspace: {
      // Past this check the line has a character at the cursor's new place, whether or not the
      // cursor could step left.
      if (length == 0) return kNoEffect;
      // At the start there is nothing to the left, so the character under
      // the cursor goes instead.
      if (cursor_ > 0) --cursor_;
      std::string next = line_;
      next.erase(cursor_, 1);
      return change_to(std::move(next));
    }
    case Action::kDelete: {
      if (cursor_ == length) return kNoEffect;
      std::string next = line_;
      next.erase(cursor_, 1);
      return change_to(std::move(next));
    }
    case Action::kDeleteToEnd:
      // With the cursor already at the end the text is the same, and change_to reports no effect.
      return change_to(line_.substr(0, cursor_));
    case Action::kErase:
      cursor_ = 0;
      return change_to(std::string());
    case Action::kLeft:
      if (cursor_ > 0) --cursor_;
      return kNoEffect;
    case Action::kRight:
      if (cursor_ < length) {
        ++cursor_;
        return kNoEffect;
      }
      // Mode is already overwrite, so this extends the line by one blank.
      return put(1, kBlank);
    case Action::kHome:
      cursor_ = 0;
      return kNoEffect;
    case Action::kEnd:
      cursor_ = length;
      return kNoEffect;
    // Skips the rest of the current word, then the gap: in "ab, cd" the cursor goes from 0 to 4.
    case Action::kWordRight:
      while (cursor_ < length && is_word_character(line_[cursor_])) ++cursor_;
      while (cursor_ < length && !is_word_character(line_[cursor_])) ++cursor_;
      return kNoEffect;
    // Skips the gap first, then the word: in "ab, cd" the cursor goes from 4 to 0.
    case Action::kWordLeft:
      while (cursor_ > 0 && !is_word_character(line_[cursor_ - 1])) --cursor_;
      while (cursor_ > 0 && is_word_character(line_[cursor_ - 1])) --cursor_;
      return kNoEffect;
  }
  return kNoEffect;
}

EditResult LineEditor::put(std::size_t count, char c) {
  const std::size_t new_length =
      mode_ == EditMode::kInsert ? line_.size() + count : std::max(line_.size(), cursor_ + count);
  // Tested before anything is touched, so a refused write leaves line and cursor as they were.
  if (new_length > kMaxLength) return {EditEffect::kBeep};
  // Typing at the end of the line, in either mode, only lengthens it.
  if (cursor_ == line_.size()) {
    // Taken before the append, since the old end is the first index that changes.
    const std::size_t from = line_.size();
    if (count == 1)
      line_.push_back(c);
    else
      line_.append(count, c);
    cursor_ += count;
    return {EditEffect::kChanged, from};
  }
  std::string next = line_;
  if (mode_ == EditMode::kInsert)
    next.insert(cursor_, count, c);
  else
    next.replace(cursor_, count, count, c);
  // Moves even if the same character was typed over itself, where change_to reports kNone.
  cursor_ += count;
  return change_to(std::move(next));
}

// Leaves the cursor alone, so callers must set it to fit the new text.
EditResult LineEditor::change_to(std::string next) {
  const std::size_t from = first_difference(line_, next);
  // Both lengths must match: "ab" becoming "abc" gives 2, the old length but not the new, and
  // counts as a change.
  if (from == line_.size() && from == next.size()) return {EditEffect::kNone};
  line_ = std::move(next);
  // After a cut at the end, from equals the new length; the caller needs the old length to blank
  // the rest.
  return {EditEffect::kChanged, from};
}

}  // namespace vantrel::console
