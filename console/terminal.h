// The host terminal: which standard streams are terminals, raw mode and its
// undoing, the window size, and writing bytes out whole.
#pragma once

#include <sys/uio.h>
#include <termios.h>

#include <span>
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
  // Gives the terminal settings back as they were found, after what was
  // written has reached the terminal or it has taken nothing for drain_ms:
  // a terminal that reads nothing more still gets its settings back. False
  // when the terminal refused them.
  bool leave_raw_mode(int drain_ms = kDrainMs);
  static constexpr int kDrainMs = 1000;

  // The settings given back at once, with nothing but tcsetattr: for the
  // last-resort handler of a crash.
  void restore_in_signal_handler() const noexcept;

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

enum class WriteEnd {
  kDone,      // every byte written
  kWoken,     // wake_fd became readable (a signal arrived) first
  kTimedOut,  // timeout_ms passed first
  kRefused,   // the descriptor refused the bytes: its reader is gone
};
// Writes bytes, taking what was written off their front, and waits for room
// in poll() beside wake_fd (the signal pipe; -1: none) so that a reader that
// stops reading never holds the program: a signal ends the wait. timeout_ms
// bounds each wait for room (-1: no limit): a slow reader is waited for, one
// that takes nothing is not.
// Whether a poll that looked at the signal pipe too has just found room on
// fd: then the first write needs no wait of its own.
enum class Room { kUnknown, kFound };
// Whether a write to fd never sleeps (a regular file, or a description
// opened without blocking): it needs no look for room before it. A write
// that finds none still waits as above.
bool writes_without_waiting(int fd);
WriteEnd write_waiting(int fd, std::string_view& bytes, int wake_fd, int timeout_ms,
                       Room room = Room::kUnknown);
// The same for pieces lying apart, sent in order with writev(2); `pieces`
// is left holding what was not sent.
WriteEnd write_waiting(int fd, std::span<iovec>& pieces, int wake_fd, int timeout_ms,
                       Room room = Room::kUnknown);

}  // namespace vantrel::console
