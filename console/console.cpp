#include "console/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/end_of_program.h"
#include "console/failure_report.h"
#include "console/signals.h"

namespace vantrel::console {

namespace {

constexpr std::size_t kInputBlock = 64 * 1024;
constexpr std::size_t kStreamFlushAt = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

std::int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void give_back_console() {
  console().give_back();
}

bool is_stream_function(char c) {
  return c == '\n' || c == '\r' || c == '\t' || c == '\a';
}

// The length of the run of text before its first line break, tab or bell.
// Those are all below 14, so eight bytes at a time are passed over while
// none of them is below 14.
std::size_t plain_span(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (((word - 14 * kOnes) & ~word & kHighs) != 0) break;
  }
  while (i < text.size() && !is_stream_function(text[i])) ++i;
  return i;
}

}  // namespace

Console& console() {
  static Console instance;
  return instance;
}

void Console::start() {
  if (started_) return;
  started_ = true;
  terminal_.open();
  install_signal_handlers();
  terminal_.enter_raw_mode();
  utf8_ = locale_is_utf8(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
  decoder_ = fresh_decoder();
  renderer_.set_utf8(utf8_);
  const char* term = std::getenv("TERM");
  renderer_.set_linux_console(term != nullptr && std::string_view(term) == "linux");
  size_ = terminal_.window_size();
  app::register_give_back(give_back_console);
}

void Console::give_back() {
  stream_flush();
  if (has_screen()) {
    draw();
    screen_out_.clear();
    if (too_small_)
      screen_out_ = "\x1b[0m\x1b[?25h\r\n";
    else
      renderer_.restore(screen_, screen_out_);
    write_all(terminal_.screen_fd(), screen_out_);
    screen_out_.clear();
  }
  terminal_.leave_raw_mode();
}

void Console::set_color(int fg, int bg) {
  if (!screen_.set_color(fg, bg)) report_failure(Failure::kIllegalFunctionCall);
}

void Console::clear_screen() {
  // Without a terminal nobody sees the model; a clear then has no effect.
  if (has_screen()) screen_.clear();
}

void Console::move_cursor(int row, int col) {
  if (!screen_.move_to(row, col)) report_failure(Failure::kIllegalFunctionCall);
}

void Console::print(std::string_view text, bool line_end, bool fit) {
  if (!terminal_.stdout_is_tty()) {
    stream_put(text, fit, line_end);
    return;
  }
  if (fit) {
    screen_.print(text, line_end);
    return;
  }
  for (char c : text) screen_.put_byte(static_cast<std::uint8_t>(c));
  if (line_end) screen_.line_break();
}

void Console::function_keys_off() {
  screen_.set_function_keys(false);
}

void Console::begin_step(int line) {
  line_ = line;
  break_check();
}

void Console::break_check() {
  // The keyboard side: keys typed at any time are taken in, so that the
  // terminal's break key is seen at every step. While keys wait in the queue
  // the terminal was read a moment ago; it is read again once they are done.
  if (terminal_.stdin_is_tty() && keys_.empty()) fill_queue(false);
  handle_wake();
}

void Console::handle_wake() {
  if (!take_any_signal()) return;
  // Nobody is left to answer a report: close and go.
  if (take_signal(SignalEvent::kHangUp) || take_signal(SignalEvent::kTerminate)) app::end_program();
  if (take_signal(SignalEvent::kStop)) {
    // A shell must not get its terminal back raw, with the cursor hidden.
    give_back();
    raise(SIGSTOP);
    take_signal(SignalEvent::kContinue);
    terminal_.enter_raw_mode();
    renderer_.invalidate();
  }
  if (take_signal(SignalEvent::kContinue)) {
    // The shell may have set the terminal back while the program was stopped.
    terminal_.leave_raw_mode();
    terminal_.enter_raw_mode();
    renderer_.invalidate();
  }
  if (take_signal(SignalEvent::kResize)) {
    size_ = terminal_.window_size();
    renderer_.invalidate();
  }
  if (take_signal(SignalEvent::kBreak)) report_break();
}

Key Console::wait_for_key() {
  Key key;
  if (next_line_key(key) == Read::kEndOfInput) app::end_program();
  return key;
}

Console::Read Console::next_line_key(Key& key) {
  for (;;) {
    // The wait below takes in keys and break keys itself; here only what
    // signals asked for.
    handle_wake();
    if (!keys_.empty()) {
      key = keys_.front();
      keys_.pop_front();
      return Read::kKey;
    }
    if (fill_queue(true) == Fill::kEndOfInput) return Read::kEndOfInput;
  }
}

Console::Wake Console::wait_readable(int fd, int timeout_ms) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}};
  const int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
  if (ready < 0) return errno == EINTR ? Wake::kSignal : Wake::kError;
  if (ready == 0) return Wake::kTimeout;
  if (fds[1].fd >= 0 && fds[1].revents != 0) {
    drain_signal_wake();
    return Wake::kSignal;
  }
  return Wake::kReady;  // a hang-up or an error too: the read tells which
}

