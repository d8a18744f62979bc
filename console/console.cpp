#include "console/console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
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
  decoder_ = KeyDecoder(KeyDecoder::Options{terminal_.erase_char(), true});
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
  screen_.clear();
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
  handle_wake();
  if (take_signal(SignalEvent::kBreak)) report_break();
}

void Console::handle_wake() {
  // Nobody is left to answer a report: close and go.
  if (take_signal(SignalEvent::kHangUp) || take_signal(SignalEvent::kTerminate)) app::end_program();
  if (take_signal(SignalEvent::kContinue)) {
    // The shell may have set the terminal back while the program was stopped.
    terminal_.leave_raw_mode();
    terminal_.enter_raw_mode();
    renderer_.invalidate();
  }
  if (take_signal(SignalEvent::kResize)) renderer_.invalidate();
}

Key Console::wait_for_key() {
  for (;;) {
    break_check();
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    if (fill_queue(true) == Fill::kEndOfInput) app::end_program();
  }
}

Console::Read Console::next_line_key(Key& key) {
  for (;;) {
    break_check();
    if (!keys_.empty()) {
      key = keys_.front();
      keys_.pop_front();
      return Read::kKey;
    }
    if (fill_queue(true) == Fill::kEndOfInput) return Read::kEndOfInput;
  }
}

Console::Fill Console::fill_queue(bool block) {
  if (!terminal_.stdin_is_tty()) {
    if (input_pos_ == input_.size()) {
      if (input_ended_) return Fill::kEndOfInput;
      // A program driving this one through pipes must see the prompt first.
      flush();
      input_.resize(kInputBlock);
      const ssize_t n = ::read(STDIN_FILENO, input_.data(), input_.size());
      if (n < 0 && errno == EINTR) {
        input_.clear();
        input_pos_ = 0;
        return Fill::kInterrupted;
      }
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

  std::vector<KeyEvent> events;
  bool drew = false;
  for (;;) {
    int timeout = decoder_.timeout_ms(now_ms());
    pollfd pfd{STDIN_FILENO, POLLIN, 0};
    // Keys typed ahead are all taken in before the screen is drawn once.
    if (poll(&pfd, 1, 0) == 0 && block && !drew) {
      flush();
      drew = true;
    }
    if (!block) timeout = 0;
    const int ready = poll(&pfd, 1, timeout);
    if (ready < 0) {
      if (errno == EINTR) return Fill::kInterrupted;
      app::end_program();
    }
    if (ready == 0) {
      decoder_.expire(now_ms(), events);
    } else {
      char buffer[4096];
      const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) return Fill::kInterrupted;
      if (n < 0 && errno == EAGAIN) continue;
      // The terminal is gone (its other side closed): like a hang-up.
      if (n <= 0) app::end_program();
      decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)), now_ms(), events);
    }
    for (const KeyEvent& event : events) {
      if (event.is_break)
        request_break();
      else
        keys_.push_back(event.key);
    }
    const bool got = !events.empty();
    events.clear();
    if (got || !block) return Fill::kGotInput;
  }
}

void Console::flush() {
  stream_flush();
  draw();
}

void Console::draw() {
  if (!has_screen()) return;
  const WindowSize size = terminal_.window_size();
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
  renderer_.render(screen_, screen_.take_bell(), screen_out_);
  if (!screen_out_.empty()) write_all(terminal_.screen_fd(), screen_out_);
  screen_out_.clear();
}

void Console::stream_put(std::string_view text, bool fit, bool line_end) {
  if (fit && static_cast<int>(text.size()) > kPendingWrap - stream_col_ && stream_col_ != 1) {
    stream_out_ += kLineEnd;
    stream_col_ = 1;
  }
  for (char c : text) {
    switch (c) {
      case '\n':
      case '\r':
        stream_out_ += kLineEnd;
        stream_col_ = 1;
        break;
      case '\t':
        stream_out_ += c;
        stream_col_ = ((stream_col_ - 1) / 8 + 1) * 8 + 1;
        break;
      case '\a':
        stream_out_ += c;
        break;
      default:
        stream_out_ += c;
        ++stream_col_;
        break;
    }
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
  screen_.set_full_screen_breaks(true);
}

void Console::discard_keys() {
  keys_.clear();
  if (terminal_.stdin_is_tty()) {
    tcflush(STDIN_FILENO, TCIFLUSH);
    decoder_ = KeyDecoder(KeyDecoder::Options{terminal_.erase_char(), true});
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

void Console::pause_ms(int ms) {
  flush();
  timespec left{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace vantrel::console
