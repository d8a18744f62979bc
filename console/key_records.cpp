#include "console/key_records.h"

#include <algorithm>
#include <optional>

#include "console/pc_keys.h"

namespace vantrel::console {

namespace {

using namespace pc_keys;

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEscKey = 27;
constexpr char16_t kDelChar = 0x7f;

constexpr KeyEvent kBreakEvent{.key = {}, .is_break = true};

Modifiers modifiers_of(std::uint32_t state) {
  return Modifiers{
      .shift = (state & key_state::kShift) != 0,
      .alt = (state & (key_state::kLeftAlt | key_state::kRightAlt)) != 0,
      .ctrl = (state & (key_state::kLeftCtrl | key_state::kRightCtrl)) != 0,
  };
}

bool is_modifier_key(std::uint16_t vk) {
  namespace vk_ = virtual_key;
  return vk == vk_::kShift || vk == vk_::kControl || vk == vk_::kMenu || vk == vk_::kCapital ||
         vk == vk_::kNumLock || vk == vk_::kScroll || vk == vk_::kLeftWin || vk == vk_::kRightWin ||
         vk == vk_::kApps || (vk >= vk_::kLeftShift && vk <= vk_::kRightMenu);
}

// The cursor and editing keys by their virtual-key code.
std::optional<ExtendedKey> editing_key(std::uint16_t vk) {
  switch (vk) {
    case virtual_key::kUp:
      return kUpKey;
    case virtual_key::kDown:
      return kDownKey;
    case virtual_key::kLeft:
      return kLeftKey;
    case virtual_key::kRight:
      return kRightKey;
    case virtual_key::kHome:
      return kHomeKey;
    case virtual_key::kEnd:
      return kEndKey;
    case virtual_key::kPrior:
      return kPgUpKey;
    case virtual_key::kNext:
      return kPgDnKey;
    case virtual_key::kInsert:
      return kInsKey;
    case virtual_key::kDelete:
      return kDelKey;
    default:
      return std::nullopt;
  }
}

// The ASCII character Alt was held with: the one the layout typed, else the
// one on the key (a console may leave the character out beside Alt).
char alt_ascii(const KeyRecord& record) {
  const char16_t c = record.character;
  if (c > 0x20 && c < kDelChar) return static_cast<char>(c);
  const std::uint16_t vk = record.virtual_key;
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return static_cast<char>(vk);
  if (vk == virtual_key::kOemMinus) return '-';
  if (vk == virtual_key::kOemPlus) return '=';
  return 0;
}

bool is_high_surrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool is_low_surrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

void KeyRecordReader::take(const KeyRecord& record, std::vector<KeyEvent>& out) {
  const std::uint16_t vk = record.virtual_key;
  // A character entered with Alt and the keypad's digits comes with the
  // release of Alt.
  const bool alt_entry = !record.key_down && vk == virtual_key::kMenu && record.character != 0;
  if (!record.key_down && !alt_entry) return;
  if (is_modifier_key(vk) && !alt_entry) return;

  const Modifiers mods = modifiers_of(record.modifiers);
  std::optional<KeyEvent> event;
  if (alt_entry) {
    // The character below.
  } else if (vk == virtual_key::kCancel || vk == virtual_key::kPause) {
    event = kBreakEvent;
  } else if (const std::optional<ExtendedKey> key = editing_key(vk)) {
    event = KeyEvent{pc_key(*key, mods)};
  } else if (vk >= virtual_key::kF1 && vk <= virtual_key::kF12) {
    event = KeyEvent{pc_key(function_key(vk - virtual_key::kF1 + 1), mods)};
  } else if (vk == virtual_key::kTab) {
    event = KeyEvent{mods.shift ? pc_key(kShiftTabKey, kNoModifiers) : Key::character(kTab)};
  } else if (vk == virtual_key::kEscape) {
    event = KeyEvent{Key::character(kEscKey)};
  } else if (vk == virtual_key::kBack) {
    event = KeyEvent{Key::character(kBackspace)};
  } else if (vk == virtual_key::kReturn) {
    // Ctrl+Enter types a line feed, as on a terminal.
    event = KeyEvent{Key::character(
        record.character != 0 ? static_cast<std::uint8_t>(record.character & 0x7f) : kEnter)};
  } else if (mods.ctrl && !mods.alt && (vk == virtual_key::kSpace || vk == virtual_key::k2)) {
    // A terminal sends NUL for Ctrl+Space and Ctrl+@.
    event = KeyEvent{Key::scan(scan::kCtrl2)};
  } else if (mods.alt && !mods.ctrl) {
    // Alt with a key that has no PC code gives nothing, as Esc and the
    // character do from a terminal.
    if (const std::optional<Key> key = alt_key(alt_ascii(record))) event = KeyEvent{*key};
    if (!event) return;
  }

  if (!event) {
    char32_t c = record.character;
    if (c == 0) return;  // a key that types nothing (a console's unknown key)
    if (is_high_surrogate(c)) {
      high_surrogate_ = record.character;
      return;
    }
    if (is_low_surrogate(c)) {
      if (high_surrogate_ == 0) return;
      c = 0x10000 + ((static_cast<char32_t>(high_surrogate_) - 0xD800) << 10) + (c - 0xDC00);
    }
    high_surrogate_ = 0;
    if (c == kDelChar) {
      event = KeyEvent{Key::character(kBackspace)};
    } else if (c < 0x80) {
      // ASCII, Ctrl with a letter among it: the control key of its byte.
      event = KeyEvent{Key::character(static_cast<std::uint8_t>(c))};
    } else if (const std::optional<Key> key = text_key(c)) {
      event = KeyEvent{*key};
    } else {
      return;
    }
  }
  const int count = std::max<int>(1, record.repeat_count);
  for (int i = 0; i < count; ++i) out.push_back(*event);
}

}  // namespace vantrel::console
