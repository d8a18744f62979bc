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

// The arrows: their capabilities, finals and Ctrl keys.
struct Arrow {
  const char* capability;
  char final;
  Key ctrl;
};
constexpr Arrow kArrows[] = {
    {"kcuu1", 'A', Key::scan(scan::kCtrlUp)},
    {"kcud1", 'B', Key::scan(scan::kCtrlDown)},
    {"kcuf1", 'C', Key::scan(scan::kCtrlRight)},
    {"kcub1", 'D', Key::scan(scan::kCtrlLeft)},
};

// Whether s sets DEC private mode 1, the application cursor mode (DECCKM):
// CSI ? and a list of modes with 1 among them, ended by h.
bool sets_application_cursor(std::string_view s) {
  constexpr std::string_view kIntroducer = "\x1b[?";
  for (std::size_t at = s.find(kIntroducer); at != std::string_view::npos;
       at = s.find(kIntroducer, at + 1)) {
    const std::size_t first = at + kIntroducer.size();
    const std::size_t end = s.find_first_not_of("0123456789;", first);
    if (end == std::string_view::npos || s[end] != 'h') continue;
    std::string_view modes = s.substr(first, end - first);
    while (true) {
      const std::size_t semi = modes.find(';');
      if (modes.substr(0, semi) == "1") return true;
      if (semi == std::string_view::npos) break;
      modes.remove_prefix(semi + 1);
    }
  }
  return false;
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
  const auto unclaimed = [&](const std::string& s) {
    for (const TerminalKey& k : traits.keys)
      if (k.sequence == s) return false;
    return is_escape_sequence(s);
  };
  // In the application cursor mode PuTTY sends its plain arrows in their
  // SS3 form and its Ctrl+arrows in the normal mode's form, ESC [ D for
  // Ctrl+Left (its Ctrl swaps the two modes). Where the keypad string
  // switches that mode on and the entry gives an arrow as its SS3 form, the
  // bare CSI form is therefore the Ctrl+arrow: xterm, VTE, tmux, screen and
  // st send ESC O D for Left in that mode and ESC [ 1 ; 5 D for Ctrl+Left,
  // never the bare form. Where the entry gives the CSI form (the Linux
  // console; rxvt-unicode, whose keypad string leaves the cursor mode
  // alone), that is the plain arrow.
  if (sets_application_cursor(traits.keypad_on)) {
    for (const Arrow& arrow : kArrows) {
      const std::string plain = without_padding(entry->string(arrow.capability).value_or(""));
      const std::string csi = std::string("\x1b[") + arrow.final;
      if (plain == std::string("\x1bO") + arrow.final && unclaimed(csi))
        traits.keys.push_back(TerminalKey{csi, arrow.ctrl});
    }
  }
  // Outside its keypad mode st sends for Delete and Insert the strings of
  // those functions themselves (dch1, smir: ESC [ P, ESC [ 4 h), and for
  // Ctrl+End the string that erases to the end of the screen (ed: ESC [ J).
  // ESC [ P is the Linux console's Pause key, the stand-in for Ctrl+Break;
  // elsewhere, where no key of the entry claims them, they are those keys.
  if (!place.linux_console) {
    const std::string dch1 = without_padding(entry->string("dch1").value_or(""));
    const std::string smir = without_padding(entry->string("smir").value_or(""));
    const std::string ed = without_padding(entry->string("ed").value_or(""));
    if (unclaimed(dch1)) traits.keys.push_back(TerminalKey{dch1, Key::scan(scan::kDel)});
    if (unclaimed(smir)) traits.keys.push_back(TerminalKey{smir, Key::scan(scan::kIns)});
    if (unclaimed(ed)) traits.keys.push_back(TerminalKey{ed, Key::scan(scan::kCtrlEnd)});
  }
  return traits;
}

}  // namespace vantrel::console
