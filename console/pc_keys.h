// The PC's codes for the cursor, editing and function keys and for Alt with
// a character, with the modifiers held: what a terminal's sequences and a
// console's key records both come to.
#pragma once

#include <cstdint>
#include <optional>

#include "console/key.h"

namespace vantrel::console::pc_keys {

constexpr std::uint8_t kNoCode = 0;

// A cursor, editing or function key with its PC scan codes; kNoCode where
// the PC keyboard has no code for the combination.
struct ExtendedKey {
  std::uint8_t plain;
  std::uint8_t shift = kNoCode;
  std::uint8_t ctrl = kNoCode;
  std::uint8_t alt = kNoCode;
};

constexpr ExtendedKey kUpKey{scan::kUp, kNoCode, scan::kCtrlUp, scan::kAltUp};
constexpr ExtendedKey kDownKey{scan::kDown, kNoCode, scan::kCtrlDown, scan::kAltDown};
constexpr ExtendedKey kLeftKey{scan::kLeft, kNoCode, scan::kCtrlLeft, scan::kAltLeft};
constexpr ExtendedKey kRightKey{scan::kRight, kNoCode, scan::kCtrlRight, scan::kAltRight};
constexpr ExtendedKey kHomeKey{scan::kHome, kNoCode, scan::kCtrlHome, scan::kAltHome};
constexpr ExtendedKey kEndKey{scan::kEnd, kNoCode, scan::kCtrlEnd, scan::kAltEnd};
constexpr ExtendedKey kPgUpKey{scan::kPgUp, kNoCode, scan::kCtrlPgUp, scan::kAltPgUp};
constexpr ExtendedKey kPgDnKey{scan::kPgDn, kNoCode, scan::kCtrlPgDn, scan::kAltPgDn};
constexpr ExtendedKey kInsKey{scan::kIns, kNoCode, scan::kCtrlIns, scan::kAltIns};
constexpr ExtendedKey kDelKey{scan::kDel, kNoCode, scan::kCtrlDel, scan::kAltDel};
constexpr ExtendedKey kShiftTabKey{scan::kShiftTab};

// F1 to F12.
constexpr ExtendedKey function_key(int n) {
  if (n == 11) return {scan::kF11, scan::kShiftF11, scan::kCtrlF11, scan::kAltF11};
  if (n == 12) return {scan::kF12, scan::kShiftF12, scan::kCtrlF12, scan::kAltF12};
  const auto offset = static_cast<std::uint8_t>(n - 1);
  return {static_cast<std::uint8_t>(scan::kF1 + offset),
          static_cast<std::uint8_t>(scan::kShiftF1 + offset),
          static_cast<std::uint8_t>(scan::kCtrlF1 + offset),
          static_cast<std::uint8_t>(scan::kAltF1 + offset)};
}

struct Modifiers {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
};

constexpr Modifiers operator|(Modifiers a, Modifiers b) {
  return {a.shift || b.shift, a.alt || b.alt, a.ctrl || b.ctrl};
}

constexpr Modifiers kNoModifiers{};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kAlt{.alt = true};
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kCtrlShift{.shift = true, .ctrl = true};

// The xterm modifier parameter: 1 plus a bit set of Shift 1, Alt 2, Ctrl 4,
// Meta 8. Meta is taken as Alt; higher bits (lock keys) are ignored.
constexpr Modifiers xterm_modifiers(int param) {
  if (param <= 1) return kNoModifiers;
  const int bits = param - 1;
  return {.shift = (bits & 1) != 0, .alt = (bits & (2 | 8)) != 0, .ctrl = (bits & 4) != 0};
}

// The PC has codes for few combinations: Ctrl wins over Alt over Shift, and
// a combination without a code gives the plain key.
// The PC has codes for few combinations: Ctrl wins over Alt over Shift, and
// a combination without a code gives the plain key.
constexpr Key pc_key(const ExtendedKey& key, Modifiers mods) {
  std::uint8_t code = key.plain;
  if (mods.ctrl && key.ctrl != kNoCode) {
    code = key.ctrl;
  } else if (mods.alt && key.alt != kNoCode) {
    code = key.alt;
  } else if (mods.shift && key.shift != kNoCode) {
    code = key.shift;
  }
  return Key::scan(code);
}

// Alt with a printable character: a letter, a digit, minus or equals; the
// PC has no code for Alt with anything else.
constexpr std::optional<Key> alt_key(char c) {
  if (const std::uint8_t letter = alt_letter_scan(c); letter != kNoCode) return Key::scan(letter);
  // The digit row runs 1 to 9, then 0.
  if (c >= '1' && c <= '9') return Key::scan(static_cast<std::uint8_t>(scan::kAlt1 + (c - '1')));
  if (c == '0') return Key::scan(static_cast<std::uint8_t>(scan::kAlt1 + 9));
  if (c == '-') return Key::scan(scan::kAltMinus);
  if (c == '=') return Key::scan(scan::kAltEquals);
  return std::nullopt;
}

}  // namespace vantrel::console::pc_keys
