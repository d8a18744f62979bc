/*
 * Plays key sequences into a LineEditor, which holds one line of text, a cursor and an overwrite
 * or insert mode, and checks that state and the EditResult that apply() returns. Small key lists
 * joined with + describe each sequence, and run() feeds them to an editor that keeps its state
 * between calls, so a test can set up a situation first and then judge a single key. Tables cover
 * the single rules, random keys cover their combinations, and the last test sends real terminal
 * bytes through KeyDecoder into the editor.
 */
#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"
#include "console/terminal_traits.h"
#include "console/terminfo.h"

namespace vantrel::console {
namespace {

using Keys = std::vector<Key>;

// The left side is taken by value and extended, so the shared key constants below stay as they
// are.
Keys operator+(Keys a, const Keys& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The cast matters where char is signed: the byte 0xe9 must become code 233, not a negative
// number. A view made with an explicit length can also carry a zero byte.
Keys chars(std::string_view text) {
  Keys keys;
  for (char c : text) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
  return keys;
}

// A count of 0 gives no keys, so at(line, 0) leaves the cursor where Home put it.
Keys times(int n, const Keys& keys) {
  Keys out;
  for (int i = 0; i < n; ++i) out = out + keys;
  return out;
}

// Each constant is a list of one key, not a bare Key, so that it can be joined with + and passed
// to run().
const Keys kEnter{Key::character(13)};
const Keys kBackspace{Key::character(8)};
const Keys kTab{Key::character(9)};
const Keys kCtrlJ{Key::character(10)};
const Keys kCtrlC{Key::character(3)};
const Keys kCtrlT{Key::character(20)};
const Keys kEsc{Key::character(27)};
const Keys kDel{Key::scan(scan::kDel)};
const Keys kLeft{Key::scan(scan::kLeft)};
const Keys kRight{Key::scan(scan::kRight)};
const Keys kHome{Key::scan(scan::kHome)};
const Keys kEnd{Key::scan(scan::kEnd)};
const Keys kWordLeft{Key::scan(scan::kCtrlLeft)};
const Keys kWordRight{Key::scan(scan::kCtrlRight)};
const Keys kCtrlEnd{Key::scan(scan::kCtrlEnd)};
const Keys kIns{Key::scan(scan::kIns)};

constexpr EditMode kOverwrite = EditMode::kOverwrite;
constexpr EditMode kInsert = EditMode::kInsert;

// Types line, then puts the cursor at index cursor (in overwrite mode).
Keys at(std::string_view line, int cursor) {
  // The cursor must not be greater than the length of the line, because Right at the end adds a
  // blank and the setup would then change the text.
  return chars(line) + kHome + times(cursor, kRight);
}

// Applies keys and returns the result of the last one.
EditResult run(LineEditor& editor, const Keys& keys) {
  // Without keys the caller gets a default result and the editor is not touched.
  EditResult last;
  for (Key key : keys) last = editor.apply(key);
  return last;
}

// A line at the length limit. Tests cut it with substr to get one that is a given number short:
// substr(5) leaves 250 of 255.
const std::string kFull(LineEditor::kMaxLength, 'x');

struct StateCase {
  const char* name;
  Keys keys;
  std::string line;
  // Runs from 0 to the length of the line; the length itself means after the last character.
  std::size_t cursor;
  EditMode mode;
};

// Tab goes to the next multiple of 8: from 5 it puts 3 blanks, from 8 it puts 8. In overwrite mode
// the blanks replace text, so a tab at 2 in "abcdefghij" covers c to h and leaves "ij"; in insert
// mode the text moves right. Typing, Backspace, Del and Tab keep insert mode, while cursor moves,
// Ctrl+End, Esc and Ctrl+J end it even when they change no text.
TEST(LineEditor, KeySequencesGiveLineCursorAndMode) {
  const StateCase cases[] = {
      {"starts empty in overwrite", {}, "", 0, kOverwrite},
      {"typing appends", chars("abc"), "abc", 3, kOverwrite},
      {"overwrite replaces", chars("abcd") + kHome + chars("xy"), "xycd", 2, kOverwrite},
      {"overwrite extends at the end", at("ab", 1) + chars("xyz"), "axyz", 4, kOverwrite},
      {"insert pushes right", chars("abc") + kHome + kIns + chars("xy"), "xyabc", 2, kInsert},
      {"ins twice is overwrite again", chars("abc") + kHome + kIns + kIns + chars("x"), "xbc", 1,
       kOverwrite},
      {"control characters are text", chars("\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a"),
       "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a", 11, kOverwrite},
      {"high bytes are text", chars("\x80\xe9\xff"), "\x80\xe9\xff", 3, kOverwrite},
      {"enter leaves the line", at("abc", 1) + kEnter, "abc", 1, kOverwrite},
      {"backspace deletes left", at("abcd", 2) + kBackspace, "acd", 1, kOverwrite},
      {"backspace at the end", chars("abc") + kBackspace, "ab", 2, kOverwrite},
      {"backspace at the start deletes under the cursor", chars("abc") + kHome + kBackspace, "bc",
       0, kOverwrite},
      {"backspace on an empty line", kBackspace, "", 0, kOverwrite},
      {"backspace keeps insert", at("abc", 2) + kIns + kBackspace, "ac", 1, kInsert},
      {"del deletes under the cursor", at("abcd", 1) + kDel, "acd", 1, kOverwrite},
      {"del at the end does nothing", chars("abc") + kDel, "abc", 3, kOverwrite},
      {"del keeps insert", at("abc", 0) + kIns + kDel, "bc", 0, kInsert},
      {"left", chars("abc") + kLeft, "abc", 2, kOverwrite},
      {"left at the start", chars("abc") + kHome + kLeft, "abc", 0, kOverwrite},
      {"left leaves insert", chars("abc") + kIns + kLeft, "abc", 2, kOverwrite},
      {"right", at("abc", 1) + kRight, "abc", 2, kOverwrite},
      {"right at the end adds a blank", chars("ab") + kRight + kRight, "ab  ", 4, kOverwrite},
      {"right leaves insert", at("abc", 1) + kIns + kRight, "abc", 2, kOverwrite},
      {"right at the end in insert adds one blank", chars("ab") + kIns + kRight + chars("c"),
       "ab c", 4, kOverwrite},
      {"home", chars("abc") + kHome, "abc", 0, kOverwrite},
      {"home leaves insert", chars("abc") + kIns + kHome, "abc", 0, kOverwrite},
      {"end", at("abc", 1) + kEnd, "abc", 3, kOverwrite},
      {"end leaves insert", at("abc", 1) + kIns + kEnd, "abc", 3, kOverwrite},
      {"word moves leave insert", chars("ab cd") + kIns + kWordLeft, "ab cd", 3, kOverwrite},
      {"ctrl+end deletes to the end", at("abcdef", 2) + kCtrlEnd, "ab", 2, kOverwrite},
      {"ctrl+end at the end", chars("abc") + kCtrlEnd, "abc", 3, kOverwrite},
      {"ctrl+end leaves insert", at("abc", 1) + kIns + kCtrlEnd, "a", 1, kOverwrite},
      {"esc erases", at("abcdef", 3) + kEsc, "", 0, kOverwrite},
      {"esc leaves insert", chars("abc") + kIns + kEsc, "", 0, kOverwrite},
      {"esc then typing starts afresh", chars("abc") + kEsc + chars("z"), "z", 1, kOverwrite},
      {"tab at 0 puts 8", kTab, "        ", 8, kOverwrite},
      {"tab at 5 puts 3", chars("abcde") + kTab, "abcde   ", 8, kOverwrite},
      {"tab at 7 puts 1", chars("abcdefg") + kTab, "abcdefg ", 8, kOverwrite},
      {"tab at 8 puts 8", chars("abcdefgh") + kTab, "abcdefgh        ", 16, kOverwrite},
      {"tab overwrites", at("abcdefghij", 2) + kTab, "ab      ij", 8, kOverwrite},
      {"tab overwrite extends", at("abcd", 2) + kTab, "ab      ", 8, kOverwrite},
      {"tab inserts and keeps insert", at("abcd", 2) + kIns + kTab, "ab      cd", 8, kInsert},
      {"ins", kIns, "", 0, kInsert},
      {"ctrl+t leaves everything", at("abc", 1) + kIns + kCtrlT, "abc", 1, kInsert},
      {"ctrl+j does nothing but leaves insert", at("abc", 1) + kIns + kCtrlJ, "abc", 1, kOverwrite},
      {"ctrl+c goes to the end", at("abcdef", 2) + kCtrlC, "abcdef", 6, kOverwrite},
      {"zero byte is no character", chars(std::string_view("a\0b", 3)), "ab", 2, kOverwrite},
      {"a pasted glyph is refused and the rest typed",
       chars("I ") + Keys{Key::glyph(3)} + chars(" BBS"), "I  BBS", 6, kOverwrite},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor;
    run(editor, c.keys);
    EXPECT_EQ(editor.line(), c.line);
    EXPECT_EQ(editor.cursor(), c.cursor);
    EXPECT_EQ(editor.mode(), c.mode);
  }
}

struct WordCase {
  const char* name;
  std::string line;
  // Cursor before the move, reached by at(), so it must lie within the line.
  int from;
  Keys key;
  std::size_t to;
};

// Only ASCII letters and digits make up words here; blanks, punctuation, underscores and high
// bytes separate them. A move to the right leaves the current word, then skips separators: from 0
// in "foo, bar" it passes "foo" and ", " and stops at 5. A move to the left skips separators
// first, then goes to the start of the word before them, so 3 in "abc def" gives 0. With no
// further word, the moves stop at the ends of the line.
TEST(LineEditor, WordMovesStopAtWordStarts) {
  const WordCase cases[] = {
      {"right from a word start", "abc def", 0, kWordRight, 4},
      {"right from inside a word", "abc def", 1, kWordRight, 4},
      {"right from the blank", "abc def", 3, kWordRight, 4},
      {"right from the last word goes to the end", "abc def", 4, kWordRight, 7},
      {"right over punctuation", "foo, bar", 0, kWordRight, 5},
      {"right with leading separators", "  abc", 0, kWordRight, 2},
      {"right over trailing separators", "abc  ", 0, kWordRight, 5},
      {"right at the end", "abc", 3, kWordRight, 3},
      {"digits and both cases are word characters", "Ab9z x", 0, kWordRight, 5},
      {"high bytes separate",
       "a\xe9"
       "b",
       0, kWordRight, 2},
      {"underscore separates", "a_b", 0, kWordRight, 2},
      {"left from the end", "abc def", 7, kWordLeft, 4},
      {"left from inside a word", "abc def", 6, kWordLeft, 4},
      {"left from a word start", "abc def", 4, kWordLeft, 0},
      {"left from the blank", "abc def", 3, kWordLeft, 0},
      {"left over trailing separators", "abc   ", 6, kWordLeft, 0},
      {"left over punctuation", "foo, bar", 5, kWordLeft, 0},
      {"left with only separators", " ,; ", 4, kWordLeft, 0},
      {"left at the start", "abc", 0, kWordLeft, 0},
      {"left to a middle word", "one two three", 10, kWordLeft, 8},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor;
    run(editor, at(c.line, c.from));
    // Checks the setup itself. With the cursor elsewhere the comparisons below would say nothing
    // about the word move, so the test stops here.
    ASSERT_EQ(editor.cursor(), static_cast<std::size_t>(c.from));
    // A word move reports no change even at the end of the line, where a plain Right would add a
    // blank.
    EXPECT_EQ(run(editor, c.key), EditResult{EditEffect::kNone});
    EXPECT_EQ(editor.cursor(), c.to);
    EXPECT_EQ(editor.line(), c.line);
  }
}

struct ResultCase {
  const char* name;
  Keys setup;
  Keys key;
  // For kChanged the number is the first index where the new line differs from the old one; the
  // other effects are written without it.
  EditResult result;
};

// The reported index follows from comparing the two texts, not from the cursor. Inserting "a" at 0
// in "aab" gives "aaab", and the first two characters still match, so the change starts at 2. For
// the same reason, overwriting "b" with "b" is no change, though the cursor moves on.
TEST(LineEditor, ResultsTellWhatChanged) {
  using E = EditEffect;
  const ResultCase cases[] = {
      {"typing at the end", chars("ab"), chars("c"), {E::kChanged, 2}},
      {"overwriting inside", at("abc", 1), chars("x"), {E::kChanged, 1}},
      {"overwriting with the same character", at("abc", 1), chars("b"), {E::kNone}},
      {"inserting", at("abc", 1) + kIns, chars("x"), {E::kChanged, 1}},
      {"inserting a copy of the next character", at("aab", 0) + kIns, chars("a"), {E::kChanged, 2}},
      {"backspace inside", at("abc", 2), kBackspace, {E::kChanged, 1}},
      {"backspace at the start", at("abc", 0), kBackspace, {E::kChanged, 0}},
      {"backspace on an empty line", {}, kBackspace, {E::kNone}},
      {"del", at("abcd", 2), kDel, {E::kChanged, 2}},
      {"del at the end", chars("abc"), kDel, {E::kNone}},
      {"ctrl+end", at("abcd", 1), kCtrlEnd, {E::kChanged, 1}},
      {"ctrl+end at the end", chars("abc"), kCtrlEnd, {E::kNone}},
      {"esc", at("abc", 2), kEsc, {E::kChanged, 0}},
      {"esc on an empty line", {}, kEsc, {E::kNone}},
      {"right at the end", chars("abc"), kRight, {E::kChanged, 3}},
      {"right inside", at("abc", 1), kRight, {E::kNone}},
      {"tab at the end", chars("abc"), kTab, {E::kChanged, 3}},
      {"tab inserted", at("abc", 1) + kIns, kTab, {E::kChanged, 1}},
      {"moves", chars("abc"), kHome, {E::kNone}},
      {"ins", chars("abc"), kIns, {E::kNone}},
      {"ctrl+j", chars("abc"), kCtrlJ, {E::kNone}},
      {"enter", at("abc", 1), kEnter, {E::kAccept}},
      {"esc then enter", chars("abc") + kEsc, kEnter, {E::kAccept}},
      {"ctrl+c", at("abc", 1), kCtrlC, {E::kBreak}},
      {"ctrl+t", chars("abc"), kCtrlT, {E::kToggleFunctionKeys}},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor;
    run(editor, c.setup);
    EXPECT_EQ(run(editor, c.key), c.result);
  }
}

// Esc erases the text but does not end the input. The Enter after it must still accept, and must
// hand over an empty line, not the erased one.
TEST(LineEditor, EscThenEnterAcceptsAnEmptyLine) {
  LineEditor editor;
  run(editor, chars("hello"));
  run(editor, kEsc);
  EXPECT_EQ(run(editor, kEnter).effect, EditEffect::kAccept);
  EXPECT_EQ(editor.line(), "");
}

struct FullCase {
  const char* name;
  Keys setup;  // applied to an empty editor
  Keys key;
  EditEffect effect;
  // Length after the key. For a beep it equals the length before, since a refused key adds
  // nothing.
  std::size_t length_after;
};

// A key that would pass the limit is refused whole, never cut to fit. A tab at 250 would need 6
// blanks and end at 256, so the line stays at 250, while a tab at 247 needs one and fits.
// Overwriting within a full line works because the length does not grow, but a tab from 250 in
// that line would still run past the end. Inserted at 0 into 251 characters, a tab would make 259.
TEST(LineEditor, LineNeverGrowsPast255) {
  const Keys full = chars(kFull);
  const FullCase cases[] = {
      {"the 255th character fits", chars(kFull.substr(1)), chars("y"), EditEffect::kChanged, 255},
      {"the 256th character beeps", full, chars("y"), EditEffect::kBeep, 255},
      {"inserting into a full line beeps", full + kHome + kIns, chars("y"), EditEffect::kBeep, 255},
      {"overwriting inside a full line works", full + kHome, chars("y"), EditEffect::kChanged, 255},
      {"overwriting the last character works", full + kLeft, chars("y"), EditEffect::kChanged, 255},
      {"right at the end of a full line beeps", full, kRight, EditEffect::kBeep, 255},
      {"right at the end of 254 adds the 255th", chars(kFull.substr(1)), kRight,
       EditEffect::kChanged, 255},
      {"tab at the end of a full line beeps", full, kTab, EditEffect::kBeep, 255},
      {"tab that would pass 255 is refused whole", chars(kFull.substr(5)), kTab, EditEffect::kBeep,
       250},
      {"tab that ends at 248 fits", chars(kFull.substr(8)), kTab, EditEffect::kChanged, 248},
      {"tab overwriting inside a full line works", full + kHome, kTab, EditEffect::kChanged, 255},
      {"tab overwriting past the end of a full line beeps", full + kHome + times(250, kRight), kTab,
       EditEffect::kBeep, 255},
      {"tab inserted into a short line that would pass 255", chars(kFull.substr(4)) + kHome + kIns,
       kTab, EditEffect::kBeep, 251},
  };
  for (const FullCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineEditor editor;
    run(editor, c.setup);
    // Copied after the setup and before the key under test, because a refusal must leave both the
    // text and the cursor as they were at this point.
    const std::string before = editor.line();
    const std::size_t cursor_before = editor.cursor();
    EXPECT_EQ(run(editor, c.key).effect, c.effect);
    EXPECT_EQ(editor.line().size(), c.length_after);
    if (c.effect == EditEffect::kBeep) {
      EXPECT_EQ(editor.line(), before);
      EXPECT_EQ(editor.cursor(), cursor_before);
    }
  }
}

// Enter is not held back by the limit. The two letters typed at the start replace characters, so
// 253 of the old ones remain behind them.
TEST(LineEditor, FullLineIsAcceptedWhole) {
  LineEditor editor;
  run(editor, chars(kFull) + kHome + chars("ab"));
  EXPECT_EQ(run(editor, kEnter).effect, EditEffect::kAccept);
  EXPECT_EQ(editor.line(), "ab" + kFull.substr(2));
}

// Every alternative key must do exactly what its main key does, from a state
// where the difference would show (cursor inside a line, insert mode).
TEST(LineEditor, AlternativeKeysActLikeTheirMainKeys) {
  struct Twin {
    const char* name;
    Key main;
    Key twin;
  };
  // The twins are control codes, which keep the low five bits of the character: Ctrl+B is 2,
  // Ctrl+K is 11, and Ctrl+] is 93 - 64 = 29. They arrive as characters, where most of the main
  // keys arrive as scan codes.
  const Twin twins[] = {
      {"left / ctrl+]", Key::scan(scan::kLeft), Key::character(29)},
      {"right / ctrl+backslash", Key::scan(scan::kRight), Key::character(28)},
      {"home / ctrl+k", Key::scan(scan::kHome), Key::character(11)},
      {"end / ctrl+n", Key::scan(scan::kEnd), Key::character(14)},
      {"ctrl+left / ctrl+b", Key::scan(scan::kCtrlLeft), Key::character(2)},
      {"ctrl+right / ctrl+f", Key::scan(scan::kCtrlRight), Key::character(6)},
      {"ctrl+end / ctrl+e", Key::scan(scan::kCtrlEnd), Key::character(5)},
      {"esc / ctrl+u", Key::character(27), Key::character(21)},
      {"ins / ctrl+r", Key::scan(scan::kIns), Key::character(18)},
      {"ctrl+home / ctrl+l", Key::scan(scan::kCtrlHome), Key::character(12)},
  };
  // Index 6 is the last letter of "two", chosen so that the moves end in different places: Left at
  // 5, Right at 7, Home at 0, End at 13, Ctrl+Left at 4 and Ctrl+Right at 8. A twin wired to the
  // wrong move is therefore noticed. Insert mode is on so that a key that should end it shows that
  // too.
  const Keys setup = at("one two three", 6) + kIns;
  for (const Twin& t : twins) {
    SCOPED_TRACE(t.name);
    // Two editors with the same history, so that a difference afterwards can come only from the
    // last key.
    LineEditor a, b;
    run(a, setup);
    run(b, setup);
    const EditResult ra = a.apply(t.main);
    const EditResult rb = b.apply(t.twin);
    EXPECT_EQ(ra, rb);
    EXPECT_EQ(a.line(), b.line());
    EXPECT_EQ(a.cursor(), b.cursor());
    EXPECT_EQ(a.mode(), b.mode());
    // The key must have done something, or the comparison proves nothing.
    EXPECT_TRUE(ra.effect != EditEffect::kNone || a.cursor() != 6 || a.mode() != EditMode::kInsert)
        << "main key had no visible effect";
  }
}

std::vector<Key> beep_keys() {
  std::vector<Key> keys = {
      Key::scan(scan::kUp),       Key::scan(scan::kDown),     Key::scan(scan::kPgUp),
      Key::scan(scan::kPgDn),     Key::scan(scan::kCtrlHome), Key::character(12),
      Key::scan(scan::kCtrlPgUp), Key::scan(scan::kCtrlPgDn), Key::scan(scan::kShiftTab),
      Key::character(7),          Key::scan(scan::kCtrl2),    Key::character(30),
      Key::character(31),         Key::scan(scan::kAltMinus), Key::scan(scan::kAltEquals),
  };
  // Letters go through alt_letter_scan() because their scan codes follow the rows of the keyboard,
  // not the alphabet. The digits and function keys below have consecutive codes, so adding i is
  // enough.
  for (char c = 'a'; c <= 'z'; ++c) keys.push_back(Key::scan(alt_letter_scan(c)));
  for (int i = 0; i < 10; ++i) keys.push_back(Key::scan(scan::kAlt1 + i));
  // Covers F1 to F10. F11 and F12 have codes apart from these runs and are added by name below.
  for (int i = 0; i < 10; ++i) {
    keys.push_back(Key::scan(scan::kShiftF1 + i));
    keys.push_back(Key::scan(scan::kCtrlF1 + i));
    keys.push_back(Key::scan(scan::kAltF1 + i));
  }
  for (std::uint8_t s : {scan::kShiftF11, scan::kShiftF12, scan::kCtrlF11, scan::kCtrlF12,
                         scan::kAltF11, scan::kAltF12})
    keys.push_back(Key::scan(s));
  // Text whose byte is a control code, or that has no byte: never the
  // control key (Ctrl+C, Enter, Ctrl+T, Ctrl+U, Esc ...).
  for (int c = 0; c < 32; ++c) keys.push_back(Key::glyph(static_cast<std::uint8_t>(c)));
  return keys;
}

// extended is looked at first because the same number can be both a scan code and a character, and
// a failure message must tell them apart.
std::string describe(Key key) {
  return (key.extended ? "scan " : key.is_glyph ? "glyph " : "char ") + std::to_string(key.code);
}

// Each key, on "ab cd" with the cursor at 2 in insert mode, gives `effect`
// and leaves line, cursor and mode as they were.
void expect_leaves_line_alone(const std::vector<Key>& keys, EditEffect effect) {
  // The cursor stands inside the line with insert mode on, so a key that edits, moves or quietly
  // ends insert mode is caught by one of the checks below.
  const Keys setup = at("ab cd", 2) + kIns;
  for (Key key : keys) {
    SCOPED_TRACE(describe(key));
    // A new editor for each key, so that one key that fails cannot spoil the result of the next.
    LineEditor editor;
    run(editor, setup);
    EXPECT_EQ(editor.apply(key), EditResult{effect});
    EXPECT_EQ(editor.line(), "ab cd");
    EXPECT_EQ(editor.cursor(), 2u);
    EXPECT_EQ(editor.mode(), EditMode::kInsert);
  }
}

TEST(LineEditor, BeepKeysOnlyBeep) {
  expect_leaves_line_alone(beep_keys(), EditEffect::kBeep);
}

// These keys must give kNone, not kBeep, so a caller can tell a key that means nothing to the
// editor from one it refuses. Plain F1 to F12 belong here, while the same keys with Shift, Ctrl or
// Alt are in beep_keys().
TEST(LineEditor, FunctionKeysAndUnknownKeysDoNothing) {
  std::vector<Key> keys;
  for (int i = 0; i < 10; ++i) keys.push_back(Key::scan(scan::kF1 + i));
  keys.push_back(Key::scan(scan::kF11));
  keys.push_back(Key::scan(scan::kF12));
  // The zero byte, and scan codes that stand for no key of the editor.
  keys.push_back(Key::character(0));
  const std::uint8_t unused_scans[] = {0,
                                       1,
                                       2,
                                       4,
                                       14,
                                       26,
                                       28,
                                       29,
                                       39,
                                       43,
                                       51,
                                       58,
                                       69,
                                       70,
                                       74,
                                       76,
                                       78,
                                       114,
                                       scan::kCtrlUp,
                                       scan::kCtrlDown,
                                       scan::kCtrlIns,
                                       scan::kCtrlDel,
                                       scan::kAltHome,
                                       scan::kAltLeft,
                                       scan::kAltDel,
                                       200,
                                       255};
  for (std::uint8_t s : unused_scans) keys.push_back(Key::scan(s));
  expect_leaves_line_alone(keys, EditEffect::kNone);
}

// Random keys from the whole key space must never put a line end, a tab or a
// zero byte into the line, never grow it past 255, keep the cursor inside it,
// and report changes exactly where they happen.
TEST(LineEditor, RandomKeysKeepTheInvariants) {
  // The fixed seed makes a failure repeatable with the same standard library. The engine's numbers
  // are set by the C++ standard, but how the distributions use them is left to the library.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> percent(0, 99);
  // These two guard the test itself: if the random keys never filled a line, or never met a beep
  // on a full one, the length checks would pass without having been tried.
  bool reached_full = false;
  bool saw_refusal = false;
  for (int sequence = 0; sequence < 200; ++sequence) {
    // The editor lives through all 3000 steps, so keys meet the states that earlier keys left
    // behind, which the short tables above do not reach.
    LineEditor editor;
    for (int step = 0; step < 3000; ++step) {
      // Mostly plain text, so that lines grow long enough to hit the limit.
      const int roll = percent(random);
      Key key;
      // Out of 100 rolls about 85 give printable ASCII, since % 95 + 32 runs from 32 to 126; about
      // 10 give a control code from 0 to 31, and the last 5 a scan code from the whole byte range.
      if (roll < 85)
        key = Key::character(static_cast<std::uint8_t>(byte(random) % 95 + 32));
      else if (roll < 95)
        key = Key::character(static_cast<std::uint8_t>(byte(random) % 32));
      else
        key = Key::scan(static_cast<std::uint8_t>(byte(random)));
      // Esc, Ctrl+U and Ctrl+C would keep lines short or end the input;
      // let them through only rarely.
      if (!key.extended && (key.code == 27 || key.code == 21) && percent(random) < 90) continue;

      // Must be a copy taken before apply(), as the checks below compare the old text with the
      // new.
      const std::string before = editor.line();
      const EditResult result = editor.apply(key);
      const std::string& line = editor.line();
      SCOPED_TRACE("sequence " + std::to_string(sequence) + " step " + std::to_string(step) + " " +
                   describe(key));
      // ASSERT ends the whole test at the first broken rule, with the sequence and step in the
      // trace; going on would repeat the same fault thousands of times.
      ASSERT_LE(line.size(), LineEditor::kMaxLength);
      ASSERT_LE(editor.cursor(), line.size());
      for (char forbidden : {'\r', '\n', '\t', '\0'})
        ASSERT_EQ(line.find(forbidden), std::string::npos);
      switch (result.effect) {
        case EditEffect::kChanged: {
          ASSERT_NE(line, before);
          const std::size_t from = result.changed_from;
          // Keeps the index inside both texts, which the substr calls and the comparison below
          // rely on.
          ASSERT_LE(from, std::min(before.size(), line.size()));
          ASSERT_EQ(line.substr(0, from), before.substr(0, from));
          // With the equal beginnings checked above, this makes the index the exact first
          // difference: either the texts differ there or one of them ends there. Going from "abc"
          // to "abcd" the index is 3, the old length. The length tests come first so that no
          // character past an end is read.
          ASSERT_TRUE(from == before.size() || from == line.size() || line[from] != before[from]);
          break;
        }
        case EditEffect::kBeep:
          if (before.size() == LineEditor::kMaxLength) saw_refusal = true;
          // A beep falls under the same rule as accept, break and the rest: whatever does not
          // report a change must leave the text as it was.
          [[fallthrough]];
        default:
          ASSERT_EQ(line, before);
      }
      // Ctrl+C puts the cursor after the last character, wherever it stood before.
      if (result.effect == EditEffect::kBreak) {
        ASSERT_EQ(editor.cursor(), line.size());
      }
      if (line.size() == LineEditor::kMaxLength) reached_full = true;
    }
  }
  EXPECT_TRUE(reached_full) << "the random keys never filled a line";
  EXPECT_TRUE(saw_refusal) << "the random keys never hit the length limit";
}

// What holds() says a line can hold is what its keys put there, byte by byte.
TEST(LineEditor, HoldsTheBytesItsKeysType) {
  // The counter is an int because an 8-bit one would wrap to 0 after 255 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    LineEditor editor;
    editor.apply(Key::character(static_cast<std::uint8_t>(code)));
    // The line must be exactly this one byte, not merely changed. Tab leaves eight blanks, and
    // code 28 acts as Right and leaves one blank, so neither counts as typed.
    const bool typed = editor.line() == std::string(1, static_cast<char>(code));
    EXPECT_EQ(LineEditor::holds(static_cast<char>(code)), typed) << "byte " << code;
  }
}

// The word moves from the bytes each terminal sends, through the decoder as
// the program sets it up from the terminal's entry: a Ctrl+arrow read as
// the plain arrow would move one character.
TEST(LineEditor, WordMovesFromEachTerminalsBytes) {
  struct TerminalCase {
    const char* name;
    const char* term;
    std::string_view ctrl_left;
    std::string_view ctrl_right;
    std::string_view left;
  };
  // The same bytes mean different keys on different terminals: Esc [ D is Ctrl+Left in the PuTTY
  // row but the plain Left in the rxvt-unicode row. The decoder can tell them apart only by the
  // keys taken from the terminal's entry.
  const TerminalCase cases[] = {
      {"PuTTY (TERM=xterm)", "xterm", "\x1b[D", "\x1b[C", "\x1bOD"},
      {"st", "st-256color", "\x1b[1;5D", "\x1b[1;5C", "\x1bOD"},
      {"xterm", "xterm-256color", "\x1b[1;5D", "\x1b[1;5C", "\x1bOD"},
      {"rxvt-unicode", "rxvt-unicode-256color", "\x1bOd", "\x1bOc", "\x1b[D"},
  };
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Terminfo> entry = load_terminfo(c.term, TerminfoEnvironment{});
    if (!entry) {
      // A missing entry fails the test, but the loop goes on so that the other terminals are still
      // checked.
      ADD_FAILURE() << "no entry for " << c.term << " on this machine (ncurses-term)";
      continue;
    }
    // A new decoder for each terminal, since the table of keys is given when it is built.
    KeyDecoder decoder(KeyDecoder::Options{.terminal_keys = terminal_traits(entry, {}).keys});
    LineEditor editor;
    run(editor, chars("one two three"));
    // Each call passes a whole sequence at time 0, so nothing is left waiting and expire() is not
    // needed.
    const auto press = [&](std::string_view bytes) {
      std::vector<KeyEvent> events;
      decoder.feed(bytes, 0, events);
      for (const KeyEvent& e : events) editor.apply(e.key);
    };
    // Typing leaves the cursor at 13, and the words start at 0, 4 and 8. The presses should
    // therefore give 8, 4, 8 and then 7. The last one checks the opposite mistake: a plain Left
    // read as Ctrl+Left would land on 4.
    press(c.ctrl_left);
    EXPECT_EQ(editor.cursor(), 8u) << "Ctrl+Left";
    press(c.ctrl_left);
    EXPECT_EQ(editor.cursor(), 4u) << "Ctrl+Left again";
    press(c.ctrl_right);
    EXPECT_EQ(editor.cursor(), 8u) << "Ctrl+Right";
    press(c.left);
    EXPECT_EQ(editor.cursor(), 7u) << "Left";
  }
}

}  // namespace
}  // namespace vantrel::console
