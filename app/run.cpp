#include "app/run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "app/arguments.h"
#include "builder/session.h"
#include "console/report.h"
#include "platform/handle.h"
#include "platform/io.h"
#include "platform/screen.h"
#include "platform/signals.h"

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
  explicit ConsoleDevice(console::HostConsole& c) : console_(c) {}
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
  console::HostConsole& console_;
  bool after_return_ = false;
};

// With nobody at the terminal, the one line a failed close leaves behind.
void tell_standard_error(console::Failure failure, int line) {
  char text[128];
  const console::FailureText report = console::failure_line(static_cast<int>(failure), line);
  const int n =
      snprintf(text, sizeof text, "vantrel: %.*s\n", static_cast<int>(report.size), report.bytes);
  if (n > 0) {
    platform::write_all(
        platform::standard_error(),
        std::string_view(text, std::min(static_cast<std::size_t>(n), sizeof text - 1)));
  }
}

void end_shown(console::HostConsole& c, const ProgramEnd& end, script::FileResult closed,
               bool always_wait) {
  c.begin_end();
  if (!c.started() || end.reason == EndReason::kTerminate || end.reason == EndReason::kHangUp) {
    // Nobody waits for a report; a console never started (a heap too small
    // to start in) could not show it either.
    if (!c.started() && end.failure) tell_standard_error(*end.failure, end.line);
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
  if (reported || always_wait) console::await_report_key(c);
  c.give_back(!c.nobody_there());
}

}  // namespace

ProgramEnd run_guarded(console::HostConsole& c, const std::function<void()>& body) {
  ProgramEnd end;
  try {
    g_reserve = new (std::nothrow) char[kHeapReserve];
    if (g_reserve != nullptr) std::set_new_handler(on_heap_refused);
    c.start();
    body();
    end.line = c.current_line();
  } catch (const ProgramEnd& thrown) {
    end = thrown;
  } catch (const std::bad_alloc&) {
    end = ProgramEnd{EndReason::kFailure, console::Failure::kOutOfMemory, c.current_line()};
  }
  std::set_new_handler(nullptr);
  delete[] g_reserve;
  g_reserve = nullptr;
  return end;
}

void show_end(console::HostConsole& c, const ProgramEnd& end, script::FileResult closed,
              bool always_wait) {
  try {
    end_shown(c, end, closed, always_wait);
  } catch (const std::bad_alloc&) {
    // The end itself ran out of room (a frame needs the heap): the report
    // goes out as plain text, and the terminal gets its settings back.
    const console::FailureText report =
        console::failure_line(static_cast<int>(console::Failure::kOutOfMemory), end.line);
    c.write_in_emergency("\r\n");
    c.write_in_emergency(report.view());
    c.write_in_emergency("\r\n");
    c.give_back(false);
  }
}

int run_and_end(console::HostConsole& c, script::ScriptFile& script) {
  ConsoleDevice device(c);
  const ProgramEnd end = run_guarded(c, [&] {
    script.set_console_sink(std::ref(device));
    builder::Session session(c, script);
    builder::run_builder(session);
  });
  c.begin_end();
  // The script first, before anything more is written to a terminal that
  // may never take it: every confirmed line reaches the disk.
  const script::FileResult closed = script.close_all();
  // A console's close, logoff or shutdown waits for this before it ends the
  // process.
  platform::run_ended();
  show_end(c, end, closed, false);
  script.set_console_sink(nullptr);
  return 0;
}

bool refuse_terminal_without_screen() {
  if (!platform::screen_uses_escape_sequences()) return false;
  const bool draws_screen = platform::is_terminal(platform::standard_output()) ||
                            platform::is_terminal(platform::standard_input());
  if (!draws_screen || !terminal_lacks_screen(std::getenv("TERM"))) return false;
  std::fputs("vantrel: needs a colour terminal of at least 80x25 (set TERM, e.g. TERM=xterm)\n",
             stderr);
  return true;
}

}  // namespace vantrel::app
