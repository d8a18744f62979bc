#include "console/stream_output.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "console/fixed_rows.h"
#include "console/text_screen.h"
#include "platform/io.h"

namespace vantrel::console {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The screen functions that move the stream's column, by byte.
constexpr auto kStreamFunction = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {'\n', '\r', '\t', '\a'}) table[c] = true;
  return table;
}();

bool is_stream_function(char c) {
  return kStreamFunction[static_cast<unsigned char>(c)];
}

// The length of the run of text before its first line break, tab or bell.
// Those are all below 14, so eight bytes at a time are passed over while
// none of them is below 14.
[[gnu::always_inline]] inline std::size_t plain_span(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  auto clean = [&](std::size_t at) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    return ((word - 14 * kOnes) & ~word & kHighs) == 0;
  };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8)
    if (!clean(i)) break;
  // The last bytes, as the eight that end the text.
  if (i + 8 > text.size() && text.size() >= 8 && clean(text.size() - 8)) return text.size();
  while (i < text.size() && !is_stream_function(text[i])) ++i;
  return i;
}

}  // namespace

StreamOutput::StreamOutput(platform::Handle fd, Screen* echo)
    : fd_(fd), echo_(echo), no_wait_(platform::writes_without_waiting(fd)) {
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
    out_.append(kLineEnd);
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
      out_.append(kLineEnd);
      col_ = 1;
    } else {
      out_.push_back(c);
      if (c == '\t') col_ = ((col_ - 1) / 8 + 1) * 8 + 1;
    }
    text.remove_prefix(span + 1);
  }
  if (line_end) {
    out_.append(kLineEnd);
    col_ = 1;
  }
}

void StreamOutput::print_prompt(std::string_view prompt) {
  // Where neither "?" nor " " meets the edge, the three prints are one.
  if (col_ + static_cast<int>(prompt.size()) + 1 < kPendingWrap &&
      plain_span(prompt) == prompt.size()) {
    out_.append(prompt);
    out_.append("? ");
    col_ += static_cast<int>(prompt.size()) + 2;
    return;
  }
  Output::print_prompt(prompt);
}

void StreamOutput::print_rows(const FixedRows& rows) {
  const std::string_view whole = rows.stream_form();
  if (whole.empty() || rows.rows().empty()) {
    for (const std::string& row : rows.rows()) print(row, true, true);
    return;
  }
  // The fit rule for the first row; the others start in column 1, where it
  // never breaks. The rows, made once with their line ends, are copied in
  // one piece: a write of many small pieces costs the kernel more than the
  // copy.
  if (static_cast<int>(rows.rows().front().size()) > kPendingWrap - col_ && col_ != 1) {
    out_.append(kLineEnd);
  }
  out_.append(whole);
  col_ = 1;
}

Sent StreamOutput::send(Room room) {
  const bool stream_idle = sent_ == out_.size();
  if (!stream_idle) {
    std::string_view rest(out_.data() + sent_, out_.size() - sent_);
    using platform::WriteEnd;
    const WriteEnd end = platform::write_waiting(fd_, rest, platform::WakeOn::kSignal, -1,
                                                 no_wait_ ? Room::kFound : Room::kUnknown);
    sent_ = out_.size() - rest.size();
    if (end == WriteEnd::kWoken || end == WriteEnd::kTimedOut) return Sent::kInterrupted;
    // Sent, or a reader that went away and loses the text: the script file
    // is what matters.
  }
  out_.clear();
  sent_ = 0;
  // The room, if found, is the terminal's, where the echo goes; after a
  // write here, the echo waits for it again.
  return echo_ ? echo_->send(stream_idle ? room : Room::kUnknown) : Sent::kDone;
}

void StreamOutput::give_back(bool send_pending, int timeout_ms) {
  // The transcript is sent even when nobody waits for a screen: it is what
  // a program that drives this one reads.
  std::string_view rest(out_.data() + sent_, out_.size() - sent_);
  platform::write_waiting(fd_, rest, platform::WakeOn::kNothing, timeout_ms);
  out_.clear();
  sent_ = 0;
  if (echo_) echo_->give_back(send_pending, timeout_ms);
}

}  // namespace vantrel::console
