// The key records a Windows console reports, turned into the keys the
// terminal decoder (console/key_decoder.h) gives for the same presses. Pure:
// records in, keys out, so that it is tested on every host against the
// decoder itself.
//
// A console reports each key down and up, with its virtual-key code, the
// character it types in the keyboard's layout and the modifiers held. Only
// presses count (a held key repeats them); the modifier keys on their own
// give nothing. The cursor, editing and function keys are told by their
// virtual-key code, with the PC's codes for Shift, Ctrl and Alt as the
// decoder has them (Ctrl wins over Alt over Shift); Esc is the key at once,
// with no wait for a sequence behind it. Alt with a letter, a digit, minus
// or equals is its PC code; Ctrl and Alt together with a character is
// AltGr, and the character is the key. Pause and Ctrl+Break are the break.
// Characters come as UTF-16: a pair of surrogates is one character; a
// character from 128 up is its code page 437 byte, or a glyph key as the
// decoder gives it. The one difference from a terminal: Alt with a control
// key (Alt+Enter) is the key alone, where a terminal sends Esc before it.
#pragma once

#include <cstdint>
#include <vector>

#include "console/key_decoder.h"

namespace vantrel::console {

// The fields of a console's KEY_EVENT_RECORD.
struct KeyRecord {
  bool key_down = true;
  std::uint16_t repeat_count = 1;
  std::uint16_t virtual_key = 0;
  char16_t character = 0;       // uChar.UnicodeChar
  std::uint32_t modifiers = 0;  // dwControlKeyState
};

// The bits of KeyRecord::modifiers.
namespace key_state {
inline constexpr std::uint32_t kRightAlt = 0x0001;
inline constexpr std::uint32_t kLeftAlt = 0x0002;
inline constexpr std::uint32_t kRightCtrl = 0x0004;
inline constexpr std::uint32_t kLeftCtrl = 0x0008;
inline constexpr std::uint32_t kShift = 0x0010;
inline constexpr std::uint32_t kNumLock = 0x0020;
inline constexpr std::uint32_t kEnhanced = 0x0100;  // the grey keys beside the keypad
}  // namespace key_state

// The virtual-key codes the mapping tells apart.
namespace virtual_key {
inline constexpr std::uint16_t kCancel = 0x03;  // Ctrl+Break
inline constexpr std::uint16_t kBack = 0x08;
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kReturn = 0x0D;
inline constexpr std::uint16_t kShift = 0x10;
inline constexpr std::uint16_t kControl = 0x11;
inline constexpr std::uint16_t kMenu = 0x12;  // Alt
inline constexpr std::uint16_t kPause = 0x13;
inline constexpr std::uint16_t kCapital = 0x14;
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kSpace = 0x20;
inline constexpr std::uint16_t kPrior = 0x21;  // PgUp
inline constexpr std::uint16_t kNext = 0x22;   // PgDn
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;
inline constexpr std::uint16_t k0 = 0x30;  // '0'..'9' and 'A'..'Z' are their ASCII codes
inline constexpr std::uint16_t k2 = 0x32;
inline constexpr std::uint16_t kLeftWin = 0x5B;
inline constexpr std::uint16_t kRightWin = 0x5C;
inline constexpr std::uint16_t kApps = 0x5D;
inline constexpr std::uint16_t kF1 = 0x70;  // F1..F12 are 0x70..0x7B
inline constexpr std::uint16_t kF12 = 0x7B;
inline constexpr std::uint16_t kNumLock = 0x90;
inline constexpr std::uint16_t kScroll = 0x91;
inline constexpr std::uint16_t kLeftShift = 0xA0;  // the left and right forms, to 0xA5
inline constexpr std::uint16_t kRightMenu = 0xA5;
inline constexpr std::uint16_t kOemPlus = 0xBB;  // the key of '=' and '+'
inline constexpr std::uint16_t kOemMinus = 0xBD;
}  // namespace virtual_key

class KeyRecordReader {
 public:
  // Appends the keys (or the break) that one record stands for.
  void take(const KeyRecord& record, std::vector<KeyEvent>& out);

 private:
  // The first half of a character beyond U+FFFF, waiting for its second.
  char16_t high_surrogate_ = 0;
};

}  // namespace vantrel::console
