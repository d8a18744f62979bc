#include "console/terminal_traits.h"

namespace vantrel::console {

namespace {

// The entry's key strings and the keys they stand for.
struct KeyName {
  const char* capability;
  Key key;
};
constexpr KeyName kKeyNames[] = {
    {"kich1", Key::scan(scan::kIns)},
    {"kdch1", Key::scan(scan::kDel)},
    {"khome", Key::scan(scan::kHome)},
    {"kend", Key::scan(scan::kEnd)},
    {"kpp", Key::scan(scan::kPgUp)},
    {"knp", Key::scan(scan::kPgDn)},
    {"kcuu1", Key::scan(scan::kUp)},
    {"kcud1", Key::scan(scan::kDown)},
    {"kcub1", Key::scan(scan::kLeft)},
    {"kcuf1", Key::scan(scan::kRight)},
    {"kf1", Key::scan(scan::kF1)},
    {"kf2", Key::scan(scan::kF1 + 1)},
    {"kf3", Key::scan(scan::kF1 + 2)},
    {"kf4", Key::scan(scan::kF1 + 3)},
    {"kf5", Key::scan(scan::kF1 + 4)},
    {"kf6", Key::scan(scan::kF1 + 5)},
    {"kf7", Key::scan(scan::kF1 + 6)},
    {"kf8", Key::scan(scan::kF1 + 7)},
    {"kf9", Key::scan(scan::kF1 + 8)},
    {"kf10", Key::scan(scan::kF10)},
    {"kf11", Key::scan(scan::kF11)},
    {"kf12", Key::scan(scan::kF12)},
    {"kcbt", Key::scan(scan::kShiftTab)},
    // The modified keys of the extended capabilities: 5 is Ctrl, 3 is Alt.
    {"kDC5", Key::scan(scan::kCtrlDel)},
    {"kIC5", Key::scan(scan::kCtrlIns)},
    {"kLFT5", Key::scan(scan::kCtrlLeft)},
    {"kRIT5", Key::scan(scan::kCtrlRight)},
    {"kUP5", Key::scan(scan::kCtrlUp)},
    {"kDN5", Key::scan(scan::kCtrlDown)},
    {"kHOM5", Key::scan(scan::kCtrlHome)},
    {"kEND5", Key::scan(scan::kCtrlEnd)},
    {"kPRV5", Key::scan(scan::kCtrlPgUp)},
    {"kNXT5", Key::scan(scan::kCtrlPgDn)},
    {"kDC3", Key::scan(scan::kAltDel)},
    {"kIC3", Key::scan(scan::kAltIns)},
    {"kLFT3", Key::scan(scan::kAltLeft)},
    {"kRIT3", Key::scan(scan::kAltRight)},
    {"kUP3", Key::scan(scan::kAltUp)},
    {"kDN3", Key::scan(scan::kAltDown)},
    {"kHOM3", Key::scan(scan::kAltHome)},
    {"kEND3", Key::scan(scan::kAltEnd)},
    {"kPRV3", Key::scan(scan::kAltPgUp)},
    {"kNXT3", Key::scan(scan::kAltPgDn)},
};

bool is_escape_sequence(std::string_view s) {
  return s.size() >= 3 && s[0] == '\x1b' && (s[1] == '[' || s[1] == 'O');
}

}  // namespace

std::string without_padding(std::string_view s) {
  std::string kept;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
      const std::size_t end = s.find('>', i + 2);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    kept += s[i];
  }
  return kept;
}

TerminalTraits terminal_traits(const std::optional<Terminfo>& entry, TerminalPlace place) {
  TerminalTraits traits;
  if (!entry) return traits;
  // tmux fills erased cells in the current background itself, whatever its
  // entries (tmux-256color, screen-256color) say; GNU screen does not by
  // default. With GNU screen inside tmux, or tmux inside it, the inner one is
  // unknown: blanks are then written.
  traits.back_color_erase = entry->flag("bce") || (place.inside_tmux && !place.inside_gnu_screen);
  traits.repeat_char = entry->string("rep").has_value();
  traits.keypad_on = without_padding(entry->string("smkx").value_or(""));
  traits.keypad_off = without_padding(entry->string("rmkx").value_or(""));
  // The Linux console sets its cursor its own way and knows no DCS string.
  traits.asks_cursor_shape = entry->string("Ss").has_value() && !place.linux_console;
  // rxvt-unicode's entry, say, names no cursor style: its cursor is left as
  // the user set it.
  traits.sets_cursor_shape = entry->string("Ss").has_value() || place.linux_console;
  traits.cursor_shape_reset = without_padding(entry->string("Se").value_or(""));
  for (const KeyName& name : kKeyNames) {
    const std::optional<std::string> sequence = entry->string(name.capability);
    // Only escape sequences: a key that sends a plain control byte (kbs,
    // or Ctrl+Tab as ESC Tab) is the decoder's own business.
    if (sequence && is_escape_sequence(*sequence))
      traits.keys.push_back(TerminalKey{without_padding(*sequence), name.key});
  }
  // Outside its keypad mode st sends for Delete and Insert the strings of
  // those functions themselves (dch1, smir: ESC [ P, ESC [ 4 h). ESC [ P is
  // the Linux console's Pause key, the stand-in for Ctrl+Break; elsewhere,
  // where no key of the entry claims them, they are Delete and Insert.
  if (!place.linux_console) {
    const auto unclaimed = [&](const std::string& s) {
      for (const TerminalKey& k : traits.keys)
        if (k.sequence == s) return false;
      return is_escape_sequence(s);
    };
    const std::string dch1 = without_padding(entry->string("dch1").value_or(""));
    const std::string smir = without_padding(entry->string("smir").value_or(""));
    if (unclaimed(dch1)) traits.keys.push_back(TerminalKey{dch1, Key::scan(scan::kDel)});
    if (unclaimed(smir)) traits.keys.push_back(TerminalKey{smir, Key::scan(scan::kIns)});
  }
  return traits;
}

}  // namespace vantrel::console
