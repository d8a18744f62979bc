// The terminal emulators the program is run in, behind one interface: start
// the program, send the emulator's own key events, read its screen back.
//
// tmux (and GNU screen in a tmux pane, which draws into the pane) give their
// grid of cells to a tmux client attached on a pty. The X terminals (xterm,
// rxvt-unicode, st, PuTTY's pterm, sakura, kitty, alacritty, mlterm,
// Konsole) run under Xvfb with keys from xdotool; they give no text back, so
// their characters and cursor are those of libvterm fed the bytes they
// received, and their colours and glyphs are read from a picture of the
// window against a calibration screen drawn in the same window.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/compat/cells.h"

namespace vantrel::compat {

enum class Key {
  kEnter, kLeft, kRight, kHome, kEnd, kBackspace, kDelete, kInsert,
  kCtrlLeft, kCtrlRight, kCtrlHome, kCtrlEnd, kEscape, kTab,
  kCtrlB, kCtrlE, kCtrlF, kCtrlH, kCtrlK, kCtrlN, kCtrlR, kCtrlU,
  kCtrlRightBracket, kCtrlBackslash,
};
// One typing step: literal text, or one key.
struct Step {
  std::string text;
  Key key = Key::kEnter;
  bool is_key = false;
};
inline Step text(std::string s) { return Step{std::move(s), Key::kEnter, false}; }
inline Step key(Key k) { return Step{"", k, true}; }

// Where a run keeps its files: see in_terminal.sh.
struct RunPaths {
  std::string run;      // the handshake files
  std::string work;     // the program's working directory
  std::string script;   // in_terminal.sh
  std::string program;  // the binary under test
};

// The cursor as the emulator itself shows it.
struct CursorLook {
  bool visible = false;
  std::string shape;  // "steady block", "blinking underline", ...; empty when not seen
  std::string how;    // how it was found
};

enum class Started { kYes, kNotInstalled, kFailed };

class Terminal {
 public:
  virtual ~Terminal() = default;
  // Starts in_terminal.sh in the emulator; why says what is missing or failed.
  virtual Started start(const RunPaths& paths, std::string& why) = 0;
  // Before start: the screens that will be compared, for an emulator read
  // from its pixels to draw each first and learn how it shows them.
  virtual void expect_screens(const std::vector<Grid>& /*screens*/) {}
  virtual void send(const Step& step) = 0;
  // The screen for driving the session (waiting for a prompt).
  virtual Grid read() = 0;
  // How what the emulator shows differs from want.
  virtual std::vector<Difference> differences(const Grid& want) = 0;
  virtual CursorLook cursor_look() = 0;
  // Whether what the emulator received before in_terminal.sh's mark is
  // there to be read.
  virtual bool has_mark(const std::string& /*mark*/) { return true; }
  // The bytes the emulator's keys sent, where they are known.
  virtual std::string key_bytes() { return ""; }
  // Ends the emulator and everything it started.
  virtual void stop() = 0;
};

// "tmux-tmux256color", "tmux-screen256color" (tmux with TERM=tmux-256color
// or screen-256color in its pane), "screen" (GNU screen with its own TERM,
// screen, in a tmux pane), "xterm", "urxvt", "st", "pterm", "sakura",
// "kitty", "alacritty", "mlterm", "konsole".
std::unique_ptr<Terminal> make_terminal(const std::string& name);

}  // namespace vantrel::compat
