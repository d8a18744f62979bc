#include "console/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <string>

namespace vantrel::console {

namespace {

bool same_device(int a, int b) {
  struct stat sa {
  }, sb{};
  return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && sa.st_rdev == sb.st_rdev;
}

// Keys arrive at once, unechoed, with no special characters; output is not
// translated. BRKINT stays: a BREAK condition on a serial line becomes
// SIGINT, the stand-in for Ctrl+Break.
termios raw_settings(termios t) {
  t.c_iflag &= ~(IGNBRK | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  t.c_iflag |= BRKINT;
  t.c_oflag &= ~OPOST;
  t.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

}  // namespace

void Terminal::open() {
  stdin_tty_ = isatty(STDIN_FILENO) == 1;
  stdout_tty_ = isatty(STDOUT_FILENO) == 1;
  if (stdout_tty_) {
    screen_fd_ = STDOUT_FILENO;
  } else if (stdin_tty_) {
    screen_fd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  }
}

void Terminal::enter_raw_mode() {
  if (raw_) return;
  if (stdin_tty_ && tcgetattr(STDIN_FILENO, &input_saved_) == 0) {
    saved_input_ = true;
    erase_ = input_saved_.c_cc[VERASE];
    const termios raw = raw_settings(input_saved_);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  // A screen on another terminal than standard input: raw as well, so that
  // keys typed there neither echo into the screen nor raise signals.
  if (screen_fd_ >= 0 && !(saved_input_ && same_device(screen_fd_, STDIN_FILENO)) &&
      tcgetattr(screen_fd_, &screen_saved_) == 0) {
    saved_screen_ = true;
    const termios raw = raw_settings(screen_saved_);
    tcsetattr(screen_fd_, TCSANOW, &raw);
  }
  raw_ = true;
}

void Terminal::leave_raw_mode() {
  if (!raw_) return;
  if (saved_screen_) tcsetattr(screen_fd_, TCSADRAIN, &screen_saved_);
  if (saved_input_) tcsetattr(STDIN_FILENO, TCSADRAIN, &input_saved_);
  saved_screen_ = saved_input_ = false;
  raw_ = false;
}

WindowSize Terminal::window_size() const {
  winsize ws{};
  if (screen_fd_ >= 0 && ioctl(screen_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    return {ws.ws_row, ws.ws_col};
  return {25, 80};  // a terminal that cannot tell is taken to fit
}

bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* chosen = nullptr;
  for (const char* value : {lc_all, lc_ctype, lang})
    if (chosen == nullptr && value != nullptr && *value != '\0') chosen = value;
  if (chosen == nullptr) return true;
  std::string_view name(chosen);
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return true;
  std::string charset;
  for (char c : name.substr(dot + 1)) {
    if (c == '@') break;
    if (c == '-' || c == '_') continue;
    charset += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return charset == "utf8";
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // A descriptor left non-blocking by whoever started the program.
      if (errno == EAGAIN) {
        pollfd pfd{fd, POLLOUT, 0};
        if (poll(&pfd, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace vantrel::console
