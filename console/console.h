// The console service the builder draws and reads with: the screen
// operations (on a terminal's text screen or the redirected standard
// output), the key queue and its read loop, the break check. The console
// never ends the program: a break, the end of input, a failed screen
// operation, a lost terminal or a termination signal leaves it as a thrown
// ProgramEnd, which only the program's entry catches.
#pragma once

#include <sys/types.h>

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/fixed_rows.h"
#include "console/input_charset.h"
#include "console/key.h"
#include "console/key_decoder.h"
#include "console/output.h"
#include "console/program_end.h"
#include "console/screen_output.h"
#include "console/stream_output.h"
#include "console/terminal.h"
#include "console/terminal_traits.h"

namespace vantrel::console {

class Console {
 public:
  Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Looks at the streams, puts the terminal in raw mode and takes the signals.
  void start();
  bool started() const { return out_ != nullptr; }
  // Sends what is pending (send_pending) and gives the terminal back as it
  // was found, within a bounded time whatever the terminal does.
  void give_back(bool send_pending);

  // The builder's screen operations.
  void set_color(int fg, int bg);
  void clear_screen();
  void move_cursor(int row, int col);
  // Prints with the fit rule; fit=false prints from the cursor as it stands.
  void print(std::string_view text, bool line_end, bool fit = true);
  // The prompt of line input, with its "?" and " ".
  void print_prompt(std::string_view prompt);
  void print_rows(const FixedRows& rows);
  void function_keys_off();

  // Every step of the builder starts here: the break check, and the line
  // number a failure in this step reports.
  void begin_step(int line);
  int current_line() const { return line_; }
  // Ends the run with a break when one was requested.
  void break_check();

  // The title screen's key wait: the next key, waiting for one. The end of
  // redirected input ends the run normally.
  Key wait_for_key();

  enum class Read { kKey, kEndOfInput };
  // Line input's wait: the next key, the screen drawn first whenever the
  // queue is empty, a break check on every pass.
  Read next_line_key(Key& key);

  // The screen that line input edits on; null when no terminal shows one.
  TextScreen* screen() { return out_->edit_screen(); }
  // What a finished answer leaves on the output besides the edited line.
  void echo_answer(std::string_view line) { out_->echo_answer(line); }
  bool stdout_is_console() const { return terminal_.stdout_is_tty(); }
  bool stdin_is_console() const { return terminal_.stdin_is_tty(); }

  // From here on the run is ending: no wait throws any more, a break is
  // ignored, and a termination signal or a lost terminal only cuts the
  // waits short (nobody_there()).
  void begin_end() { ending_ = true; }
  bool nobody_there() const { return nobody_; }

  // Reports: line breaks reach row 25 and scroll the whole screen.
  void set_report_mode();
  // Empties the key queue and what the terminal holds unread.
  void discard_keys();
  // Waits for one key press for a report (no break honoured, nothing echoed).
  void wait_for_report_key();
  // Sends what is pending to the screen or the redirected output.
  // room: Room::kFound when a poll (with the signal pipe) just found it.
  void flush(Room room = Room::kUnknown);
  // A pause that a termination signal cuts short.
  void pause_ms(int ms);

  // The last resort when not even a frame can be made (the heap is gone):
  // text written to the output as it stands, without the screen.
  void write_in_emergency(std::string_view text) noexcept;

  // For the last-resort handler of a crash: the terminal settings back, the
  // cursor shown, with async-signal-safe calls only.
  void give_back_in_signal_handler() const noexcept;

 private:
  enum class Fill { kGotInput, kInterrupted, kEndOfInput };
  Fill fill_queue(bool block);
  Fill fill_from_stream();
  KeyDecoder fresh_decoder() const {
    return KeyDecoder(
        KeyDecoder::Options{terminal_.erase_char(), utf8_, input_charset_, terminal_keys_});
  }
  enum class Wake { kReady, kTimeout, kSignal, kError };
  // Waits until fd can be read, a signal arrives or timeout_ms pass (-1: no
  // limit). With room set, the same poll looks for room on the screen too.
  Wake wait_readable(int fd, int timeout_ms, Room* room = nullptr);
  // Acts on the signals that arrived; a break is acted on only with `breaks`.
  void handle_wake(bool breaks = true);
  // A termination signal or a lost terminal: the run ends (or, while it is
  // already ending, its waits are cut short).
  void end_by(EndReason reason);
  // Reads what the terminal sent into the decoder; read(2)'s result.
  ssize_t read_terminal();
  // Takes the decoded events: keys to the queue, breaks noted, the
  // terminal's answers to the screen. Whether a key or a break came.
  bool take_events();
  // Reads what the terminal still owes of its answers, for up to limit_ms,
  // so that no late answer reaches the shell as typed text.
  void await_answers(int limit_ms);

  Terminal terminal_;
  std::optional<ScreenOutput> screen_out_;
  std::optional<StreamOutput> stream_out_;
  Output* out_ = nullptr;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::vector<KeyEvent> events_;
  std::string input_;  // redirected input read ahead
  std::size_t input_pos_ = 0;
  bool input_ended_ = false;
  bool typed_ahead_ = false;  // the last read of the terminal brought several keys
  bool utf8_ = true;
  std::optional<InputCharset> input_charset_;  // typed bytes in a locale other than UTF-8
  std::vector<TerminalKey> terminal_keys_;     // the key strings of the terminal's entry
  bool ending_ = false;
  bool nobody_ = false;
  int line_ = 0;
};

}  // namespace vantrel::console
