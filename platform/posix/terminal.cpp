#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace vantrel::platform {

struct Terminal::Saved {
  bool input = false;
  bool screen = false;
  termios input_settings{};
  termios screen_settings{};
};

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

// tcsetattr that rides out interruptions.
bool set_settings(int fd, const termios& t) {
  while (tcsetattr(fd, TCSANOW, &t) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool get_settings(int fd, termios& t) {
  while (tcgetattr(fd, &t) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Waits until the terminal has sent what was written to it, for at most
// limit_ms. tcdrain() could wait for ever on a terminal nobody reads.
void drain(int fd, int limit_ms) {
  constexpr int kStepMs = 5;
  int last = -1;
  // A slow line that still takes bytes is waited for; one that has taken
  // none for limit_ms is not.
  for (int idle = 0;; idle += kStepMs) {
    int queued = 0;
    if (ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return;
    if (queued != last) idle = 0;
    last = queued;
    if (idle >= limit_ms) return;
    const timespec step{0, kStepMs * 1000000L};
    nanosleep(&step, nullptr);
  }
}

// A description of its own for a terminal, opened without blocking, so that
// a write never sleeps where no signal pipe is looked at; the shell's own
// description of the terminal stays as it was. -1 when it cannot be opened.
int open_without_blocking(int fd) {
  const char* name = ttyname(fd);
  if (name == nullptr) return -1;
  return ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace

Terminal::Terminal() : saved_(std::make_unique<Saved>()) {}
Terminal::~Terminal() = default;

void Terminal::open() {
  stdin_tty_ = isatty(STDIN_FILENO) == 1;
  stdout_tty_ = isatty(STDOUT_FILENO) == 1;
  if (stdout_tty_) {
    screen_ = open_without_blocking(STDOUT_FILENO);
    if (screen_ < 0) screen_ = STDOUT_FILENO;
  } else if (stdin_tty_) {
    screen_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  }
}

void Terminal::enter_raw_mode() {
  if (raw_) return;
  Saved& s = *saved_;
  const int screen = static_cast<int>(screen_);
  if (stdin_tty_ && get_settings(STDIN_FILENO, s.input_settings)) {
    erase_ = s.input_settings.c_cc[VERASE];
    s.input = set_settings(STDIN_FILENO, raw_settings(s.input_settings));
  }
  // A screen on another terminal than standard input: raw as well, so that
  // keys typed there neither echo into the screen nor raise signals.
  if (screen >= 0 && !(s.input && same_device(screen, STDIN_FILENO)) &&
      get_settings(screen, s.screen_settings)) {
    s.screen = set_settings(screen, raw_settings(s.screen_settings));
  }
  raw_ = true;
}

bool Terminal::leave_raw_mode(int drain_ms) {
  if (!raw_) return true;
  Saved& s = *saved_;
  const int screen = static_cast<int>(screen_);
  bool given_back = true;
  // Raw output has already been turned into bytes; what is still queued is
  // sent unchanged after the settings change, so waiting is a courtesy.
  if (s.screen) {
    drain(screen, drain_ms);
    given_back = set_settings(screen, s.screen_settings) && given_back;
  }
  if (s.input) {
    if (!s.screen) drain(STDIN_FILENO, drain_ms);
    given_back = set_settings(STDIN_FILENO, s.input_settings) && given_back;
  }
  s.screen = s.input = false;
  raw_ = false;
  return given_back;
}

void Terminal::restore_in_signal_handler() const noexcept {
  if (!raw_) return;
  const Saved& s = *saved_;
  if (s.screen) tcsetattr(static_cast<int>(screen_), TCSANOW, &s.screen_settings);
  if (s.input) tcsetattr(STDIN_FILENO, TCSANOW, &s.input_settings);
}

WindowSize Terminal::window_size() const {
  winsize ws{};
  if (screen_ >= 0 && ioctl(static_cast<int>(screen_), TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 &&
      ws.ws_col > 0)
    return {ws.ws_row, ws.ws_col};
  return {25, 80};  // a terminal that cannot tell is taken to fit
}

ReadResult Terminal::read_keyboard(char* bytes, std::size_t capacity, std::vector<console::Key>&) {
  // A terminal sends bytes; the decoder makes the keys.
  return read_some(STDIN_FILENO, bytes, capacity);
}

void Terminal::discard_typed() {
  if (stdin_tty_) tcflush(STDIN_FILENO, TCIFLUSH);
}

}  // namespace vantrel::platform
