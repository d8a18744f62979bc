// The reports a run ends with, written at the cursor in the colours the
// cells already have. They only write; the program's entry decides which
// to show, after the script is closed.
#pragma once

#include "console/failure.h"

namespace vantrel::console {

class HostConsole;

// A line end, "<message> in line <n> of module VANTREL  at address ...", a
// line end.
void show_failure_report(HostConsole& c, Failure failure, int line);

// The keys typed ahead thrown away, then "*Break*" at the cursor.
void show_break_report(HostConsole& c);

// When a person is at the console (both streams on it): "Hit any key to
// return to system" below the report, a short pause, the keys typed ahead
// thrown away, one key awaited.
void await_report_key(HostConsole& c);

}  // namespace vantrel::console
