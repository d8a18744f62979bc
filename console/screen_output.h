// The text screen on a terminal: the model the builder draws on, and the
// renderer that sends the terminal only what changed. A window smaller than
// the screen gets a notice instead until it is large enough again.
#pragma once

#include <string>

#include "console/output.h"
#include "console/renderer.h"
#include "console/terminal_traits.h"
#include "console/text_screen.h"

namespace vantrel::console {

class ScreenOutput final : public Screen {
 public:
  ScreenOutput(platform::Handle fd, bool utf8, bool linux_console, WindowSize size);

  bool set_color(int fg, int bg) override { return screen_.set_color(fg, bg); }
  void clear_screen() override { screen_.clear(); }
  bool move_cursor(int row, int col) override { return screen_.move_to(row, col); }
  void print(std::string_view text, bool line_end, bool fit) override;
  void print_rows(const FixedRows& rows) override;
  void function_keys_off() override { screen_.set_function_keys(false); }
  TextScreen* edit_screen() override { return &screen_; }
  void echo_answer(std::string_view) override {}
  void set_report_mode() override { screen_.set_report_mode(true); }
  Sent send(Room room) override;
  void invalidate() override { renderer_.invalidate(); }
  void give_back(bool send_pending, int timeout_ms) override;
  // A frame goes out when the flow waits, whatever its size.
  bool should_send() const override { return false; }

  void set_window(WindowSize size) override;
  // What the terminal's description says of it.
  void set_traits(const TerminalTraits& traits);
  // The terminal's answers to the questions the first frame asked.
  void found_cursor_shape(int decscusr) override { renderer_.found_cursor_shape(decscusr); }
  void answers_arrived() override { renderer_.answers_arrived(); }
  bool awaits_answer() const override { return renderer_.awaits_answer(); }

 private:
  // Puts what brings the terminal to the screen into pending_.
  void compose();
  // Writes the rest of pending_.
  Sent write_pending(Room room);

  platform::Handle fd_;
  TextScreen screen_;
  Renderer renderer_;
  WindowSize size_;
  bool too_small_ = false;
  bool no_wait_;         // writes_without_waiting(fd_)
  std::string pending_;  // a frame, and how much of it the terminal has taken
  std::size_t sent_ = 0;
};

}  // namespace vantrel::console
