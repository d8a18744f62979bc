// What the builder and the line input draw and read with: the screen
// operations, the keys and the break check. The program's own console
// (HostConsole) shows them on a terminal or a redirected standard output; a
// test's console may keep them in memory. A console never ends the program:
// a break, the end of input, a failed screen operation, a lost terminal or a
// termination signal leaves it as a thrown ProgramEnd, which only the
// program's entry catches.
#pragma once

#include <string_view>

#include "console/fixed_rows.h"
#include "console/key.h"
#include "console/program_end.h"
#include "console/text_screen.h"

namespace vantrel::console {

class Console {
 public:
  virtual ~Console() = default;

  // The screen operations.
  virtual void set_color(int fg, int bg) = 0;
  virtual void clear_screen() = 0;
  virtual void move_cursor(int row, int col) = 0;
  // Prints with the fit rule; fit=false prints from the cursor as it stands.
  virtual void print(std::string_view text, bool line_end, bool fit = true) = 0;
  // The prompt of line input, with its "?" and " ".
  virtual void print_prompt(std::string_view prompt) = 0;
  virtual void print_rows(const FixedRows& rows) = 0;
  virtual void function_keys_off() = 0;

  // Every step starts here: the break check, and the line number a failure
  // in this step reports.
  virtual void begin_step(int line) = 0;
  virtual int current_line() const = 0;

  // The title screen's key wait: the next key, waiting for one. The end of
  // redirected input ends the run normally.
  virtual Key wait_for_key() = 0;
  enum class Read { kKey, kEndOfInput };
  // Line input's wait: the next key, the screen drawn first whenever no key
  // is waiting, a break check on every pass.
  virtual Read next_line_key(Key& key) = 0;

  // Whether the break key (Ctrl+C) was typed and waits among the keys not
  // yet read; it is taken, with the keys typed before it.
  virtual bool take_break_key() = 0;

  // The screen that line input edits on; null when no terminal shows one.
  virtual TextScreen* screen() = 0;
  // What a finished answer leaves on the output besides the edited line.
  virtual void echo_answer(std::string_view line) = 0;
  virtual bool stdout_is_console() const = 0;
  virtual bool stdin_is_console() const = 0;

  // A pause that a termination signal cuts short.
  virtual void pause_ms(int ms) = 0;
};

}  // namespace vantrel::console
