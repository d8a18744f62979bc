// The redirected standard output: printed text as bytes, a line break as
// CR LF, nothing wrapped, the fit rule counted on the stream's own column.
// The screen operations have no effect on it. When standard input is a
// terminal, the line being typed is shown on that terminal's screen (`echo`).
#pragma once

#include <sys/uio.h>

#include <array>
#include <span>
#include <string>

#include "console/output.h"
#include "console/screen_output.h"

namespace vantrel::console {

class StreamOutput final : public Output {
 public:
  static constexpr std::size_t kSendAt = 64 * 1024;

  StreamOutput(int fd, ScreenOutput* echo);

  bool set_color(int fg, int bg) override;
  void clear_screen() override;
  bool move_cursor(int row, int col) override;
  void print(std::string_view text, bool line_end, bool fit) override;
  void print_rows(const FixedRows& rows) override;
  void function_keys_off() override;
  TextScreen* edit_screen() override { return echo_ ? echo_->edit_screen() : nullptr; }
  void echo_answer(std::string_view line) override { print(line, true, false); }
  void set_report_mode() override;
  Sent send(int wake_fd, Room room) override;
  void invalidate() override;
  void give_back(bool send_pending, int timeout_ms) override;
  bool should_send() const override { return out_.size() + lying_bytes_ >= kSendAt; }

 private:
  // Bytes that lie elsewhere (fixed rows), to be sent where out_ had
  // reached `at` when they were printed.
  struct Lying {
    std::size_t at;
    std::string_view bytes;
  };
  // What is still to send, in order, from the sent_-th byte on.
  std::span<iovec> pending_pieces();
  void sent_all();

  int fd_;
  ScreenOutput* echo_;
  std::string out_;
  // Fixed rows sent from where they lie, at most, between two sends; more
  // are copied. In the object itself: a send must work when the heap has
  // run out.
  static constexpr std::size_t kMaxLying = 256;
  std::array<Lying, kMaxLying> lying_;
  std::size_t lying_count_ = 0;
  std::array<iovec, 2 * kMaxLying + 1> pieces_;
  std::size_t lying_bytes_ = 0;
  std::size_t sent_ = 0;  // of the bytes out_ and lying_ hold together
  int col_ = 1;
  bool function_keys_ = false;
};

}  // namespace vantrel::console
