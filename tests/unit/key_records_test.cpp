/*
 * Checks that KeyRecordReader, given console key records, yields the same KeyEvents as KeyDecoder
 * does for the bytes a terminal sends for the same press. A row of a table pairs the two inputs,
 * and expect_same_keys runs each through a reader or decoder of its own and compares the lists. No
 * expected key codes are written here: the decoder's answer is the reference, so a row fails when
 * either side changes alone. A row that must give no key has an empty byte string.
 */
#include "console/key_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::console {
namespace {

namespace vk = virtual_key;
using namespace key_state;

constexpr std::uint32_t kCtrl = kLeftCtrl;
constexpr std::uint32_t kAlt = kLeftAlt;
// Windows reports AltGr as right Alt together with left Ctrl, so a record with both bits may be
// plain typing. The rows that use it expect the character alone, neither a control code nor an Alt
// key.
constexpr std::uint32_t kAltGr = kRightAlt | kLeftCtrl;

// The 1 is the repeat count. A ch of 0 is a record that carries no character, as for the arrows,
// and the reader then has only the virtual key and modifiers to go by.
KeyRecord down(std::uint16_t virtual_key, char16_t ch = 0, std::uint32_t modifiers = 0) {
  return KeyRecord{true, 1, virtual_key, ch, modifiers};
}

// Changes its own copy, so key, character and modifiers stay as they were in the press. The Alt
// and keypad row needs that: its character sits on the release.
KeyRecord up(KeyRecord record) {
  record.key_down = false;
  return record;
}

// A key pressed on a console, and what a terminal sends for the same press.
struct Case {
  const char* label;
  // More than one record where a character takes several, such as a surrogate pair.
  std::vector<KeyRecord> records;
  std::string terminal_bytes;
};

// One reader takes the whole list, because what it learns from one record can matter for the next:
// the first half of a surrogate pair gives nothing until the second arrives.
std::vector<KeyEvent> from_records(const std::vector<KeyRecord>& records) {
  KeyRecordReader reader;
  std::vector<KeyEvent> out;
  for (const KeyRecord& record : records) reader.take(record, out);
  return out;
}

std::vector<KeyEvent> from_terminal(const std::string& bytes) {
  KeyDecoder decoder;
  std::vector<KeyEvent> out;
  decoder.feed(bytes, 0, out);
  decoder.expire(1000, out);  // a lone Esc is the key once its wait is over
  return out;
}

// Makes a mismatch readable: 'a' becomes "[char 97]", and an empty list "(nothing)" rather than a
// blank.
std::string describe(const std::vector<KeyEvent>& events) {
  std::string text;
  for (const KeyEvent& e : events) {
    if (e.is_break) {
      text += "[break]";
    } else {
      text += e.key.extended ? "[scan " : e.key.is_glyph ? "[glyph " : "[char ";
      text += std::to_string(e.key.code) + "]";
    }
  }
  return text.empty() ? "(nothing)" : text;
}

// The text is compared first for its clear failure message. The events are then compared
// themselves, since the text of a break leaves out its key.
void expect_same_keys(const Case& c) {
  SCOPED_TRACE(c.label);
  const std::vector<KeyEvent> console = from_records(c.records);
  const std::vector<KeyEvent> terminal = from_terminal(c.terminal_bytes);
  EXPECT_EQ(describe(console), describe(terminal));
  EXPECT_EQ(console, terminal);
}

// In the terminal's sequences the modifier number is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl.
// So 5 is Ctrl, 3 is Alt, and the 7 in the row for Ctrl with Alt is 1 + 2 + 4.
TEST(KeyRecords, CursorAndEditingKeysAsTheTerminalDecoderGivesThem) {
  const Case cases[] = {
      {"up", {down(vk::kUp)}, "\x1b[A"},
      {"down", {down(vk::kDown)}, "\x1b[B"},
      {"right", {down(vk::kRight)}, "\x1b[C"},
      {"left", {down(vk::kLeft)}, "\x1b[D"},
      {"home", {down(vk::kHome)}, "\x1b[H"},
      {"end", {down(vk::kEnd)}, "\x1b[F"},
      {"page up", {down(vk::kPrior)}, "\x1b[5~"},
      {"page down", {down(vk::kNext)}, "\x1b[6~"},
      {"insert", {down(vk::kInsert)}, "\x1b[2~"},
      {"delete", {down(vk::kDelete, 0, kEnhanced)}, "\x1b[3~"},
      {"ctrl+left", {down(vk::kLeft, 0, kCtrl)}, "\x1b[1;5D"},
      {"ctrl+right, right ctrl", {down(vk::kRight, 0, kRightCtrl)}, "\x1b[1;5C"},
      {"ctrl+up", {down(vk::kUp, 0, kCtrl)}, "\x1b[1;5A"},
      {"ctrl+down", {down(vk::kDown, 0, kCtrl)}, "\x1b[1;5B"},
      {"ctrl+home", {down(vk::kHome, 0, kCtrl)}, "\x1b[1;5H"},
      {"ctrl+end", {down(vk::kEnd, 0, kCtrl)}, "\x1b[1;5F"},
      {"ctrl+page up", {down(vk::kPrior, 0, kCtrl)}, "\x1b[5;5~"},
      {"ctrl+delete", {down(vk::kDelete, 0, kCtrl)}, "\x1b[3;5~"},
      {"alt+up", {down(vk::kUp, 0, kAlt)}, "\x1b[1;3A"},
      {"alt+end", {down(vk::kEnd, 0, kRightAlt)}, "\x1b[1;3F"},
      {"shift+up has no code", {down(vk::kUp, 0, kShift)}, "\x1b[1;2A"},
      {"shift+insert has no code", {down(vk::kInsert, 0, kShift)}, "\x1b[2;2~"},
      {"ctrl wins over alt", {down(vk::kHome, 0, kCtrl | kAlt)}, "\x1b[1;7H"},
      {"keypad home with num lock off", {down(vk::kHome, 0, kNumLock)}, "\x1b[H"},
  };
  for (const Case& c : cases) expect_same_keys(c);
}

// The virtual keys run on without gaps, so F10 is kF1 + 9, but the terminal's numbers skip 16 and
// 22: F5 is 15, F6 is 17, F10 is 21 and F11 is 23.
TEST(KeyRecords, FunctionKeysWithTheirModifiers) {
  const Case cases[] = {
      {"F1", {down(vk::kF1)}, "\x1bOP"},
      {"F2", {down(vk::kF1 + 1)}, "\x1bOQ"},
      {"F3", {down(vk::kF1 + 2)}, "\x1bOR"},
      {"F4", {down(vk::kF1 + 3)}, "\x1bOS"},
      {"F5", {down(vk::kF1 + 4)}, "\x1b[15~"},
      {"F6", {down(vk::kF1 + 5)}, "\x1b[17~"},
      {"F7", {down(vk::kF1 + 6)}, "\x1b[18~"},
      {"F8", {down(vk::kF1 + 7)}, "\x1b[19~"},
      {"F9", {down(vk::kF1 + 8)}, "\x1b[20~"},
      {"F10", {down(vk::kF1 + 9)}, "\x1b[21~"},
      {"F11", {down(vk::kF1 + 10)}, "\x1b[23~"},
      {"F12", {down(vk::kF12)}, "\x1b[24~"},
      {"shift+F1", {down(vk::kF1, 0, kShift)}, "\x1b[1;2P"},
      {"ctrl+F5", {down(vk::kF1 + 4, 0, kCtrl)}, "\x1b[15;5~"},
      {"alt+F10", {down(vk::kF1 + 9, 0, kAlt)}, "\x1b[21;3~"},
      {"shift+F11", {down(vk::kF1 + 10, 0, kShift)}, "\x1b[23;2~"},
      {"alt+F12", {down(vk::kF12, 0, kAlt)}, "\x1b[24;3~"},
  };
  for (const Case& c : cases) expect_same_keys(c);
}

// The characters in the records can differ from the terminal's bytes for the same key: Backspace
// carries 8 and the terminal sends 0x7f. The zero byte is built with a count, because a "\0"
// literal would turn into an empty string.
TEST(KeyRecords, ControlKeysEscAndTab) {
  const Case cases[] = {
      {"esc at once", {down(vk::kEscape, 0x1b)}, "\x1b"},
      {"esc without its character", {down(vk::kEscape)}, "\x1b"},
      {"tab", {down(vk::kTab, '\t')}, "\t"},
      {"shift+tab", {down(vk::kTab, '\t', kShift)}, "\x1b[Z"},
      {"backspace", {down(vk::kBack, '\b')}, "\x7f"},
      {"ctrl+backspace", {down(vk::kBack, 0x7f, kCtrl)}, "\x7f"},
      {"alt+backspace", {down(vk::kBack, '\b', kAlt)}, "\x1b\x7f"},
      {"enter", {down(vk::kReturn, '\r')}, "\r"},
      {"keypad enter", {down(vk::kReturn, '\r', kEnhanced)}, "\r"},
      {"ctrl+enter types a line feed", {down(vk::kReturn, '\n', kCtrl)}, "\n"},
      {"ctrl+a", {down('A', 0x01, kCtrl)}, "\x01"},
      {"ctrl+c is a key", {down('C', 0x03, kCtrl)}, "\x03"},
      {"ctrl+z", {down('Z', 0x1a, kRightCtrl)}, "\x1a"},
      {"ctrl+space", {down(vk::kSpace, ' ', kCtrl)}, std::string(1, '\0')},
      {"ctrl+@", {down(vk::k2, 0, kCtrl | kShift)}, std::string(1, '\0')},
      {"pause is the break", {down(vk::kPause)}, "\x1b[P"},
      {"ctrl+break is the break", {down(vk::kCancel, 0, kCtrl)}, "\x1b[P"},
  };
  for (const Case& c : cases) expect_same_keys(c);
}

// A terminal sends Esc and then the character. Where the record has no character, the reader must
// find it from the virtual key. The literals for 1 and 0 are split because a hex escape would
// swallow the digit after it.
TEST(KeyRecords, AltWithACharacter) {
  const Case cases[] = {
      {"alt+x", {down('X', 'x', kAlt)}, "\x1bx"},
      {"alt+shift+x", {down('X', 'X', kAlt | kShift)}, "\x1bX"},
      {"alt+q, right alt alone", {down('Q', 'q', kRightAlt)}, "\x1bq"},
      {"alt+m without its character", {down('M', 0, kAlt)}, "\x1bm"},
      {"alt+1",
       {down('1', '1', kAlt)},
       "\x1b"
       "1"},
      {"alt+0",
       {down(vk::k0, 0, kAlt)},
       "\x1b"
       "0"},
      {"alt+minus", {down(vk::kOemMinus, '-', kAlt)}, "\x1b-"},
      {"alt+equals without its character", {down(vk::kOemPlus, 0, kAlt)}, "\x1b="},
      {"alt+comma has no code", {down(0xBC, ',', kAlt)}, "\x1b,"},
  };
  for (const Case& c : cases) expect_same_keys(c);
}

TEST(KeyRecords, CharactersAndTheirCodePageBytes) {
  const Case cases[] = {
      {"a letter", {down('A', 'a')}, "a"},
      {"shifted", {down('A', 'A', kShift)}, "A"},
      {"caps lock", {down('A', 'A', 0x0080)}, "A"},
      {"keypad digit with num lock on", {down(0x65, '5', kNumLock)}, "5"},
      {"altgr gives its character", {down('Q', '@', kAltGr)}, "@"},
      {"altgr with a character the code page lacks",
       {down('E', u'\u20ac', kAltGr)},
       "\xe2\x82\xac"},
      {"accented letter", {down(0xDE, u'\u00e9')}, "\xc3\xa9"},
      {"a code page byte below 32 is a glyph", {down(0xDE, u'\u00a7')}, "\xc2\xa7"},
      {"a box drawing character", {down(0, u'\u2591')}, "\xe2\x96\x91"},
      {"a pair of surrogates", {down(0, u'\xd83d'), down(0, u'\xde00')}, "\xf0\x9f\x98\x80"},
      {"alt and the keypad: the character at the release of alt",
       {down(vk::kMenu, 0, kAlt), down(0x61, 0, kAlt), up(down(0x61, 0, kAlt)),
        up(down(vk::kMenu, u'\u00e9'))},
       "\xc3\xa9"},
      {"held: each repeat", {KeyRecord{true, 3, 'A', 'a', 0}}, "aaa"},
  };
  for (const Case& c : cases) expect_same_keys(c);
}

// In the last row the unfinished surrogate is dropped without taking the letter after it along.
TEST(KeyRecords, RecordsOfNoKeyGiveNothing) {
  const Case cases[] = {
      {"a release", {up(down('A', 'a'))}, ""},
      {"shift alone", {down(vk::kShift, 0, kShift)}, ""},
      {"ctrl alone", {down(vk::kControl, 0, kCtrl)}, ""},
      {"alt alone", {down(vk::kMenu, 0, kAlt)}, ""},
      {"caps lock", {down(vk::kCapital)}, ""},
      {"windows key", {down(vk::kLeftWin)}, ""},
      {"a key a console could not name", {down(0)}, ""},
      {"a lone second surrogate", {down(0, u'\xde00')}, ""},
      {"a first surrogate then a letter", {down(0, u'\xd83d'), down('B', 'b')}, "b"},
  };
  for (const Case& c : cases) expect_same_keys(c);
}

}  // namespace
}  // namespace vantrel::console
