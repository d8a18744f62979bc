// What the program takes from the terminal's own description (its terminfo
// entry): whether erases fill in the current background, the key strings of
// its editing and function keys, the keypad mode that makes the keys send
// those strings, and whether its cursor shape can be asked for. Pure: the
// entry and the environment's facts go in, the traits come out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/key_decoder.h"
#include "console/terminfo.h"

namespace vantrel::console {

struct TerminalTraits {
  // Erases (clear, erase line, a scrolled-in row) fill in the current
  // background; without it blanks are written as blanks.
  bool back_color_erase = true;
  // CSI n b repeats the last glyph.
  bool repeat_char = false;
  // The keypad mode in which the keys send the entry's key strings (smkx),
  // and the mode given back at the end (rmkx).
  std::string keypad_on;
  std::string keypad_off;
  // The terminal sets the cursor shape with DECSCUSR (Ss), so it may be
  // asked for the one it shows (DECRQSS); a terminal that does not know the
  // question ignores it.
  bool asks_cursor_shape = false;
  // The terminal sets the cursor's shape at all (Ss, or the Linux console's
  // own sequence), and the string that sets its default back (Se).
  bool sets_cursor_shape = true;
  std::string cursor_shape_reset;
  // The entry's key strings, and the sequences that follow from them: in
  // the application cursor mode that keypad_on switches on, the bare CSI
  // arrows where the entry's arrows are SS3 forms (PuTTY's Ctrl+arrows),
  // and st's strings outside its keypad mode.
  std::vector<TerminalKey> keys;
};

struct TerminalPlace {
  bool inside_tmux = false;        // $TMUX is set
  bool inside_gnu_screen = false;  // $STY is set
  bool linux_console = false;      // TERM=linux
};

// With no entry, what the program did before it read entries: an
// xterm-like terminal that erases in the current background.
TerminalTraits terminal_traits(const std::optional<Terminfo>& entry, TerminalPlace place);

// A terminfo string without its padding ($<5>, $<2*/>), which no terminal
// of today needs.
std::string without_padding(std::string_view s);

}  // namespace vantrel::console
