/*
 * Drives KeyDecoder with byte strings and a clock passed in as milliseconds, and compares the
 * events it appends to a vector. One large table is run at once, byte by byte and cut at each
 * position, so that the way reads split the input cannot change the keys. Further tests step the
 * clock around the 50 ms wait, then vary the options: character set, erase character, key strings
 * of a terminal's entry. Long and random input come last. A decoder keeps a pending sequence
 * between calls, so the table cases each build a new one, and its times never run backwards.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_traits.h"
#include "console/terminfo.h"

namespace vantrel::console {

// Readable failures: "Key(scan 72)" instead of raw bytes.
void PrintTo(const KeyEvent& event, std::ostream* os) {
  // A break and a reply are settled before the key is looked at, because their key member is left
  // empty and would print as a key that nobody typed.
  if (event.is_break) {
    *os << "Break";
  } else if (event.reply != Reply::kNone) {
    *os << "Reply(" << static_cast<int>(event.reply) << ", " << event.reply_value << ")";
  } else {
    // The extended flag is tested before is_glyph, so a scan code is named as one whatever the
    // other flag says. int{} makes the code print as a number; a std::uint8_t would go to the
    // stream as a character.
    const char* kind = event.key.extended ? "scan " : event.key.is_glyph ? "glyph " : "char ";
    *os << "Key(" << kind << int{event.key.code} << ")";
  }
}

namespace {

using Events = std::vector<KeyEvent>;

// ch and gl make different keys from the same number, and the tables rely on the difference:
// ch(27) is the Esc key, gl(27) the left arrow that code page 437 shows for byte 27.
KeyEvent ch(std::uint8_t c) {
  return KeyEvent{Key::character(c)};
}
KeyEvent gl(std::uint8_t c) {
  return KeyEvent{Key::glyph(c)};
}
KeyEvent sc(std::uint8_t s) {
  return KeyEvent{Key::scan(s)};
}
// n counts from 1 to 10, where the scan codes follow one another: fkey(3) is kF1 + 2. F11 and F12
// have constants of their own and are written as sc(scan::kF11) and sc(scan::kF12) in the tables.
KeyEvent fkey(int n) {
  return sc(static_cast<std::uint8_t>(scan::kF1 + n - 1));
}
// Shift, Ctrl and Alt each have their own run of ten codes, so the same sum from a different first
// code serves for all three.
KeyEvent shift_f(int n) {
  return sc(static_cast<std::uint8_t>(scan::kShiftF1 + n - 1));
}
KeyEvent ctrl_f(int n) {
  return sc(static_cast<std::uint8_t>(scan::kCtrlF1 + n - 1));
}
KeyEvent alt_f(int n) {
  return sc(static_cast<std::uint8_t>(scan::kAltF1 + n - 1));
}
KeyEvent alt(char letter) {
  return sc(alt_letter_scan(letter));
}

const KeyEvent kBreak{.key = {}, .is_break = true};
const KeyEvent kAttributes{.key = {}, .is_break = false, .reply = Reply::kDeviceAttributes};
KeyEvent shape_reply(int shape) {
  return KeyEvent{.key = {}, .is_break = false, .reply = Reply::kCursorShape, .reply_value = shape};
}
const KeyEvent kEsc = ch(27);
// The Backspace key is character 8 whichever byte the terminal sends for it, so DEL (127) and ^H
// are both expected as this.
const KeyEvent kBackspace = ch(8);
const KeyEvent kNoByte = gl(0);  // a character code page 437 lacks

// Far enough past every pending sequence for it to time out.
constexpr std::int64_t kLater = 1000;

// bytes is a view of a string literal, which lives as long as the program. A literal with a zero
// byte in it needs its length spelled out, as in std::string_view("\0", 1), since the view would
// otherwise end before the zero.
struct DecodeCase {
  const char* name;
  std::string_view bytes;
  // The complete output in order; an empty list means that the bytes must vanish without a key.
  Events expected;
};

// Every case is fed at one instant and the decoder then left to time out, so
// a trailing lone ESC comes out as the Esc key.
const std::vector<DecodeCase>& decode_cases() {
  // The table is built on the first call and shared by the three tests that run it. A literal is
  // broken after a hex escape where a hex digit follows, as in "\x1b" "a": the escape would
  // otherwise take the a as a further digit.
  static const std::vector<DecodeCase> kCases = {
      // Plain bytes.
      {"plain: letters, digits, punctuation",
       "aZ5 ~",
       {ch('a'), ch('Z'), ch('5'), ch(' '), ch('~')}},
      {"plain: Enter stays 13", "\r", {ch(13)}},
      {"plain: Ctrl+J stays 10", "\n", {ch(10)}},
      {"plain: Tab", "\t", {ch(9)}},
      {"plain: Ctrl+C is a key", "\x03", {ch(3)}},
      {"plain: Ctrl+H is Backspace", "\x08", {kBackspace}},
      {"plain: Ctrl+A and Ctrl+Z", "\x01\x1a", {ch(1), ch(26)}},
      {"plain: Ctrl+backslash to Ctrl+_", "\x1c\x1d\x1e\x1f", {ch(28), ch(29), ch(30), ch(31)}},
      {"plain: Ctrl+2 is byte 0", std::string_view("\0", 1), {sc(scan::kCtrl2)}},
      {"plain: DEL is Backspace", "\x7f", {kBackspace}},
      {"plain: keys in arrival order",
       "a\x1b[Ab\x1b[B",
       {ch('a'), sc(scan::kUp), ch('b'), sc(scan::kDown)}},

      // Cursor keys, normal and application mode.
      {"xterm: Up Down Right Left",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {sc(scan::kUp), sc(scan::kDown), sc(scan::kRight), sc(scan::kLeft)}},
      {"xterm application mode: arrows",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {sc(scan::kUp), sc(scan::kDown), sc(scan::kRight), sc(scan::kLeft)}},
      {"xterm/VTE: Home End", "\x1b[H\x1b[F", {sc(scan::kHome), sc(scan::kEnd)}},
      {"xterm application mode: Home End", "\x1bOH\x1bOF", {sc(scan::kHome), sc(scan::kEnd)}},
      {"Linux console/tmux/screen/PuTTY: Home End",
       "\x1b[1~\x1b[4~",
       {sc(scan::kHome), sc(scan::kEnd)}},
      {"rxvt: Home End", "\x1b[7~\x1b[8~", {sc(scan::kHome), sc(scan::kEnd)}},
      {"all: Ins Del PgUp PgDn",
       "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       {sc(scan::kIns), sc(scan::kDel), sc(scan::kPgUp), sc(scan::kPgDn)}},

      // Function keys.
      {"xterm/VTE/screen: F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {fkey(1), fkey(2), fkey(3), fkey(4)}},
      {"rxvt/PuTTY: F1-F5",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
       {fkey(1), fkey(2), fkey(3), fkey(4), fkey(5)}},
      {"all: F6-F10",
       "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       {fkey(6), fkey(7), fkey(8), fkey(9), fkey(10)}},
      {"all: F11 F12", "\x1b[23~\x1b[24~", {sc(scan::kF11), sc(scan::kF12)}},
      {"Linux console: F1-F5",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {fkey(1), fkey(2), fkey(3), fkey(4), fkey(5)}},
      {"Linux console/rxvt: Shift+F3 to Shift+F10 (F13-F20)",
       "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~",
       {shift_f(3), shift_f(4), shift_f(5), shift_f(6), shift_f(7), shift_f(8), shift_f(9),
        shift_f(10)}},

      // xterm modifiers on cursor keys: every modifier value.
      {"xterm: Shift+Up has no PC code", "\x1b[1;2A", {sc(scan::kUp)}},
      {"xterm: Alt+Up", "\x1b[1;3A", {sc(scan::kAltUp)}},
      {"xterm: Shift+Alt+Up is Alt+Up", "\x1b[1;4A", {sc(scan::kAltUp)}},
      {"xterm: Ctrl+Up", "\x1b[1;5A", {sc(scan::kCtrlUp)}},
      {"xterm: Ctrl+Shift+Up is Ctrl+Up", "\x1b[1;6A", {sc(scan::kCtrlUp)}},
      {"xterm: Ctrl+Alt+Up is Ctrl+Up", "\x1b[1;7A", {sc(scan::kCtrlUp)}},
      {"xterm: Ctrl+Shift+Alt+Up is Ctrl+Up", "\x1b[1;8A", {sc(scan::kCtrlUp)}},
      {"xterm: Meta+Up counts as Alt", "\x1b[1;9A", {sc(scan::kAltUp)}},
      {"xterm: Ctrl+Down Ctrl+Right Ctrl+Left",
       "\x1b[1;5B\x1b[1;5C\x1b[1;5D",
       {sc(scan::kCtrlDown), sc(scan::kCtrlRight), sc(scan::kCtrlLeft)}},
      {"xterm: Alt+Down Alt+Right Alt+Left",
       "\x1b[1;3B\x1b[1;3C\x1b[1;3D",
       {sc(scan::kAltDown), sc(scan::kAltRight), sc(scan::kAltLeft)}},
      {"xterm: Ctrl+Home Ctrl+End",
       "\x1b[1;5H\x1b[1;5F",
       {sc(scan::kCtrlHome), sc(scan::kCtrlEnd)}},
      {"xterm: Alt+Home Alt+End", "\x1b[1;3H\x1b[1;3F", {sc(scan::kAltHome), sc(scan::kAltEnd)}},
      {"xterm: Shift+End is End", "\x1b[1;2F", {sc(scan::kEnd)}},
      {"xterm application mode: Ctrl+Up with modifier", "\x1bO5A", {sc(scan::kCtrlUp)}},

      // xterm modifiers on the CSI n~ keys.
      {"xterm: Ctrl+PgUp Ctrl+PgDn",
       "\x1b[5;5~\x1b[6;5~",
       {sc(scan::kCtrlPgUp), sc(scan::kCtrlPgDn)}},
      {"xterm: Alt+PgUp Alt+PgDn", "\x1b[5;3~\x1b[6;3~", {sc(scan::kAltPgUp), sc(scan::kAltPgDn)}},
      {"xterm: Ctrl+Ins Ctrl+Del", "\x1b[2;5~\x1b[3;5~", {sc(scan::kCtrlIns), sc(scan::kCtrlDel)}},
      {"xterm: Alt+Ins Alt+Del", "\x1b[2;3~\x1b[3;3~", {sc(scan::kAltIns), sc(scan::kAltDel)}},
      {"xterm: Shift+Del is Del", "\x1b[3;2~", {sc(scan::kDel)}},
      {"tmux: Ctrl+Home as 1;5~", "\x1b[1;5~", {sc(scan::kCtrlHome)}},

      // xterm modifiers on function keys.
      {"xterm: Shift+F1", "\x1b[1;2P", {shift_f(1)}},
      {"xterm: Alt+F1", "\x1b[1;3P", {alt_f(1)}},
      {"xterm: Ctrl+F1", "\x1b[1;5P", {ctrl_f(1)}},
      {"xterm: Ctrl+Shift+F2 is Ctrl+F2", "\x1b[1;6Q", {ctrl_f(2)}},
      {"xterm: Shift+Alt+F3 is Alt+F3", "\x1b[1;4R", {alt_f(3)}},
      {"xterm: Ctrl+Alt+F4 is Ctrl+F4", "\x1b[1;7S", {ctrl_f(4)}},
      {"xterm: Shift+F5 Ctrl+F6 Alt+F7",
       "\x1b[15;2~\x1b[17;5~\x1b[18;3~",
       {shift_f(5), ctrl_f(6), alt_f(7)}},
      {"xterm: Shift/Ctrl/Alt+F10",
       "\x1b[21;2~\x1b[21;5~\x1b[21;3~",
       {shift_f(10), ctrl_f(10), alt_f(10)}},
      {"xterm: Shift/Ctrl/Alt+F11",
       "\x1b[23;2~\x1b[23;5~\x1b[23;3~",
       {sc(scan::kShiftF11), sc(scan::kCtrlF11), sc(scan::kAltF11)}},
      {"xterm: Shift/Ctrl/Alt+F12",
       "\x1b[24;2~\x1b[24;5~\x1b[24;3~",
       {sc(scan::kShiftF12), sc(scan::kCtrlF12), sc(scan::kAltF12)}},
      {"older xterm: SS3 with modifier Shift+F1 Ctrl+F2",
       "\x1bO2P\x1bO5Q",
       {shift_f(1), ctrl_f(2)}},
      {"VTE: SS3 1;m form Alt+F4", "\x1bO1;3S", {alt_f(4)}},

      // rxvt's own modifier forms.
      {"rxvt: Ctrl+Ins Ctrl+Del", "\x1b[2^\x1b[3^", {sc(scan::kCtrlIns), sc(scan::kCtrlDel)}},
      {"rxvt: Ctrl+PgUp Ctrl+PgDn", "\x1b[5^\x1b[6^", {sc(scan::kCtrlPgUp), sc(scan::kCtrlPgDn)}},
      {"rxvt: Ctrl+Home Ctrl+End", "\x1b[7^\x1b[8^", {sc(scan::kCtrlHome), sc(scan::kCtrlEnd)}},
      {"rxvt: Shift+Home Shift+Del are the plain keys",
       "\x1b[7$\x1b[3$",
       {sc(scan::kHome), sc(scan::kDel)}},
      {"rxvt: Ctrl+Shift+Ins is Ctrl+Ins", "\x1b[2@", {sc(scan::kCtrlIns)}},
      {"rxvt: Ctrl+arrows",
       "\x1bOa\x1bOb\x1bOc\x1bOd",
       {sc(scan::kCtrlUp), sc(scan::kCtrlDown), sc(scan::kCtrlRight), sc(scan::kCtrlLeft)}},
      {"rxvt: Shift+arrows are the plain arrows",
       "\x1b[a\x1b[b\x1b[c\x1b[d",
       {sc(scan::kUp), sc(scan::kDown), sc(scan::kRight), sc(scan::kLeft)}},
      {"rxvt: Ctrl+F1 Ctrl+F10", "\x1b[11^\x1b[21^", {ctrl_f(1), ctrl_f(10)}},
      {"rxvt: Ctrl+F11 Ctrl+F12", "\x1b[23^\x1b[24^", {sc(scan::kCtrlF11), sc(scan::kCtrlF12)}},
      {"rxvt: Shift+F11 Shift+F12", "\x1b[23$\x1b[24$", {sc(scan::kShiftF11), sc(scan::kShiftF12)}},
      {"rxvt: Ctrl+Shift+F3 is Ctrl+F3", "\x1b[25^", {ctrl_f(3)}},
      {"rxvt/PuTTY: Alt+Up as ESC before the sequence", "\x1b\x1b[A", {sc(scan::kAltUp)}},
      {"rxvt/PuTTY: Alt+F1 as ESC before the sequence", "\x1b\x1b[11~", {alt_f(1)}},
      {"rxvt/PuTTY: Alt+PgDn as ESC before the sequence", "\x1b\x1b[6~", {sc(scan::kAltPgDn)}},
      {"rxvt: Ctrl+Alt+Up is Ctrl+Up", "\x1b\x1bOa", {sc(scan::kCtrlUp)}},
      {"Linux console: Alt+F2 as ESC before the sequence", "\x1b\x1b[[B", {alt_f(2)}},
      {"rxvt: Alt+Shift+Tab is Shift+Tab", "\x1b\x1b[Z", {sc(scan::kShiftTab)}},

      // Shift+Tab, Alt keys, break.
      {"all: Shift+Tab", "\x1b[Z", {sc(scan::kShiftTab)}},
      {"all: Alt+letters either case",
       "\x1b"
       "a\x1bQ\x1bm\x1bl",
       {alt('a'), alt('q'), alt('m'), alt('l')}},
      {"all: Alt+digits",
       "\x1b"
       "1\x1b"
       "9\x1b"
       "0",
       {sc(scan::kAlt1), sc(scan::kAlt1 + 8), sc(scan::kAlt1 + 9)}},
      {"all: Alt+minus Alt+equals", "\x1b-\x1b=", {sc(scan::kAltMinus), sc(scan::kAltEquals)}},
      {"all: Alt+Backspace is Backspace", "\x1b\x7f", {kBackspace}},
      {"all: Alt+P is not an xterm sequence", "\x1bP", {alt('p')}},
      {"all: Alt+P and Alt+X repeated",
       "\x1bP\x1bP\x1bX\x1bX",
       {alt('p'), alt('p'), alt('x'), alt('x')}},
      {"all: Alt+P then Enter", "\x1bP\r", {alt('p'), ch(13)}},
      {"all: Alt+X then a UTF-8 character", "\x1bX\xc3\xa9", {alt('x'), ch(0x82)}},
      {"all: Alt with ] ^ _ has no code", "\x1b]\x1b^\x1b_", {}},
      {"Linux console: Pause is break", "\x1b[P", {kBreak}},
      {"Linux console: break between keys", "a\x1b[Pb", {ch('a'), kBreak, ch('b')}},

      // Application keypad, which a terminal may be left in.
      {"xterm keypad: Enter, digits, operators",
       "\x1bOM\x1bOp\x1bOy\x1bOk\x1bOm\x1bOX",
       {ch(13), ch('0'), ch('9'), ch('+'), ch('-'), ch('=')}},

      // Sequences with no key: dropped whole, the byte after them kept.
      {"dropped: SGR mouse press and release", "\x1b[<0;10;5M\x1b[<0;10;5mx", {ch('x')}},
      {"dropped: X10 mouse report", "\x1b[M !\"x", {ch('x')}},
      {"dropped: X10 mouse report with high bytes", "\x1b[M\xff\x80\x9bx", {ch('x')}},
      {"dropped: focus in and out", "\x1b[I\x1b[Ox", {ch('x')}},
      {"dropped: cursor position report", "\x1b[12;40Rx", {ch('x')}},
      {"device attributes reply, no key", "\x1b[?1;2cx", {kAttributes, ch('x')}},
      {"dropped: secondary attributes reply", "\x1b[>0;276;0cx", {ch('x')}},
      {"dropped: unknown key number", "\x1b[99~x", {ch('x')}},
      {"dropped: bracketed paste marks", "\x1b[200~ab\x1b[201~", {ch('a'), ch('b')}},
      {"dropped: xterm modifyOtherKeys", "\x1b[27;5;13~x", {ch('x')}},
      {"dropped: kitty sub-parameters", "\x1b[1;5:1Ax", {ch('x')}},
      {"dropped: intermediate byte", "\x1b[2 qx", {ch('x')}},
      {"dropped: unknown CSI final", "\x1b[5zx", {ch('x')}},
      {"dropped: unknown SS3 final", "\x1bOzx", {ch('x')}},
      {"dropped: keypad 5 with NumLock off", "\x1b[E\x1b[G\x1bOEx", {ch('x')}},
      {"dropped: Linux console unknown bracket key", "\x1b[[Zx", {ch('x')}},
      {"dropped: rxvt ^ form with two parameters", "\x1b[5;5^x", {ch('x')}},
      {"dropped: too many parameters", "\x1b[1;1;1;5Ax", {ch('x')}},
      {"dropped: Alt+punctuation", "\x1b,\x1b;\x1b/\x1b x", {ch('x')}},
      {"dropped: mode reports", "\x1b[?2004;2$y\x1b[4;1$yx", {ch('x')}},

      // Strings that terminals send as replies: dropped whole.
      {"xterm: OSC colour reply ended by ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\x", {ch('x')}},
      {"xterm: OSC colour reply ended by BEL", "\x1b]11;rgb:ffff/ffff/ffff\x07x", {ch('x')}},
      {"xterm: OSC title report with UTF-8", "\x1b]l caf\xc3\xa9\x1b\\x", {ch('x')}},
      {"xterm: DCS reply to DECRQSS for the cursor shape",
       "\x1bP1$r2 q\x1b\\x",
       {shape_reply(2), ch('x')}},
      {"xterm: DECRQSS reply for a shape it does not know", "\x1bP0$r\x1b\\x", {ch('x')}},
      {"a DCS string that only starts like the reply",
       "\x1bP1$r2 qqqqqqqqqqqqqqqq\x1b\\x",
       {ch('x')}},
      {"kitty: APC graphics reply", "\x1b_Gi=1;OK\x1b\\x", {ch('x')}},
      {"PM and SOS strings", "\x1b^note\x1b\\\x1bXsome text\x1b\\x", {ch('x')}},
      {"DCS is not ended by BEL", "\x1bP1$r\x07q\x1b\\x", {ch('x')}},
      {"string cut by ESC: the new sequence decodes", "\x1b]11;rgb\x1b[A", {sc(scan::kUp)}},
      {"ESC then an OSC reply: Esc, the reply dropped",
       "\x1b\x1b]11;rgb:0/0/0\x07x",
       {kEsc, ch('x')}},

      // ESC with what cannot continue a sequence.
      {"ESC ESC: two Esc keys", "\x1b\x1b", {kEsc, kEsc}},
      {"ESC ESC ESC: three Esc keys", "\x1b\x1b\x1b", {kEsc, kEsc, kEsc}},
      {"ESC ESC letter: Esc then Alt+letter", "\x1b\x1bx", {kEsc, alt('x')}},
      {"ESC ESC P: Esc then Alt+P", "\x1b\x1bP", {kEsc, alt('p')}},
      {"ESC Enter: Esc then Enter", "\x1b\r", {kEsc, ch(13)}},
      {"ESC byte 0: Esc then Ctrl+2", std::string_view("\x1b\0", 2), {kEsc, sc(scan::kCtrl2)}},
      {"ESC UTF-8: Esc then the character", "\x1b\xc3\xa9", {kEsc, ch(0x82)}},
      {"ESC [ Enter: Esc, [ then Enter", "\x1b[\r", {kEsc, ch('['), ch(13)}},
      {"ESC O Enter: Alt+O then Enter", "\x1bO\r", {alt('o'), ch(13)}},
      {"ESC ESC [ Enter: two Esc keys, [ then Enter", "\x1b\x1b[\r", {kEsc, kEsc, ch('['), ch(13)}},
      {"CSI cut by Enter: dropped, Enter kept", "\x1b[1;\ra", {ch(13), ch('a')}},
      {"CSI cut by ESC: the new sequence decodes", "\x1b[1\x1b[A", {sc(scan::kUp)}},
      {"SS3 cut by ESC: the new sequence decodes", "\x1bO5\x1b[B", {sc(scan::kDown)}},
      {"Linux F key cut by Enter", "\x1b[[\r", {ch(13)}},
      {"CSI cut by a UTF-8 character", "\x1b[1\xc3\xa9", {ch(0x82)}},
      {"trailing lone ESC: Esc key", "a\x1b", {ch('a'), kEsc}},
      {"trailing ESC [: Esc and [", "\x1b[", {kEsc, ch('[')}},
      {"trailing ESC O: Alt+O", "\x1bO", {alt('o')}},

      // UTF-8 input.
      {"UTF-8: e acute", "\xc3\xa9", {ch(0x82)}},
      {"UTF-8: light shade", "\xe2\x96\x91", {ch(0xb0)}},
      {"UTF-8: no-break space", "\xc2\xa0", {ch(0xff)}},
      {"UTF-8: smiley is the glyph of byte 1", "\xe2\x98\xba", {gl(1)}},
      {"UTF-8: heart is the glyph of 3, not Ctrl+C", "\xe2\x99\xa5", {gl(3)}},
      {"UTF-8: note is the glyph of 13, not Enter", "\xe2\x99\xaa", {gl(13)}},
      {"UTF-8: pilcrow and section sign are glyphs, not Ctrl+T and Ctrl+U",
       "\xc2\xb6\xc2\xa7",
       {gl(20), gl(21)}},
      {"UTF-8: inverse bullet, circle, inverse circle are glyphs, not Backspace, Tab, Ctrl+J",
       "\xe2\x97\x98\xe2\x97\x8b\xe2\x97\x99",
       {gl(8), gl(9), gl(10)}},
      {"UTF-8: left arrow is the glyph of 27, not Esc", "\xe2\x86\x90x", {gl(27), ch('x')}},
      {"UTF-8: pasted text with a heart",
       "I \xe2\x99\xa5 BBS",
       {ch('I'), ch(' '), gl(3), ch(' '), ch('B'), ch('B'), ch('S')}},
      {"UTF-8: house is byte 127 as a character, not Backspace", "\xe2\x8c\x82", {ch(127)}},
      {"UTF-8: C1 control is no character", "\xc2\x9b\xc2\x85x", {ch('x')}},
      {"UTF-8: euro sign has no byte",
       "\xe2\x82\xac"
       "x",
       {kNoByte, ch('x')}},
      {"UTF-8: emoji has no byte",
       "\xf0\x9f\x98\x80"
       "x",
       {kNoByte, ch('x')}},
      {"UTF-8: stray continuation byte", "\x80\xbfx", {ch('x')}},
      {"UTF-8: lead byte then ASCII", "\xc3x", {ch('x')}},
      {"UTF-8: cut three-byte character", "\xe2\x96x", {ch('x')}},
      {"UTF-8: lead byte then lead byte", "\xe2\xc3\xa9", {ch(0x82)}},
      {"UTF-8: overlong slash", "\xc0\xafx", {ch('x')}},
      {"UTF-8: overlong three-byte form", "\xe0\x80\xafx", {ch('x')}},
      {"UTF-8: surrogate", "\xed\xa0\x80x", {ch('x')}},
      {"UTF-8: past U+10FFFF", "\xf4\x90\x80\x80x", {ch('x')}},
      {"UTF-8: invalid bytes", "\xfe\xffx", {ch('x')}},
      {"UTF-8: lead byte then a sequence", "\xc3\x1b[A", {sc(scan::kUp)}},
      {"UTF-8: trailing cut character is dropped", "x\xe2\x96", {ch('x')}},
  };
  return kCases;
}

// Feeds the bytes in one call at time 0, then moves the clock to kLater so that a pending sequence
// is settled too. A new decoder for each call keeps one case's leftovers out of the next.
Events decode_at_once(std::string_view bytes, KeyDecoder::Options options = {}) {
  KeyDecoder decoder(options);
  Events out;
  decoder.feed(bytes, 0, out);
  decoder.expire(kLater, out);
  return out;
}

// Same bytes and same times as decode_at_once, with a feed boundary after each byte. The clock
// stands still at 0, so no wait can run out between two bytes and a difference in the result comes
// from the splitting alone.
Events decode_byte_by_byte(std::string_view bytes, KeyDecoder::Options options = {}) {
  KeyDecoder decoder(options);
  Events out;
  // The view covers the loop variable, which changes with the next byte, so the decoder has to
  // copy what it keeps of a pending sequence before feed returns.
  for (char c : bytes) decoder.feed(std::string_view(&c, 1), 0, out);
  decoder.expire(kLater, out);
  return out;
}

// The modifier parameter in xterm's sequences is one plus a set of bits: 1 for Shift, 2 for Alt, 4
// for Ctrl, 8 for Meta. ESC [ 1 ; 7 A leaves 6, Alt and Ctrl, and Ctrl wins, so Ctrl+Up is
// expected. Shift+Up leaves 1, has no code of its own and gives the plain arrow.
TEST(KeyDecoder, DecodesEachTerminalsSequences) {
  // Two kinds of unfinished sequence are told apart. ESC [ followed by Enter comes out as Esc, [
  // and Enter, but once a parameter has arrived, as in ESC [ 1 ; and then Enter, the sequence is
  // dropped and the byte that cut it is kept.
  for (const DecodeCase& c : decode_cases()) {
    EXPECT_EQ(decode_at_once(c.bytes), c.expected) << c.name;
  }
}

// A terminal's bytes may arrive in reads of any size, so the decoder has to carry an unfinished
// sequence, UTF-8 character or string over from one feed to the next.
TEST(KeyDecoder, SplitReadsGiveTheSameKeys) {
  for (const DecodeCase& c : decode_cases()) {
    EXPECT_EQ(decode_byte_by_byte(c.bytes), c.expected) << c.name;
  }
}

TEST(KeyDecoder, EveryTwoPartSplitGivesTheSameKeys) {
  for (const DecodeCase& c : decode_cases()) {
    // cut runs from 1 to size - 1, so both parts hold at least one byte and a one-byte case makes
    // no pass. ESC [ A is cut twice: after the ESC and after the [.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      KeyDecoder decoder;
      Events out;
      decoder.feed(c.bytes.substr(0, cut), 0, out);
      // 10 ms lies well inside the 50 ms wait, so the first part is still pending when the second
      // arrives.
      decoder.feed(c.bytes.substr(cut), 10, out);
      decoder.expire(kLater, out);
      EXPECT_EQ(out, c.expected) << c.name << ", cut after byte " << cut;
    }
  }
}

// An ESC byte may be the Esc key or the start of a sequence, and only time tells them apart. The
// byte arrives at 100, so the decoder holds it until 150.
TEST(KeyDecoder, LoneEscBecomesTheEscKeyAtTheTimeout) {
  KeyDecoder decoder;
  Events out;
  decoder.feed("\x1b", 100, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decoder.timeout_ms(100), KeyDecoder::kEscTimeoutMs);
  // What is left of the wait, not its full length: 100 + 50 - 130 = 20.
  EXPECT_EQ(decoder.timeout_ms(130), 20);
  decoder.expire(149, out);
  EXPECT_TRUE(out.empty()) << "expired 1 ms early";
  decoder.expire(150, out);
  EXPECT_EQ(out, Events{kEsc});
  // -1 says that nothing is pending, so a caller has no deadline to wait for once the Esc key has
  // been handed out.
  EXPECT_EQ(decoder.timeout_ms(150), -1);
  decoder.expire(500, out);
  EXPECT_EQ(out, Events{kEsc}) << "expired twice";
}

TEST(KeyDecoder, TimeoutIsZeroWhenOverdueAndMinusOneWhenIdle) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.timeout_ms(0), -1);
  Events out;
  decoder.feed("ab", 0, out);
  EXPECT_EQ(decoder.timeout_ms(0), -1);
  decoder.feed("\x1b", 10, out);
  // The ESC fell due at 60. The 15 ms overdue are reported as 0 and not as -15, since a negative
  // value is the sign of an idle decoder.
  EXPECT_EQ(decoder.timeout_ms(75), 0);
}

TEST(KeyDecoder, EscThenLetterWithinTheTimeoutIsAlt) {
  KeyDecoder decoder;
  Events out;
  decoder.feed("\x1b", 100, out);
  // This comes 40 ms after the ESC, within its wait, so both bytes make one key and nothing stays
  // pending.
  decoder.feed("a", 140, out);
  EXPECT_EQ(out, Events{alt('a')});
  EXPECT_EQ(decoder.timeout_ms(140), -1);
}

TEST(KeyDecoder, EscThenLetterAfterTheTimeoutIsEscAndTheLetter) {
  KeyDecoder decoder;
  Events out;
  decoder.feed("\x1b", 100, out);
  // The wait ended at 150 and no expire was called. feed itself has to settle the pending ESC by
  // the new time before it looks at the letter; the other order would give Alt+A.
  decoder.feed("a", 160, out);
  EXPECT_EQ(out, (Events{kEsc, ch('a')}));
}

TEST(KeyDecoder, EmptyFeedAfterTheTimeoutActsAsExpire) {
  KeyDecoder decoder;
  Events out;
  decoder.feed("\x1b", 0, out);
  // No byte arrives, only the time: 50 is exactly the end of the wait, and the end counts as run
  // out.
  decoder.feed("", 50, out);
  EXPECT_EQ(out, Events{kEsc});
}

TEST(KeyDecoder, SequenceSplitAcrossFeedsWithinTheTimeoutDecodes) {
  KeyDecoder decoder;
  Events out;
  decoder.feed("\x1b[", 0, out);
  decoder.feed("1;5", 30, out);
  EXPECT_TRUE(out.empty());
  decoder.feed("A", 60, out);
  // The wait restarts with every byte, so a slow link does not break a
  // sequence as long as no gap reaches the timeout.
  EXPECT_EQ(out, Events{sc(scan::kCtrlUp)});
}

// What a pending start turns into when its wait ends depends on how far it got. ESC [, ESC O and
// ESC P can be typed keys and become them; ESC [ 1 ; 5, an open string or a cut UTF-8 character
// gives nothing. The second bytes are then read as if no sequence had begun.
TEST(KeyDecoder, BytesAfterATimedOutSequenceStartAfresh) {
  struct TimeoutCase {
    const char* name;
    std::string_view first;
    std::string_view second;  // fed 60 ms later
    Events expected;
  };
  const TimeoutCase cases[] = {
      {"ESC [ then A", "\x1b[", "A", {kEsc, ch('['), ch('A')}},
      {"ESC O then P", "\x1bO", "P", {alt('o'), ch('P')}},
      {"ESC ESC then [A", "\x1b\x1b", "[A", {kEsc, kEsc, ch('['), ch('A')}},
      {"ESC [ 1 ; 5 then A", "\x1b[1;5", "A", {ch('A')}},
      {"ESC [ [ then A", "\x1b[[", "A", {ch('A')}},
      {"ESC P then 1$r", "\x1bP", "1$r", {alt('p'), ch('1'), ch('$'), ch('r')}},
      {"a string that stops: what follows is typed", "\x1b]11;rgb:ff", "ab", {ch('a'), ch('b')}},
      {"ESC then a new sequence", "\x1b", "\x1b[B", {kEsc, sc(scan::kDown)}},
      {"cut UTF-8 then its last byte", "\xe2\x96", "\x91x", {ch('x')}},
  };
  for (const TimeoutCase& c : cases) {
    KeyDecoder decoder;
    Events out;
    decoder.feed(c.first, 0, out);
    // 60 ms is past the 50 ms wait and no expire is called in between, so any keys of the first
    // part must come out of this feed, ahead of those of the second.
    decoder.feed(c.second, 60, out);
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(KeyDecoder, UnfinishedUtf8CharacterWaitsThenIsDropped) {
  KeyDecoder decoder;
  Events out;
  decoder.feed("\xe2", 0, out);
  decoder.feed("\x96", 20, out);
  // The second byte restarts the wait: at 20 the full 50 ms are left, not 30.
  EXPECT_EQ(decoder.timeout_ms(20), KeyDecoder::kEscTimeoutMs);
  decoder.feed("\x91", 40, out);
  EXPECT_EQ(out, Events{ch(0xb0)});

  out.clear();
  // A lead byte with nothing after it. Unlike a lone ESC it stands for no key, so out stays empty
  // when the wait ends.
  decoder.feed("\xc3", 100, out);
  decoder.expire(150, out);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decoder.timeout_ms(150), -1);
}

TEST(KeyDecoder, HighBytesAreCodePage437WithoutUtf8) {
  // With utf8 off and no character set, a byte from 80 hex up is taken as the code page 437
  // character of that number and is complete by itself.
  const KeyDecoder::Options options{.utf8 = false};
  EXPECT_EQ(decode_at_once("\x82\xb0\xff", options), (Events{ch(0x82), ch(0xb0), ch(0xff)}));
  // The two bytes of a UTF-8 e acute are two characters here.
  EXPECT_EQ(decode_at_once("\xc3\xa9", options), (Events{ch(0xc3), ch(0xa9)}));
  // ESC before a high byte is not an Alt key: the two come out separately, as they do with a UTF-8
  // character.
  EXPECT_EQ(decode_at_once("\x1b\xe9", options), (Events{kEsc, ch(0xe9)}));
  EXPECT_EQ(decode_at_once("\x1b[A", options), Events{sc(scan::kUp)});
}

// A byte goes from the locale's character set to a character and from there to its code page 437
// byte: E9 is e acute in ISO-8859-1 and comes out as 82 hex. A character the code page lacks gives
// kNoByte, a C1 control gives nothing, and one that the code page shows at a control code's place,
// such as the section sign, gives a glyph.
TEST(KeyDecoder, HighBytesGoThroughTheLocalesCharacterSet) {
  struct CharsetCase {
    const char* name;
    const char* charset;
    std::string_view bytes;
    Events expected;
  };
  const CharsetCase cases[] = {
      {"ISO-8859-1: e acute", "ISO-8859-1", "caf\xe9", {ch('c'), ch('a'), ch('f'), ch(0x82)}},
      {"ISO-8859-1: n tilde, no-break space, u umlaut",
       "ISO-8859-1",
       "\xf1\xa0\xfc",
       {ch(0xa4), ch(0xff), ch(0x81)}},
      {"ISO-8859-1: section sign and pilcrow are glyphs, not Ctrl+U and Ctrl+T",
       "ISO-8859-1",
       "\xa7\xb6",
       {gl(21), gl(20)}},
      {"ISO-8859-1: thorn has no byte", "ISO-8859-1", "\xfex", {kNoByte, ch('x')}},
      {"ISO-8859-1: C1 controls are no characters", "ISO-8859-1", "\x85\x9bx", {ch('x')}},
      {"ISO-8859-1: sequences and Esc around a character",
       "ISO-8859-1",
       "\x1b[A\x1b\xe9",
       {sc(scan::kUp), kEsc, ch(0x82)}},
      {"ISO-8859-15: euro sign has no byte", "ISO-8859-15", "\xa4\xe9", {kNoByte, ch(0x82)}},
      {"KOI8-R: box line and integral half", "KOI8-R", "\x80\x9b", {ch(0xc4), ch(0xf5)}},
      {"KOI8-R: Cyrillic a has no byte", "KOI8-R", "\xc1", {kNoByte}},
      {"CP1252: euro sign and quote have no byte", "CP1252", "\x80\x93", {kNoByte, kNoByte}},
      {"CP1252: an undefined byte is no character", "CP1252", "\x81x", {ch('x')}},
      {"EUC-JP: bytes of a multibyte character are refused, ASCII stays",
       "EUC-JP",
       "\xa4\xa2"
       "a",
       {kNoByte, kNoByte, ch('a')}},
  };
  std::string missing;
  for (const CharsetCase& c : cases) {
    const std::optional<InputCharset> charset = InputCharset::open(c.charset);
    if (!charset) {
      // A set that the host's iconv lacks is noted and passed over, so the others are still
      // tested.
      missing += std::string(" ") + c.charset;
      continue;
    }
    const KeyDecoder::Options options{.utf8 = false, .charset = charset};
    EXPECT_EQ(decode_at_once(c.bytes, options), c.expected) << c.name;
    EXPECT_EQ(decode_byte_by_byte(c.bytes, options), c.expected) << c.name << ", byte by byte";
  }
  // Skipping comes last, after the available sets have run; a comparison that failed before it
  // still counts as a failure.
  if (!missing.empty()) GTEST_SKIP() << "iconv lacks" << missing;
}

// The erase character is taken as Backspace in addition to DEL and ^H, which stay Backspace
// whatever it is. Two values must change nothing: 0, where byte 0 has to remain Ctrl+2, and a
// letter, which could otherwise no longer be typed.
TEST(KeyDecoder, EraseCharacterIsBackspace) {
  struct EraseCase {
    const char* name;
    std::uint8_t erase;
    std::string_view bytes;
    Events expected;
  };
  const EraseCase cases[] = {
      {"erase ^H: ^H and DEL are Backspace", 8, "\x08\x7f", {kBackspace, kBackspace}},
      {"erase ^H: Alt+Backspace", 8, "\x1b\x08", {kBackspace}},
      {"erase ^W: ^W is Backspace", 0x17, "\x17\x7f\x08", {kBackspace, kBackspace, kBackspace}},
      {"erase DEL: ^W stays ^W", 0x7f, "\x17", {ch(0x17)}},
      {"erase switched off: byte 0 stays Ctrl+2",
       0,
       std::string_view("\0\x7f", 2),
       {sc(scan::kCtrl2), kBackspace}},
      {"erase set to a letter: ignored", 'e', "e", {ch('e')}},
  };
  for (const EraseCase& c : cases) {
    const KeyDecoder::Options options{.erase = c.erase};
    EXPECT_EQ(decode_at_once(c.bytes, options), c.expected) << c.name;
    EXPECT_EQ(decode_byte_by_byte(c.bytes, options), c.expected) << c.name << ", byte by byte";
  }
}

// A string in terminal_keys is matched against the whole sequence. With ESC [ P given to Delete,
// ESC [ 1 ; 5 P is still Ctrl+F1, and with another ESC in front the built-in meaning, Pause, comes
// back.
TEST(KeyDecoder, TheTerminalsOwnKeyStringsComeBeforeTheBuiltInForms) {
  // st outside its keypad mode: Delete is ESC [ P (elsewhere the Linux
  // console's Pause) and Insert ESC [ 4 h (elsewhere no key).
  const KeyDecoder::Options st{.terminal_keys = {{"\x1b[P", Key::scan(scan::kDel)},
                                                 {"\x1b[4h", Key::scan(scan::kIns)},
                                                 {"\x1bOH", Key::scan(scan::kHome)}}};
  struct TableCase {
    const char* name;
    KeyDecoder::Options options;
    std::string bytes;
    Events expected;
  };
  const TableCase cases[] = {
      {"ESC [ P given to Delete", st, "\x1b[P", {sc(scan::kDel)}},
      {"ESC [ P without an entry: Pause", {}, "\x1b[P", {kBreak}},
      {"ESC [ 4 h given to Insert", st, "\x1b[4h", {sc(scan::kIns)}},
      {"ESC [ 4 h without an entry: no key", {}, "\x1b[4hx", {ch('x')}},
      {"an SS3 string of the entry", st, "\x1bOH", {sc(scan::kHome)}},
      {"a longer sequence is not the entry's", st, "\x1b[1;5P", {ctrl_f(1)}},
      {"Alt before the entry's string is no entry key", st, "\x1b\x1b[P", {kBreak}},
      {"the built-in forms stay", st, "\x1b[3~\x1b[A", {sc(scan::kDel), sc(scan::kUp)}},
  };
  for (const TableCase& c : cases) {
    EXPECT_EQ(decode_at_once(c.bytes, c.options), c.expected) << c.name;
    EXPECT_EQ(decode_byte_by_byte(c.bytes, c.options), c.expected) << c.name << ", byte by byte";
  }
}

// The decoder as the program sets it up for a terminal: the key strings of
// this machine's entry for term (ncurses-term brings them).
std::optional<KeyDecoder::Options> options_for(const char* term, TerminalPlace place) {
  // The lookup gets a default-constructed environment, not one filled in here from this process.
  const std::optional<Terminfo> entry = load_terminfo(term, TerminfoEnvironment{});
  if (!entry) return std::nullopt;
  // Only the key strings are taken over; utf8, the erase character and the character set keep
  // their defaults.
  return KeyDecoder::Options{.terminal_keys = terminal_traits(entry, place).keys};
}

// The same bytes mean different keys under different entries. Under xterm, where the arrows are
// expected as ESC O A to ESC O D, ESC [ D has to be Ctrl+Left; under linux, where ESC [ D is the
// arrow itself, it has to be the plain Left.
TEST(KeyDecoder, EachTerminalsKeysThroughItsOwnEntry) {
  // The bytes each terminal sent for the keys, read from it with the keypad
  // mode of its entry switched on, as the program switches it on.
  struct TerminalCase {
    const char* name;
    const char* term;
    // Where the terminal runs: inside tmux, inside GNU screen, on the Linux console, or {} for
    // none of these. options_for hands it to terminal_traits along with the entry.
    TerminalPlace place;
    std::string_view bytes;
    Events expected;
  };
  const TerminalCase cases[] = {
      // PuTTY swaps the two cursor modes with Ctrl; Ctrl+Home and Ctrl+End
      // send nothing, Shift+Left the plain Left.
      {"PuTTY 0.78 (TERM=xterm): arrows",
       "xterm",
       {},
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {sc(scan::kUp), sc(scan::kDown), sc(scan::kRight), sc(scan::kLeft)}},
      {"PuTTY 0.78 (TERM=xterm): Ctrl+arrows",
       "xterm",
       {},
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {sc(scan::kCtrlUp), sc(scan::kCtrlDown), sc(scan::kCtrlRight), sc(scan::kCtrlLeft)}},
      {"PuTTY 0.78 (TERM=xterm): Alt+Left", "xterm", {}, "\x1b\x1bOD", {sc(scan::kAltLeft)}},
      {"PuTTY 0.78 (TERM=xterm): Home End",
       "xterm",
       {},
       "\x1b[1~\x1b[4~",
       {sc(scan::kHome), sc(scan::kEnd)}},
      {"PuTTY 0.78 (TERM=putty): Ctrl+Left Left",
       "putty",
       {},
       "\x1b[D\x1bOD",
       {sc(scan::kCtrlLeft), sc(scan::kLeft)}},
      // st sends Home's bytes for Ctrl+Home in every mode.
      {"st 0.9: arrows", "st-256color", {}, "\x1bOA\x1bOD", {sc(scan::kUp), sc(scan::kLeft)}},
      {"st 0.9: Ctrl+Up Ctrl+Left",
       "st-256color",
       {},
       "\x1b[1;5A\x1b[1;5D",
       {sc(scan::kCtrlUp), sc(scan::kCtrlLeft)}},
      {"st 0.9: Home, and Ctrl+Home as the same bytes",
       "st-256color",
       {},
       "\x1b[1~\x1b[1~",
       {sc(scan::kHome), sc(scan::kHome)}},
      {"st 0.9: End Ctrl+End",
       "st-256color",
       {},
       "\x1b[4~\x1b[1;5F",
       {sc(scan::kEnd), sc(scan::kCtrlEnd)}},
      {"st 0.9 outside its keypad mode: Ctrl+End Delete Insert",
       "st-256color",
       {},
       "\x1b[J\x1b[P\x1b[4h",
       {sc(scan::kCtrlEnd), sc(scan::kDel), sc(scan::kIns)}},
      {"xterm 379: arrows", "xterm-256color", {}, "\x1bOA\x1bOD", {sc(scan::kUp), sc(scan::kLeft)}},
      {"xterm 379: Ctrl+Up Ctrl+Left Ctrl+Home Ctrl+End",
       "xterm-256color",
       {},
       "\x1b[1;5A\x1b[1;5D\x1b[1;5H\x1b[1;5F",
       {sc(scan::kCtrlUp), sc(scan::kCtrlLeft), sc(scan::kCtrlHome), sc(scan::kCtrlEnd)}},
      {"tmux 3.3: arrows",
       "tmux-256color",
       {.inside_tmux = true},
       "\x1bOA\x1bOD",
       {sc(scan::kUp), sc(scan::kLeft)}},
      {"tmux 3.3: Ctrl+Left Ctrl+Home Ctrl+End",
       "tmux-256color",
       {.inside_tmux = true},
       "\x1b[1;5D\x1b[1;5H\x1b[1;5F",
       {sc(scan::kCtrlLeft), sc(scan::kCtrlHome), sc(scan::kCtrlEnd)}},
      {"GNU screen 4.9: arrows and Ctrl+Left",
       "screen",
       {.inside_gnu_screen = true},
       "\x1bOA\x1bOD\x1b[1;5D",
       {sc(scan::kUp), sc(scan::kLeft), sc(scan::kCtrlLeft)}},
      // Its keypad string leaves the cursor mode normal.
      {"rxvt-unicode 9.30: arrows",
       "rxvt-unicode-256color",
       {},
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {sc(scan::kUp), sc(scan::kDown), sc(scan::kRight), sc(scan::kLeft)}},
      {"rxvt-unicode 9.30: Ctrl+Up Ctrl+Left, Shift+Left is Left",
       "rxvt-unicode-256color",
       {},
       "\x1bOa\x1bOd\x1b[d",
       {sc(scan::kCtrlUp), sc(scan::kCtrlLeft), sc(scan::kLeft)}},
      {"rxvt-unicode 9.30: Home Ctrl+Home",
       "rxvt-unicode-256color",
       {},
       "\x1b[7~\x1b[7^",
       {sc(scan::kHome), sc(scan::kCtrlHome)}},
      // The arrows as its entry names them; it has no keypad string.
      {"Linux console: arrows",
       "linux",
       {.linux_console = true},
       "\x1b[A\x1b[D",
       {sc(scan::kUp), sc(scan::kLeft)}},
      {"Linux console: Pause", "linux", {.linux_console = true}, "\x1b[P", {kBreak}},
  };
  for (const TerminalCase& c : cases) {
    const std::optional<KeyDecoder::Options> options = options_for(c.term, c.place);
    if (!options) {
      // A missing entry fails the test, unlike a missing character set above, which skips it. The
      // loop goes on so that one run names all that are missing.
      ADD_FAILURE() << c.name << ": no entry for " << c.term << " on this machine (ncurses-term)";
      continue;
    }
    EXPECT_EQ(decode_at_once(c.bytes, *options), c.expected) << c.name;
    EXPECT_EQ(decode_byte_by_byte(c.bytes, *options), c.expected) << c.name << ", byte by byte";
  }
}

TEST(KeyDecoder, LongSequencesAndStringsAreDroppedWhole) {
  // Far longer than the decoder keeps of a sequence: nothing of them comes
  // through as keys (a final A is not Up either), and the key after them
  // decodes.
  const std::string body(10000, 'Q');
  struct LongCase {
    const char* name;
    std::string bytes;
  };
  const LongCase cases[] = {
      {"CSI", "\x1b[" + std::string(100, '1') + "A"},
      {"CSI with intermediate bytes", "\x1b[" + std::string(40, '1') + "   A"},
      {"SS3", "\x1bO" + std::string(100, '1') + "P"},
      {"OSC ended by ST", "\x1b]52;c;" + body + "\x1b\\"},
      {"OSC ended by BEL", "\x1b]52;c;" + body + "\x07"},
      {"DCS", "\x1bP1$r" + body + "\x1b\\"},
      {"SOS", "\x1bX" + body + "\x1b\\"},
      {"PM", "\x1b^" + body + "\x1b\\"},
      {"APC", "\x1b_" + body + "\x1b\\"},
  };
  for (const LongCase& c : cases) {
    // The Down key behind the long input works as a probe from both sides: a sequence let go too
    // early would put keys before it, and one that never ended would swallow it.
    const std::string bytes = c.bytes + "\x1b[B";
    EXPECT_EQ(decode_at_once(bytes), Events{sc(scan::kDown)}) << c.name;
    EXPECT_EQ(decode_byte_by_byte(bytes), Events{sc(scan::kDown)}) << c.name << ", byte by byte";
  }
}

// There is no list of expected keys for random bytes, so the test checks limits that hold for any
// input: the wait stays between -1 and its full length, the keys do not outnumber the bytes, and a
// decoder left alone for one wait works normally again.
TEST(KeyDecoder, RandomGarbageNeverStallsTheDecoder) {
  // Weighted towards the bytes that start and continue sequences.
  constexpr std::string_view kInteresting = "\x1b\x1b\x1b[[O;;0123456789~^$@ABCDPZMa\x7f\r]\\\x07";
  // A fixed seed, so a failing round can be repeated with the same standard library; the
  // distributions may give other numbers with another one.
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> any_byte(0, 255);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(kInteresting.size()) - 1);
  // On average one byte in three is drawn from all 256 values, the other two from kInteresting.
  std::uniform_int_distribution<int> coin(0, 2);
  std::uniform_int_distribution<int> chunk_size(1, 40);
  // The gaps run past 50 ms, so a chunk may find the sequence before it still pending or already
  // timed out.
  std::uniform_int_distribution<int> gap(0, 70);

  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    KeyDecoder decoder;
    Events out;
    std::int64_t now = 0;
    std::size_t fed = 0;
    for (int chunk = 0; chunk < 200; ++chunk) {
      std::string bytes;
      for (int n = chunk_size(rng); n > 0; --n) {
        bytes.push_back(coin(rng) == 0 ? static_cast<char>(any_byte(rng))
                                       : kInteresting[pick(rng)]);
      }
      now += gap(rng);
      decoder.feed(bytes, now, out);
      fed += bytes.size();
      // Asked at the time of the feed itself, so the answer covers both a sequence that the last
      // byte left open and a decoder with nothing pending.
      const int left = decoder.timeout_ms(now);
      ASSERT_GE(left, -1);
      ASSERT_LE(left, KeyDecoder::kEscTimeoutMs);
    }
    // No byte yields more than one key.
    EXPECT_LE(out.size(), fed);

    // Whatever is pending ends at the timeout, and the decoder is clean.
    decoder.expire(now + KeyDecoder::kEscTimeoutMs, out);
    // Whatever was pending began its wait at now at the latest, so it is due by now + 50, and the
    // end itself counts as run out.
    EXPECT_EQ(decoder.timeout_ms(now + KeyDecoder::kEscTimeoutMs), -1);
    Events after;
    // Up followed by a letter shows that no sequence or string is still open: one would take these
    // bytes as its own.
    decoder.feed("\x1b[Aq", now + 100, after);
    EXPECT_EQ(after, (Events{sc(scan::kUp), ch('q')}));
  }
}

}  // namespace
}  // namespace vantrel::console
