// The console service the builder draws and reads with: the text screen on a
// terminal (or the redirected standard output), the key queue, the break
// check. One per program.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "console/key_decoder.h"
#include "console/renderer.h"
#include "console/terminal.h"
#include "console/text_screen.h"

namespace vantrel::console {

class Console {
 public:
  // Looks at the streams, puts the terminal in raw mode and takes the signals.
  void start();
  // Draws what is pending and gives the terminal back as it was found.
  void give_back();

  // The builder's screen operations.
  void set_color(int fg, int bg);
  void clear_screen();
  void move_cursor(int row, int col);
  // Prints with the fit rule; fit=false prints from the cursor as it stands.
  void print(std::string_view text, bool line_end, bool fit = true);
  void function_keys_off();

  // Every step of the builder starts here: the break check, and the line
  // number a failure in this step reports.
  void begin_step(int line);
  int current_line() const { return line_; }
  // Ends the program with the break report when a break was requested.
  void break_check();

  // The title screen's key wait: returns the next key, waiting for one, with
  // a break check on every pass. The end of redirected input ends the
  // program normally.
  Key wait_for_key();

  enum class Read { kKey, kEndOfInput };
  // Line input's wait: the next key, the screen drawn first whenever the
  // queue is empty, a break check on every pass.
  Read next_line_key(Key& key);

  // The screen that line input edits on; null when no terminal shows one.
  TextScreen* screen() { return has_screen() ? &screen_ : nullptr; }
  bool has_screen() const { return terminal_.screen_fd() >= 0; }
  bool stdout_is_console() const { return terminal_.stdout_is_tty(); }
  bool stdin_is_console() const { return terminal_.stdin_is_tty(); }

  // Reports: line breaks reach row 25 and scroll the whole screen.
  void set_report_mode();
  // Empties the key queue and what the terminal holds unread.
  void discard_keys();
  // Waits for one key press for a report (no break honoured, nothing echoed).
  void wait_for_report_key();
  // Draws the screen and writes out what the redirected output holds.
  void flush();
  void pause_ms(int ms);

  // For the in-process fuzz target only, which runs the builder again in the
  // same process: forgets the keys, the redirected input read ahead and its
  // end, the redirected output and its column, the screen model and the
  // step's line. The terminal and the signals stay as start() left them.
  void reset_for_next_run();

 private:
  enum class Fill { kGotInput, kInterrupted, kEndOfInput };
  Fill fill_queue(bool block);
  KeyDecoder fresh_decoder() const {
    return KeyDecoder(KeyDecoder::Options{terminal_.erase_char(), utf8_});
  }
  enum class Wake { kReady, kTimeout, kSignal, kError };
  // Waits until fd can be read, a signal arrives or timeout_ms pass (-1: no limit).
  Wake wait_readable(int fd, int timeout_ms);
  void handle_wake();
  void draw();
  void stream_put(std::string_view text, bool fit, bool line_end);
  void stream_flush();

  Terminal terminal_;
  TextScreen screen_;
  Renderer renderer_;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::vector<KeyEvent> events_;
  std::string screen_out_;
  std::string stream_out_;
  int stream_col_ = 1;
  std::string input_;  // redirected input read ahead
  std::size_t input_pos_ = 0;
  bool input_ended_ = false;
  bool too_small_ = false;
  WindowSize size_;  // the terminal's, read again on every resize
  bool utf8_ = true;
  bool started_ = false;
  int line_ = 0;
};

Console& console();

}  // namespace vantrel::console
