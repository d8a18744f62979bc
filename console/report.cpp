#include "console/report.h"

#include "console/host_console.h"

namespace vantrel::console {

namespace {

// How long a report stands before keys typed ahead are thrown away, so that
// a key hit in the same moment does not dismiss it unread.
constexpr int kReportPauseMs = 300;

}  // namespace

void show_failure_report(HostConsole& c, Failure failure, int line) {
  c.set_report_mode();
  c.print("", true, false);
  c.print(failure_line(static_cast<int>(failure), line).view(), true, false);
}

void show_break_report(HostConsole& c) {
  c.set_report_mode();
  c.discard_keys();
  c.print(kBreakText, false, false);
}

void await_report_key(HostConsole& c) {
  if (!c.stdin_is_console() || !c.stdout_is_console() || c.nobody_there()) return;
  c.print("", true, false);
  c.print(kHitAnyKey, false, false);
  c.pause_ms(kReportPauseMs);
  c.discard_keys();
  c.wait_for_report_key();
  c.print("", true, false);
}

}  // namespace vantrel::console
