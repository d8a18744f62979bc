// The host terminal: which standard streams are terminals, raw mode and its
// undoing, the window size, and writing bytes out whole.
#pragma once

#include <termios.h>

#include <string_view>

namespace vantrel::console {

struct WindowSize {
  int rows = 0;
  int cols = 0;
};

class Terminal {
 public:
  // Looks at the standard streams; opens the controlling terminal for the
  // screen when only standard input is one.
  void open();

  bool stdin_is_tty() const { return stdin_tty_; }
  bool stdout_is_tty() const { return stdout_tty_; }
  // The descriptor the screen is drawn on, or -1 when there is no screen.
  int screen_fd() const { return screen_fd_; }

  // Keys arrive at once, unechoed, with no special characters; output is not
  // translated. A BREAK on the line still raises SIGINT.
  void enter_raw_mode();
  // Gives the terminal settings back as they were found.
  void leave_raw_mode();

  // The terminal's erase character (what its Backspace key sends).
  unsigned char erase_char() const { return erase_; }
  WindowSize window_size() const;

 private:
  bool stdin_tty_ = false;
  bool stdout_tty_ = false;
  int screen_fd_ = -1;
  bool raw_ = false;
  bool saved_input_ = false;
  bool saved_screen_ = false;
  termios input_saved_{};
  termios screen_saved_{};
  unsigned char erase_ = 127;
};

// Whether the locale (LC_ALL, else LC_CTYPE, else LANG) lets the terminal
// show UTF-8: yes unless it names another character set. The C locale names
// none, and terminals today speak UTF-8.
bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

// Writes all bytes, riding out interruptions and partial writes; false when
// the descriptor refuses them.
bool write_all(int fd, std::string_view bytes);

}  // namespace vantrel::console
