#include "console/host_console.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "console/terminfo.h"
#include "platform/files.h"
#include "platform/io.h"
#include "platform/screen.h"
#include "platform/signals.h"

namespace vantrel::console {

namespace {

using platform::ReadEnd;
using platform::SignalEvent;
using platform::Wake;

constexpr std::size_t kInputBlock = 64 * 1024;
// How long the last bytes may take to reach a terminal that reads slowly or
// not at all; after a termination signal nobody waits for them.
constexpr int kGiveBackMs = 1000;
constexpr int kGiveBackAfterSignalMs = 200;
constexpr std::string_view kShowCursor = "\x1b[0m\x1b[?25h";
// How long the end waits for the terminal's answers to the start's questions
// (they have come long before, unless the run was very short).
constexpr int kAnswerWaitMs = 100;

std::int64_t now_ms() {
  return platform::monotonic_ms();
}

}  // namespace

void HostConsole::start() {
  if (out_ != nullptr) return;
  terminal_.open();
  platform::install_signal_handlers();
  terminal_.enter_raw_mode();
  const char* lc_all = std::getenv("LC_ALL");
  const char* lc_ctype = std::getenv("LC_CTYPE");
  const char* lang = std::getenv("LANG");
  utf8_ = locale_is_utf8(lc_all, lc_ctype, lang);
  if (!utf8_) input_charset_ = InputCharset::open(locale_codeset(lc_all, lc_ctype, lang));
  if (terminal_.screen() != platform::kNoHandle) {
    const char* term = std::getenv("TERM");
    const bool linux_console = term != nullptr && std::string_view(term) == "linux";
    std::optional<Terminfo> entry;
    if (term != nullptr && platform::screen_uses_escape_sequences())
      entry = load_terminfo(term, terminfo_environment());
    const char* tmux = std::getenv("TMUX");
    const char* gnu_screen = std::getenv("STY");
    const TerminalTraits traits = terminal_traits(
        entry, TerminalPlace{.inside_tmux = tmux != nullptr && *tmux != '\0',
                             .inside_gnu_screen = gnu_screen != nullptr && *gnu_screen != '\0',
                             .linux_console = linux_console});
    terminal_keys_ = traits.keys;
    screen_out_ = platform::open_screen(
        terminal_.screen(), platform::ScreenSetup{utf8_, linux_console, terminal_.window_size()},
        traits);
  }
  if (terminal_.stdout_is_tty()) {
    out_ = screen_out_.get();
  } else {
    stream_out_.emplace(platform::standard_output(), screen_out_.get());
    out_ = &*stream_out_;
  }
  decoder_ = fresh_decoder();
  input_.reserve(kInputBlock);
}

void HostConsole::give_back(bool send_pending) {
  const int limit = send_pending ? kGiveBackMs : kGiveBackAfterSignalMs;
  if (send_pending) await_answers(kAnswerWaitMs);
  if (out_ != nullptr) out_->give_back(send_pending, limit);
  if (!terminal_.leave_raw_mode(limit)) {
    constexpr std::string_view kNotGivenBack =
        "vantrel: the terminal refused its settings back; 'stty sane' restores them\n";
    platform::write_all(platform::standard_error(), kNotGivenBack);
  }
  // An answer that is still on its way would be typed into the shell.
  if (screen_out_ && screen_out_->awaits_answer()) terminal_.discard_typed();
}

void HostConsole::write_in_emergency(std::string_view text) noexcept {
  const platform::Handle out =
      terminal_.stdout_is_tty() && terminal_.screen() != platform::kNoHandle
          ? terminal_.screen()
          : platform::standard_output();
  platform::write_waiting(out, text, platform::WakeOn::kNothing, kGiveBackAfterSignalMs);
}

void HostConsole::give_back_in_signal_handler() const noexcept {
  // The settings first: the write below may find no room.
  terminal_.restore_in_signal_handler();
  if (terminal_.screen() != platform::kNoHandle && platform::screen_uses_escape_sequences())
    platform::write_some(terminal_.screen(), kShowCursor);
}

void HostConsole::set_color(int fg, int bg) {
  if (!out_->set_color(fg, bg))
    throw ProgramEnd{EndReason::kFailure, Failure::kIllegalFunctionCall, line_};
}

void HostConsole::clear_screen() {
  out_->clear_screen();
}

void HostConsole::move_cursor(int row, int col) {
  if (!out_->move_cursor(row, col))
    throw ProgramEnd{EndReason::kFailure, Failure::kIllegalFunctionCall, line_};
}

void HostConsole::print(std::string_view text, bool line_end, bool fit) {
  out_->print(text, line_end, fit);
  if (out_->should_send()) flush();
}

void HostConsole::print_prompt(std::string_view prompt) {
  out_->print_prompt(prompt);
  if (out_->should_send()) flush();
}

void HostConsole::print_rows(const FixedRows& rows) {
  out_->print_rows(rows);
  if (out_->should_send()) flush();
}

void HostConsole::function_keys_off() {
  out_->function_keys_off();
}

void HostConsole::begin_step(int line) {
  line_ = line;
  break_check();
}

void HostConsole::break_check() {
  // The keyboard side: keys typed at any time are taken in, so that the
  // terminal's break key is seen at every step. While keys wait in the queue
  // the terminal was read a moment ago; it is read again once they are done.
  if (terminal_.stdin_is_tty() && keys_.empty()) fill_queue(false);
  handle_wake();
}

void HostConsole::end_by(EndReason reason) {
  if (!ending_) throw ProgramEnd{reason, std::nullopt, line_};
  nobody_ = true;
}

void HostConsole::handle_wake(bool breaks) {
  using platform::take_signal;
  if (!platform::take_any_signal()) return;
  // Nobody is left to answer a report: close and go.
  if (take_signal(SignalEvent::kHangUp)) end_by(EndReason::kHangUp);
  if (take_signal(SignalEvent::kTerminate)) end_by(EndReason::kTerminate);
  if (take_signal(SignalEvent::kStop)) {
    // A shell must not get its terminal back raw, with the cursor hidden.
    give_back(true);
    platform::stop_self();
    take_signal(SignalEvent::kContinue);
    terminal_.enter_raw_mode();
    out_->invalidate();
  }
  if (take_signal(SignalEvent::kContinue)) {
    // The shell may have set the terminal back while the program was stopped.
    terminal_.leave_raw_mode();
    terminal_.enter_raw_mode();
    out_->invalidate();
  }
  if (take_signal(SignalEvent::kResize) && screen_out_)
    screen_out_->set_window(terminal_.window_size());
  // A report's wait ignores Ctrl+Break.
  if (breaks && take_signal(SignalEvent::kBreak) && !ending_)
    throw ProgramEnd{EndReason::kBreak, std::nullopt, line_};
}

bool HostConsole::take_break_key() {
  constexpr std::uint8_t kCtrlC = 3;
  const auto found = std::find_if(keys_.begin(), keys_.end(), [](const Key& key) {
    return !key.extended && !key.is_glyph && key.code == kCtrlC;
  });
  if (found == keys_.end()) return false;
  keys_.erase(keys_.begin(), found + 1);
  return true;
}

Key HostConsole::wait_for_key() {
  Key key;
  if (next_line_key(key) == Read::kEndOfInput)
    throw ProgramEnd{EndReason::kEndOfInput, std::nullopt, line_};
  return key;
}

Console::Read HostConsole::next_line_key(Key& key) {
  for (;;) {
    // The wait below takes in keys and break keys itself; here only what
    // signals asked for.
    handle_wake();
    if (!keys_.empty()) {
      key = keys_.front();
      keys_.pop_front();
      return Read::kKey;
    }
    // Redirected input is taken from its block as it lies.
    if (!terminal_.stdin_is_tty() && input_pos_ < input_.size()) {
      key = Key::character(static_cast<std::uint8_t>(input_[input_pos_++]));
      return Read::kKey;
    }
    if (fill_queue(true) == Fill::kEndOfInput) {
      // A break that came with the end of the input is the break.
      handle_wake();
      return Read::kEndOfInput;
    }
  }
}

HostConsole::Fill HostConsole::fill_from_stream() {
  if (input_pos_ == input_.size()) {
    if (input_ended_) return Fill::kEndOfInput;
    // A program driving this one through pipes must see the prompt first.
    flush();
    input_.resize(kInputBlock);
    platform::ReadResult got;
    for (;;) {
      if (platform::wait_readable(platform::standard_input(), -1) == Wake::kSignal) {
        input_.clear();
        input_pos_ = 0;
        return Fill::kInterrupted;
      }
      got = platform::read_some(platform::standard_input(), input_.data(), input_.size());
      if (got.end != ReadEnd::kInterrupted && got.end != ReadEnd::kWouldBlock) break;
    }
    // An input that cannot be read any more has come to its end.
    input_.resize(got.size);
    input_pos_ = 0;
    if (got.size == 0) {
      input_ended_ = true;
      return Fill::kEndOfInput;
    }
  }
  keys_.push_back(Key::character(static_cast<std::uint8_t>(input_[input_pos_++])));
  return Fill::kGotInput;
}

HostConsole::Fill HostConsole::fill_queue(bool block) {
  if (!terminal_.stdin_is_tty()) return fill_from_stream();
  bool drew = false;
  for (;;) {
    // The look for keys typed ahead looks for room on the screen too, so
    // that the frame that follows needs no wait of its own.
    Room room = Room::kUnknown;
    Wake wake = Wake::kTimeout;
    // After a read that brought one key the next is seldom there yet: the
    // frame goes out without a look, and the wait below is the only one.
    if (!block || (!drew && typed_ahead_))
      wake = platform::wait_readable(platform::standard_input(), 0, terminal_.screen(),
                                     block && !drew && screen_out_ ? &room : nullptr);
    if (wake == Wake::kTimeout && block) {
      // Keys typed ahead that one read brought are all taken in before the
      // screen is drawn once.
      if (!drew) {
        flush(room);
        drew = true;
      }
      wake = platform::wait_readable(platform::standard_input(), decoder_.timeout_ms(now_ms()));
    }
    switch (wake) {
      case Wake::kSignal:
        return Fill::kInterrupted;
      case Wake::kError:
        platform::note_hang_up();
        return Fill::kInterrupted;
      case Wake::kTimeout:
        decoder_.expire(now_ms(), events_);
        break;
      case Wake::kReady: {
        const platform::ReadResult read = read_terminal();
        if (read.end == ReadEnd::kInterrupted) return Fill::kInterrupted;
        if (read.end == ReadEnd::kWouldBlock) continue;
        if (read.end != ReadEnd::kData) {
          // The terminal is gone (its other side closed): like a hang-up.
          platform::note_hang_up();
          return Fill::kInterrupted;
        }
        break;
      }
    }
    const bool got = take_events();
    if (got || !block) return Fill::kGotInput;
  }
}

platform::ReadResult HostConsole::read_terminal() {
  char buffer[4096];
  const platform::ReadResult read = terminal_.read_keyboard(buffer, sizeof buffer, console_keys_);
  if (read.size > 0) decoder_.feed(std::string_view(buffer, read.size), now_ms(), events_);
  for (const Key& key : console_keys_) events_.push_back(KeyEvent{key});
  console_keys_.clear();
  typed_ahead_ = events_.size() > 1;
  return read;
}

bool HostConsole::take_events() {
  bool got = false;
  for (const KeyEvent& event : events_) {
    switch (event.reply) {
      case Reply::kCursorShape:
        if (screen_out_) screen_out_->found_cursor_shape(event.reply_value);
        continue;
      case Reply::kDeviceAttributes:
        if (screen_out_) screen_out_->answers_arrived();
        continue;
      case Reply::kNone:
        break;
    }
    got = true;
    if (event.is_break)
      platform::request_break();
    else
      keys_.push_back(event.key);
  }
  events_.clear();
  return got;
}

void HostConsole::await_answers(int limit_ms) {
  if (!screen_out_ || !screen_out_->awaits_answer() || !terminal_.stdin_is_tty()) return;
  flush();
  const std::int64_t until = now_ms() + limit_ms;
  while (screen_out_->awaits_answer()) {
    const std::int64_t left = until - now_ms();
    if (left <= 0) return;
    if (platform::wait_readable(platform::standard_input(), static_cast<int>(left)) != Wake::kReady)
      continue;
    if (read_terminal().end != ReadEnd::kData) return;
    take_events();
  }
}

void HostConsole::flush(Room room) {
  for (;;) {
    const Sent sent = out_->send(room);
    room = Room::kUnknown;
    if (sent == Sent::kDone) return;
    if (sent == Sent::kGone) {
      platform::note_hang_up();
    } else {
      platform::drain_signal_wake();
    }
    handle_wake();
    if (nobody_ || sent == Sent::kGone) return;
  }
}

void HostConsole::set_report_mode() {
  out_->set_report_mode();
}

void HostConsole::discard_keys() {
  keys_.clear();
  if (terminal_.stdin_is_tty()) {
    terminal_.discard_typed();
    decoder_ = fresh_decoder();
  }
}

void HostConsole::wait_for_report_key() {
  if (TextScreen* s = out_->edit_screen()) s->set_cursor_shape(CursorShape::kHidden);
  for (;;) {
    handle_wake(false);
    // Ctrl+Break does not end this wait.
    platform::take_signal(SignalEvent::kBreak);
    if (nobody_) return;
    if (!keys_.empty()) {
      keys_.clear();
      return;
    }
    if (fill_queue(true) == Fill::kEndOfInput) return;
  }
}

void HostConsole::pause_ms(int ms) {
  flush();
  const std::int64_t until = now_ms() + ms;
  for (std::int64_t left = ms; left > 0 && !nobody_; left = until - now_ms()) {
    if (platform::wait_for_signal(static_cast<int>(left))) {
      // A pause is no break check; only the signals that end a run count.
      handle_wake(false);
    }
  }
}

}  // namespace vantrel::console
