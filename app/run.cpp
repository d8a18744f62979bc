#include "app/run.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "builder/session.h"
#include "console/report.h"

namespace vantrel::app {

namespace {

using console::EndReason;
using console::ProgramEnd;

// Held while the builder runs and given back when the heap refuses, so that
// the exception, the close, the report and the give-back have room to work in.
constexpr std::size_t kHeapReserve = 64 * 1024;
char* g_reserve = nullptr;

// Runs where an allocation fails: the reserve goes first, before the
// exception that ends the run has to be made.
void on_heap_refused() {
  std::set_new_handler(nullptr);
  delete[] g_reserve;
  g_reserve = nullptr;
  throw std::bad_alloc();
}

// The script's bytes on the console devices (SCRN:, CONS:): one line break
// for each CR LF.
class ConsoleDevice {
 public:
  explicit ConsoleDevice(console::Console& c) : console_(c) {}
  void operator()(std::string_view bytes) {
    for (char c : bytes) {
      if (c == '\n' && after_return_) {
        after_return_ = false;
        continue;
      }
      after_return_ = c == '\r';
      console_.print(std::string_view(&c, 1), false, false);
    }
  }

 private:
  console::Console& console_;
  bool after_return_ = false;
};

// With nobody at the terminal, the one line a failed close leaves behind.
void tell_standard_error(console::Failure failure, int line) {
  char text[128];
  const console::FailureText report = console::failure_line(static_cast<int>(failure), line);
  const int n =
      snprintf(text, sizeof text, "vantrel: %.*s\n", static_cast<int>(report.size), report.bytes);
  if (n > 0) {
    [[maybe_unused]] const ssize_t w =
        ::write(STDERR_FILENO, text, std::min(static_cast<std::size_t>(n), sizeof text - 1));
  }
}

}  // namespace

void end_run(console::Console& c, script::ScriptFile& script, const ProgramEnd& end) {
  c.begin_end();
  // The script first, before anything more is written to a terminal that
  // may never take it: every confirmed line reaches the disk.
  const script::FileResult closed = script.close_all();
  if (!c.started()) {
    // The run ended before the console could show anything (a heap too
    // small to start in): standard error says why.
    if (end.failure) tell_standard_error(*end.failure, end.line);
    if (closed) tell_standard_error(*closed, end.line);
    c.give_back(false);
    return;
  }
  if (end.reason == EndReason::kTerminate || end.reason == EndReason::kHangUp) {
    if (closed) tell_standard_error(*closed, end.line);
    c.give_back(false);
    return;
  }
  bool reported = false;
  if (end.reason == EndReason::kBreak) {
    console::show_break_report(c);
    reported = true;
  } else if (end.reason == EndReason::kFailure && end.failure) {
    console::show_failure_report(c, *end.failure, end.line);
    reported = true;
  }
  // A close that failed at the end is reported after the report of the end.
  if (closed) {
    console::show_failure_report(c, *closed, end.line);
    reported = true;
  }
  if (reported) console::await_report_key(c);
  c.give_back(!c.nobody_there());
}

int run_and_end(console::Console& c, script::ScriptFile& script) {
  ProgramEnd end;
  {
    ConsoleDevice device(c);
    try {
      g_reserve = new (std::nothrow) char[kHeapReserve];
      if (g_reserve != nullptr) std::set_new_handler(on_heap_refused);
      c.start();
      script.set_console_sink(std::ref(device));
      builder::Session session(c, script);
      builder::run_builder(session);
      end.line = c.current_line();
    } catch (const ProgramEnd& thrown) {
      end = thrown;
    } catch (const std::bad_alloc&) {
      end = ProgramEnd{EndReason::kFailure, console::Failure::kOutOfMemory, c.current_line()};
    }
    std::set_new_handler(nullptr);
    delete[] g_reserve;
    g_reserve = nullptr;
    try {
      end_run(c, script, end);
    } catch (const std::bad_alloc&) {
      // The end itself ran out of room (a frame needs the heap): the script
      // is closed by now; the report goes out as plain text, and the
      // terminal gets its settings back.
      const console::FailureText report =
          console::failure_line(static_cast<int>(console::Failure::kOutOfMemory), end.line);
      c.write_in_emergency("\r\n");
      c.write_in_emergency(report.view());
      c.write_in_emergency("\r\n");
      c.give_back(false);
    }
    script.set_console_sink(nullptr);
  }
  return 0;
}

}  // namespace vantrel::app
