// The redirected standard output: printed text as bytes, a line break as
// CR LF, nothing wrapped, the fit rule counted on the stream's own column.
// The screen operations have no effect on it. When standard input is a
// terminal, the line being typed is shown on that terminal's screen (`echo`).
#pragma once

#include <cstddef>
#include <string_view>

#include "console/byte_buffer.h"
#include "console/output.h"
#include "platform/handle.h"

namespace vantrel::console {

class StreamOutput final : public Output {
 public:
  static constexpr std::size_t kSendAt = 128 * 1024;

  StreamOutput(platform::Handle fd, Screen* echo);

  bool set_color(int fg, int bg) override;
  void clear_screen() override;
  bool move_cursor(int row, int col) override;
  void print(std::string_view text, bool line_end, bool fit) override;
  void print_prompt(std::string_view prompt) override;
  void print_rows(const FixedRows& rows) override;
  void function_keys_off() override;
  TextScreen* edit_screen() override { return echo_ ? echo_->edit_screen() : nullptr; }
  void echo_answer(std::string_view line) override { print(line, true, false); }
  void set_report_mode() override;
  Sent send(Room room) override;
  void invalidate() override;
  void give_back(bool send_pending, int timeout_ms) override;
  bool should_send() const override { return out_.size() >= kSendAt; }

 private:
  platform::Handle fd_;
  Screen* echo_;
  ByteBuffer out_;
  std::size_t sent_ = 0;  // of the bytes out_ holds
  bool no_wait_;          // writes_without_waiting(fd_)
  int col_ = 1;
  bool function_keys_ = false;
};

}  // namespace vantrel::console
