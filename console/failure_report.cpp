#include "console/failure_report.h"

#include "app/end_of_program.h"
#include "console/console.h"

namespace vantrel::console {

namespace {

// How long a report stands before keys typed ahead are thrown away, so that
// a key hit in the same moment does not dismiss it unread.
constexpr int kReportPauseMs = 300;

[[noreturn]] void finish_report() {
  Console& c = console();
  app::run_closing();
  if (c.stdin_is_console() && c.stdout_is_console()) {
    c.print("", true, false);
    c.print(kHitAnyKey, false, false);
    c.pause_ms(kReportPauseMs);
    c.discard_keys();
    c.wait_for_report_key();
    c.print("", true, false);
  }
  app::end_program();
}

}  // namespace

void report_failure(Failure failure, int line) {
  Console& c = console();
  c.set_report_mode();
  c.print("", true, false);
  c.print(failure_text(static_cast<int>(failure), line), true, false);
  finish_report();
}

void report_failure(Failure failure) {
  report_failure(failure, console().current_line());
}

void report_break() {
  Console& c = console();
  c.set_report_mode();
  c.discard_keys();
  c.print(kBreakText, false, false);
  finish_report();
}

}  // namespace vantrel::console
