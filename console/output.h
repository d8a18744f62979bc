// Where the builder's screen operations go: a terminal that shows the text
// screen, or a redirected standard output that takes the printed bytes. The
// console talks to one of the two through this interface and never asks
// which it is.
#pragma once

#include <string_view>

#include "platform/io.h"
#include "platform/terminal.h"

namespace vantrel::console {

class FixedRows;
class TextScreen;

using platform::Room;
using platform::WindowSize;

enum class Sent {
  kDone,         // everything pending has gone out
  kInterrupted,  // a signal arrived while the output waited for room
  kGone,         // the output refused the bytes: its reader went away
};

class Output {
 public:
  virtual ~Output() = default;

  // The screen operations; false when the arguments are out of range.
  virtual bool set_color(int fg, int bg) = 0;
  virtual void clear_screen() = 0;
  virtual bool move_cursor(int row, int col) = 0;
  // Prints with the fit rule; fit=false prints from where the output stands.
  virtual void print(std::string_view text, bool line_end, bool fit) = 0;
  // A prompt as line input shows it: the text printed from where the output
  // stands, then "?" and " ", each under the fit rule.
  virtual void print_prompt(std::string_view prompt) {
    print(prompt, false, false);
    print("?", false, true);
    print(" ", false, true);
  }
  // Prints each row with the fit rule and a line end after it.
  virtual void print_rows(const FixedRows& rows) = 0;
  virtual void function_keys_off() = 0;

  // The screen on which line input shows the line being edited, or null.
  virtual TextScreen* edit_screen() = 0;
  // What a finished answer leaves behind on this output besides the edit.
  virtual void echo_answer(std::string_view line) = 0;
  // Reports: line breaks reach row 25 and scroll the whole screen.
  virtual void set_report_mode() = 0;

  // Sends what is pending, waiting for room beside the signals.
  // room: whether the terminal's side was just found to have room.
  virtual Sent send(Room room) = 0;
  // The unseen state is dropped: the next send shows everything again.
  virtual void invalidate() = 0;
  // The last bytes: what is pending (when send_pending) and what gives the
  // terminal back, within timeout_ms whatever the reader does.
  virtual void give_back(bool send_pending, int timeout_ms) = 0;
  // Whether enough has gathered to be sent before the next wait.
  virtual bool should_send() const = 0;
};

// The text screen on the user's terminal or console, where line input
// shows the line being edited.
class Screen : public Output {
 public:
  // The window's size, read again after a resize.
  virtual void set_window(WindowSize size) = 0;
  // A terminal's answers to the questions the first frame asked.
  virtual void found_cursor_shape(int /*decscusr*/) {}
  virtual void answers_arrived() {}
  virtual bool awaits_answer() const { return false; }
};

}  // namespace vantrel::console