Console::Fill Console::fill_queue(bool block) {
  if (!terminal_.stdin_is_tty()) {
    if (input_pos_ == input_.size()) {
      if (input_ended_) return Fill::kEndOfInput;
      // A program driving this one through pipes must see the prompt first.
      flush();
      input_.resize(kInputBlock);
      ssize_t n = -1;
      for (;;) {
        if (wait_readable(STDIN_FILENO, -1) == Wake::kSignal) {
          input_.clear();
          input_pos_ = 0;
          return Fill::kInterrupted;
        }
        n = ::read(STDIN_FILENO, input_.data(), input_.size());
        if (n >= 0 || (errno != EINTR && errno != EAGAIN)) break;
      }
      // An input that cannot be read any more has come to its end.
      input_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      input_pos_ = 0;
      if (n <= 0) {
        input_ended_ = true;
        return Fill::kEndOfInput;
      }
    }
    keys_.push_back(Key::character(static_cast<std::uint8_t>(input_[input_pos_++])));
    return Fill::kGotInput;
  }

  bool drew = false;
  for (;;) {
    Wake wake = wait_readable(STDIN_FILENO, 0);
    if (wake == Wake::kTimeout && block) {
      // Keys typed ahead are all taken in before the screen is drawn once.
      if (!drew) {
        flush();
        drew = true;
      }
      wake = wait_readable(STDIN_FILENO, decoder_.timeout_ms(now_ms()));
    }
    switch (wake) {
      case Wake::kSignal:
        return Fill::kInterrupted;
      case Wake::kError:
        app::end_program();
      case Wake::kTimeout:
        decoder_.expire(now_ms(), events_);
        break;
      case Wake::kReady: {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) return Fill::kInterrupted;
        if (n < 0 && errno == EAGAIN) continue;
        // The terminal is gone (its other side closed): like a hang-up.
        if (n <= 0) app::end_program();
        decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), now_ms(), events_);
        break;
      }
    }
    for (const KeyEvent& event : events_) {
      if (event.is_break)
        request_break();
      else
        keys_.push_back(event.key);
    }
    const bool got = !events_.empty();
    events_.clear();
    if (got || !block) return Fill::kGotInput;
  }
}

void Console::flush() {
  stream_flush();
  draw();
}

void Console::draw() {
  if (!has_screen()) return;
  const WindowSize size = size_;
  if (size.rows < kRows || size.cols < kCols) {
    if (!too_small_) {
      too_small_ = true;
      std::string notice = "Vantrel needs a window of at least 80x25; please make this one larger.";
      if (static_cast<int>(notice.size()) > size.cols)
        notice.resize(static_cast<std::size_t>(size.cols));
      write_all(terminal_.screen_fd(), "\x1b[0m\x1b[?25l\x1b[H\x1b[2J" + notice);
    }
    renderer_.invalidate();
    return;
  }
  too_small_ = false;
  renderer_.set_terminal_rows(size.rows);
  renderer_.render(screen_, screen_.take_bell(), screen_out_);
  if (!screen_out_.empty() && !write_all(terminal_.screen_fd(), screen_out_)) {
    // The terminal took no more: it is gone, or shows something unknown.
    renderer_.invalidate();
    note_hang_up();
  }
  screen_out_.clear();
}

void Console::stream_put(std::string_view text, bool fit, bool line_end) {
  if (fit && !text.empty() && static_cast<int>(text.size()) > kPendingWrap - stream_col_ &&
      stream_col_ != 1) {
    stream_out_ += kLineEnd;
    stream_col_ = 1;
  }
  // Plain characters go out in spans; only the few screen functions that
  // move the stream's column are looked at one by one.
  while (!text.empty()) {
    const std::size_t span = plain_span(text);
    stream_out_.append(text.data(), span);
    stream_col_ += static_cast<int>(span);
    if (span == text.size()) break;
    const char c = text[span];
    if (c == '\n' || c == '\r') {
      stream_out_ += kLineEnd;
      stream_col_ = 1;
    } else {
      stream_out_ += c;
      if (c == '\t') stream_col_ = ((stream_col_ - 1) / 8 + 1) * 8 + 1;
    }
    text.remove_prefix(span + 1);
  }
  if (line_end) {
    stream_out_ += kLineEnd;
    stream_col_ = 1;
  }
  if (stream_out_.size() >= kStreamFlushAt) stream_flush();
}

void Console::stream_flush() {
  if (stream_out_.empty()) return;
  // A reader that went away loses the text; the script file is what matters.
  write_all(STDOUT_FILENO, stream_out_);
  stream_out_.clear();
}

void Console::set_report_mode() {
  screen_.set_report_mode(true);
}

void Console::discard_keys() {
  keys_.clear();
  if (terminal_.stdin_is_tty()) {
    tcflush(STDIN_FILENO, TCIFLUSH);
    decoder_ = fresh_decoder();
  }
}

void Console::wait_for_report_key() {
  screen_.set_cursor_shape(CursorShape::kHidden);
  for (;;) {
    // Ctrl+Break does not end this wait.
    take_signal(SignalEvent::kBreak);
    handle_wake();
    if (!keys_.empty()) {
      keys_.clear();
      return;
    }
    if (fill_queue(true) == Fill::kEndOfInput) return;
  }
}

void Console::reset_for_next_run() {
  keys_.clear();
  events_.clear();
  decoder_ = fresh_decoder();
  input_.clear();
  input_pos_ = 0;
  input_ended_ = false;
  stream_out_.clear();
  stream_col_ = 1;
  screen_out_.clear();
  screen_ = TextScreen();
  renderer_.invalidate();
  too_small_ = false;
  line_ = 0;
}

void Console::pause_ms(int ms) {
  flush();
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace vantrel::console
