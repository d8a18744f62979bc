#include "console/screen_output.h"

#include "console/fixed_rows.h"

namespace vantrel::console {

namespace {

// A whole repaint with every colour change stays below this, so that a frame
// never has to grow its buffer (a report must work when the heap does not).
constexpr std::size_t kFrameReserve = 64 * 1024;
// Cancels an escape sequence that a cut-off frame left half sent.
constexpr std::string_view kCancel = "\x18";
constexpr std::string_view kNotice =
    "Vantrel needs a window of at least 80x25; please make this one larger.";

}  // namespace

ScreenOutput::ScreenOutput(platform::Handle fd, bool utf8, bool linux_console, WindowSize size)
    : fd_(fd), size_(size), no_wait_(platform::writes_without_waiting(fd)) {
  renderer_.set_utf8(utf8);
  renderer_.set_linux_console(linux_console);
  pending_.reserve(kFrameReserve);
}

void ScreenOutput::print(std::string_view text, bool line_end, bool fit) {
  if (fit) {
    screen_.print(text, line_end);
    return;
  }
  for (char c : text) screen_.put_byte(static_cast<std::uint8_t>(c));
  if (line_end) screen_.line_break();
}

void ScreenOutput::print_rows(const FixedRows& rows) {
  for (const std::string& row : rows.rows()) screen_.print(row, true);
}

void ScreenOutput::set_traits(const TerminalTraits& traits) {
  renderer_.set_back_color_erase(traits.back_color_erase);
  renderer_.set_repeat_char(traits.repeat_char);
  renderer_.set_keypad(traits.keypad_on, traits.keypad_off);
  renderer_.set_ask_cursor_shape(traits.asks_cursor_shape);
  renderer_.set_cursor_shapes(traits.sets_cursor_shape, traits.cursor_shape_reset);
}

void ScreenOutput::set_window(WindowSize size) {
  size_ = size;
  renderer_.invalidate();
}

void ScreenOutput::compose() {
  if (size_.rows < kRows || size_.cols < kCols) {
    if (!too_small_) {
      too_small_ = true;
      pending_ += "\x1b[0m\x1b[?25l\x1b[H\x1b[2J";
      pending_ += kNotice.substr(0, static_cast<std::size_t>(size_.cols));
    }
    renderer_.invalidate();
    return;
  }
  too_small_ = false;
  renderer_.set_terminal_rows(size_.rows);
  renderer_.render(screen_, screen_.take_bell(), pending_);
}

Sent ScreenOutput::write_pending(Room room) {
  using platform::WriteEnd;
  std::string_view rest = std::string_view(pending_).substr(sent_);
  const WriteEnd end = platform::write_waiting(fd_, rest, platform::WakeOn::kSignal, -1,
                                               no_wait_ ? Room::kFound : room);
  sent_ = pending_.size() - rest.size();
  switch (end) {
    case WriteEnd::kDone:
      return Sent::kDone;
    case WriteEnd::kWoken:
    case WriteEnd::kTimedOut:
      return Sent::kInterrupted;
    case WriteEnd::kRefused:
      break;
  }
  // The terminal takes no more: it is gone, or shows something unknown.
  pending_.clear();
  sent_ = 0;
  renderer_.invalidate();
  return Sent::kGone;
}

Sent ScreenOutput::send(Room room) {
  // The rest of a frame that a signal cut short goes out first, so that no
  // escape sequence is left half sent.
  if (sent_ < pending_.size()) {
    const Sent rest = write_pending(room);
    if (rest != Sent::kDone) return rest;
    room = Room::kUnknown;
  }
  pending_.clear();
  sent_ = 0;
  compose();
  return write_pending(room);
}

void ScreenOutput::give_back(bool send_pending, int timeout_ms) {
  // Built in the frame's own buffer, which needs no memory of the heap.
  if (send_pending) {
    pending_.erase(0, sent_);
    compose();
  } else {
    // Nobody waits for the frame; only what gives the terminal back goes out.
    const bool cut = sent_ > 0 && sent_ < pending_.size();
    pending_.clear();
    if (cut) pending_ += kCancel;
    renderer_.invalidate();
  }
  sent_ = 0;
  if (too_small_)
    pending_ += "\x1b[0m\x1b[?25h\r\n";
  else
    renderer_.restore(screen_, pending_);
  std::string_view bytes(pending_);
  platform::write_waiting(fd_, bytes, platform::WakeOn::kNothing, timeout_ms);
  pending_.clear();
}

}  // namespace vantrel::console
