#include "console/stream_output.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/fixed_rows.h"
#include "console/terminal.h"
#include "console/text_screen.h"

namespace vantrel::console {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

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

StreamOutput::StreamOutput(int fd, ScreenOutput* echo) : fd_(fd), echo_(echo) {
  // Room for a block and the longest print that can follow it, so that the
  // transcript never has to grow when the heap is short.
  out_.reserve(2 * kSendAt);
}

bool StreamOutput::set_color(int fg, int bg) {
  if (echo_) return echo_->set_color(fg, bg);
  return color_in_range(fg, bg);
}

void StreamOutput::clear_screen() {
  if (echo_) echo_->clear_screen();
}

bool StreamOutput::move_cursor(int row, int col) {
  if (echo_) return echo_->move_cursor(row, col);
  return cursor_in_range(row, col, function_keys_);
}

void StreamOutput::function_keys_off() {
  function_keys_ = false;
  if (echo_) echo_->function_keys_off();
}

void StreamOutput::set_report_mode() {
  if (echo_) echo_->set_report_mode();
}

void StreamOutput::invalidate() {
  if (echo_) echo_->invalidate();
}

void StreamOutput::print(std::string_view text, bool line_end, bool fit) {
  if (fit && !text.empty() && static_cast<int>(text.size()) > kPendingWrap - col_ && col_ != 1) {
    out_ += kLineEnd;
    col_ = 1;
  }
  // Plain characters go out in spans; only the few screen functions that
  // move the stream's column are looked at one by one.
  while (!text.empty()) {
    const std::size_t span = plain_span(text);
    out_.append(text.data(), span);
    col_ += static_cast<int>(span);
    if (span == text.size()) break;
    const char c = text[span];
    if (c == '\n' || c == '\r') {
      out_ += kLineEnd;
      col_ = 1;
    } else {
      out_ += c;
      if (c == '\t') col_ = ((col_ - 1) / 8 + 1) * 8 + 1;
    }
    text.remove_prefix(span + 1);
  }
  if (line_end) {
    out_ += kLineEnd;
    col_ = 1;
  }
}

void StreamOutput::print_rows(const FixedRows& rows) {
  const std::string_view lying = rows.stream_form();
  if (lying.empty() || rows.rows().empty() || lying_count_ == kMaxLying) {
    for (const std::string& row : rows.rows()) print(row, true, true);
    return;
  }
  // The fit rule for the first row; the others start in column 1, where it
  // never breaks.
  if (static_cast<int>(rows.rows().front().size()) > kPendingWrap - col_ && col_ != 1) {
    out_ += kLineEnd;
  }
  lying_[lying_count_++] = Lying{out_.size(), lying};
  lying_bytes_ += lying.size();
  col_ = 1;
}

std::span<iovec> StreamOutput::pending_pieces() {
  std::size_t count = 0;
  std::size_t skip = sent_;
  auto add = [&](const char* data, std::size_t size) {
    const std::size_t gone = std::min(skip, size);
    skip -= gone;
    if (size > gone) pieces_[count++] = iovec{const_cast<char*>(data) + gone, size - gone};
  };
  std::size_t from = 0;
  for (const Lying& l : std::span(lying_).first(lying_count_)) {
    add(out_.data() + from, l.at - from);
    add(l.bytes.data(), l.bytes.size());
    from = l.at;
  }
  add(out_.data() + from, out_.size() - from);
  return std::span(pieces_).first(count);
}

void StreamOutput::sent_all() {
  out_.clear();
  lying_count_ = 0;
  lying_bytes_ = 0;
  sent_ = 0;
}

Sent StreamOutput::send(int wake_fd, Room room) {
  const std::size_t total = out_.size() + lying_bytes_;
  const bool stream_idle = sent_ == total;
  if (sent_ < total) {
    std::span<iovec> rest = pending_pieces();
    const WriteEnd end = write_waiting(fd_, rest, wake_fd, -1);
    std::size_t left = 0;
    for (const iovec& piece : rest) left += piece.iov_len;
    sent_ = total - left;
    if (end == WriteEnd::kWoken || end == WriteEnd::kTimedOut) return Sent::kInterrupted;
    // Sent, or a reader that went away and loses the text: the script file
    // is what matters.
  }
  sent_all();
  // The room, if found, is the terminal's, where the echo goes; after a
  // write here, the echo waits for it again.
  return echo_ ? echo_->send(wake_fd, stream_idle ? room : Room::kUnknown) : Sent::kDone;
}

void StreamOutput::give_back(bool send_pending, int timeout_ms) {
  // The transcript is sent even when nobody waits for a screen: it is what
  // a program that drives this one reads.
  std::span<iovec> rest = pending_pieces();
  write_waiting(fd_, rest, -1, timeout_ms);
  sent_all();
  if (echo_) echo_->give_back(send_pending, timeout_ms);
}

}  // namespace vantrel::console
