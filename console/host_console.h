// The program's own console: the screen operations on a terminal's text
// screen or the redirected standard output, the key queue and its read
// loop, the break check, and the start and end of a run on the host's
// terminal.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/input_charset.h"
#include "console/key.h"
#include "console/key_decoder.h"
#include "console/output.h"
#include "console/stream_output.h"
#include "console/terminal_traits.h"
#include "platform/terminal.h"

namespace vantrel::console {

class HostConsole final : public Console {
 public:
  HostConsole() = default;
  HostConsole(const HostConsole&) = delete;
  HostConsole& operator=(const HostConsole&) = delete;

  // Looks at the streams, puts the terminal in raw mode and takes the signals.
  void start();
  bool started() const { return out_ != nullptr; }
  // Sends what is pending (send_pending) and gives the terminal back as it
  // was found, within a bounded time whatever the terminal does.
  void give_back(bool send_pending);

  void set_color(int fg, int bg) override;
  void clear_screen() override;
  void move_cursor(int row, int col) override;
  void print(std::string_view text, bool line_end, bool fit = true) override;
  void print_prompt(std::string_view prompt) override;
  void print_rows(const FixedRows& rows) override;
  void function_keys_off() override;

  void begin_step(int line) override;
  int current_line() const override { return line_; }
  // Ends the run with a break when one was requested.
  void break_check();

  Key wait_for_key() override;
  Read next_line_key(Key& key) override;

  bool take_break_key() override;

  TextScreen* screen() override { return out_->edit_screen(); }
  void echo_answer(std::string_view line) override { out_->echo_answer(line); }
  bool stdout_is_console() const override { return terminal_.stdout_is_tty(); }
  bool stdin_is_console() const override { return terminal_.stdin_is_tty(); }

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
  // room: Room::kFound when a wait (beside the signals) just found it.
  void flush(Room room = Room::kUnknown);
  void pause_ms(int ms) override;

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
  // Acts on the signals that arrived; a break is acted on only with `breaks`.
  void handle_wake(bool breaks = true);
  // A termination signal or a lost terminal: the run ends (or, while it is
  // already ending, its waits are cut short).
  void end_by(EndReason reason);
  // Reads what the terminal sent into the decoder.
  platform::ReadResult read_terminal();
  // Takes the decoded events: keys to the queue, breaks noted, the
  // terminal's answers to the screen. Whether a key or a break came.
  bool take_events();
  // Reads what the terminal still owes of its answers, for up to limit_ms,
  // so that no late answer reaches the shell as typed text.
  void await_answers(int limit_ms);

  platform::Terminal terminal_;
  std::unique_ptr<Screen> screen_out_;
  std::optional<StreamOutput> stream_out_;
  Output* out_ = nullptr;
  KeyDecoder decoder_;
  std::deque<Key> keys_;
  std::vector<KeyEvent> events_;
  std::vector<Key> console_keys_;  // keys a console reported already decoded
  std::string input_;              // redirected input read ahead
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
