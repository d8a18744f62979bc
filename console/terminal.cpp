#include "console/terminal.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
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

// tcsetattr that rides out interruptions.
bool set_settings(int fd, const termios& t) {
  while (tcsetattr(fd, TCSANOW, &t) != 0) {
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

bool get_settings(int fd, termios& t) {
  while (tcgetattr(fd, &t) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

}  // namespace

void Terminal::open() {
  stdin_tty_ = isatty(STDIN_FILENO) == 1;
  stdout_tty_ = isatty(STDOUT_FILENO) == 1;
  if (stdout_tty_) {
    screen_fd_ = open_without_blocking(STDOUT_FILENO);
    if (screen_fd_ < 0) screen_fd_ = STDOUT_FILENO;
  } else if (stdin_tty_) {
    screen_fd_ = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  }
}

void Terminal::enter_raw_mode() {
  if (raw_) return;
  if (stdin_tty_ && get_settings(STDIN_FILENO, input_saved_)) {
    erase_ = input_saved_.c_cc[VERASE];
    saved_input_ = set_settings(STDIN_FILENO, raw_settings(input_saved_));
  }
  // A screen on another terminal than standard input: raw as well, so that
  // keys typed there neither echo into the screen nor raise signals.
  if (screen_fd_ >= 0 && !(saved_input_ && same_device(screen_fd_, STDIN_FILENO)) &&
      get_settings(screen_fd_, screen_saved_)) {
    saved_screen_ = set_settings(screen_fd_, raw_settings(screen_saved_));
  }
  raw_ = true;
}

bool Terminal::leave_raw_mode(int drain_ms) {
  if (!raw_) return true;
  bool given_back = true;
  // Raw output has already been turned into bytes; what is still queued is
  // sent unchanged after the settings change, so waiting is a courtesy.
  if (saved_screen_) {
    drain(screen_fd_, drain_ms);
    given_back = set_settings(screen_fd_, screen_saved_) && given_back;
  }
  if (saved_input_) {
    if (!saved_screen_) drain(STDIN_FILENO, drain_ms);
    given_back = set_settings(STDIN_FILENO, input_saved_) && given_back;
  }
  saved_screen_ = saved_input_ = false;
  raw_ = false;
  return given_back;
}

void Terminal::restore_in_signal_handler() const noexcept {
  if (!raw_) return;
  if (saved_screen_) tcsetattr(screen_fd_, TCSANOW, &screen_saved_);
  if (saved_input_) tcsetattr(STDIN_FILENO, TCSANOW, &input_saved_);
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

namespace {

std::int64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

}  // namespace

bool writes_without_waiting(int fd) {
  struct stat st {};
  const int flags = fcntl(fd, F_GETFL);
  return (flags >= 0 && (flags & O_NONBLOCK) != 0) || (fstat(fd, &st) == 0 && S_ISREG(st.st_mode));
}

namespace {

// Waits until fd takes bytes: a write on a full terminal would sleep where
// no signal pipe is looked at. kDone: write now.
WriteEnd wait_for_room(int fd, int wake_fd, std::int64_t deadline) {
  pollfd fds[2] = {{fd, POLLOUT, 0}, {wake_fd, POLLIN, 0}};
  int left = -1;
  if (deadline >= 0) left = static_cast<int>(std::max<std::int64_t>(0, deadline - monotonic_ms()));
  const int ready = poll(fds, wake_fd >= 0 ? 2 : 1, left);
  if (ready < 0) return errno == EINTR ? WriteEnd::kWoken : WriteEnd::kRefused;
  if (ready == 0) return WriteEnd::kTimedOut;
  if (wake_fd >= 0 && fds[1].revents != 0) return WriteEnd::kWoken;
  if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0) return WriteEnd::kRefused;
  return WriteEnd::kDone;
}

}  // namespace

WriteEnd write_waiting(int fd, std::string_view& bytes, int wake_fd, int timeout_ms, Room room) {
  iovec piece{const_cast<char*>(bytes.data()), bytes.size()};
  std::span<iovec> pieces(&piece, 1);
  const WriteEnd end = write_waiting(fd, pieces, wake_fd, timeout_ms, room);
  bytes = pieces.empty()
              ? std::string_view()
              : std::string_view(static_cast<const char*>(piece.iov_base), piece.iov_len);
  return end;
}

WriteEnd write_waiting(int fd, std::span<iovec>& pieces, int wake_fd, int timeout_ms, Room room) {
  std::int64_t deadline = timeout_ms < 0 ? -1 : monotonic_ms() + timeout_ms;
  while (!pieces.empty() && pieces.front().iov_len == 0) pieces = pieces.subspan(1);
  bool room_found = room == Room::kFound;
  while (!pieces.empty()) {
    if (!room_found) {
      const WriteEnd wait = wait_for_room(fd, wake_fd, deadline);
      if (wait != WriteEnd::kDone) return wait;
    }
    room_found = false;
    const int count = static_cast<int>(std::min<std::size_t>(pieces.size(), IOV_MAX));
    ssize_t n = ::writev(fd, pieces.data(), count);
    if (n < 0) {
      if (errno == EINTR) return WriteEnd::kWoken;
      if (errno == EAGAIN) continue;
      return WriteEnd::kRefused;
    }
    // The limit is on a reader that takes nothing: a slow one is waited for.
    if (deadline >= 0 && n > 0) deadline = monotonic_ms() + timeout_ms;
    while (!pieces.empty() && static_cast<std::size_t>(n) >= pieces.front().iov_len) {
      n -= static_cast<ssize_t>(pieces.front().iov_len);
      pieces = pieces.subspan(1);
    }
    if (n > 0) {
      pieces.front().iov_base = static_cast<char*>(pieces.front().iov_base) + n;
      pieces.front().iov_len -= static_cast<std::size_t>(n);
    }
    while (!pieces.empty() && pieces.front().iov_len == 0) pieces = pieces.subspan(1);
  }
  return WriteEnd::kDone;
}

}  // namespace vantrel::console
