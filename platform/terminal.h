// The user's terminal: which standard streams are terminals, raw mode and
// its undoing, the window size, and what the keyboard sends.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "console/key.h"
#include "platform/handle.h"
#include "platform/io.h"

namespace vantrel::platform {

struct WindowSize {
  int rows = 0;
  int cols = 0;
};

class Terminal {
 public:
  Terminal();
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Looks at the standard streams; opens the terminal for the screen when
  // only standard input is one.
  void open();

  bool stdin_is_tty() const { return stdin_tty_; }
  bool stdout_is_tty() const { return stdout_tty_; }
  // The stream the screen is drawn on, or kNoHandle when there is none.
  Handle screen() const { return screen_; }

  // Keys arrive at once, unechoed, with no special characters; output is not
  // translated. A break on the line is still the break.
  void enter_raw_mode();
  // Gives the terminal settings back as they were found, after what was
  // written has reached the terminal or it has taken nothing for drain_ms:
  // a terminal that reads nothing more still gets its settings back. False
  // when the terminal refused them.
  bool leave_raw_mode(int drain_ms = kDrainMs);
  static constexpr int kDrainMs = 1000;

  // The settings given back at once, with async-signal-safe calls only: for
  // the last-resort handler of a crash.
  void restore_in_signal_handler() const noexcept;

  // What the terminal's Backspace key sends.
  unsigned char erase_char() const { return erase_; }
  WindowSize window_size() const;

  // One read of the keyboard: the bytes a terminal sent, for the key
  // decoder, into `bytes`; keys that a console reports already decoded are
  // appended to `keys` instead.
  ReadResult read_keyboard(char* bytes, std::size_t capacity, std::vector<console::Key>& keys);
  // Drops what was typed and not yet read.
  void discard_typed();

 private:
  struct Saved;  // the host's own record of the settings found
  std::unique_ptr<Saved> saved_;
  bool stdin_tty_ = false;
  bool stdout_tty_ = false;
  Handle screen_ = kNoHandle;
  bool raw_ = false;
  unsigned char erase_ = 127;
};

}  // namespace vantrel::platform
