// A run on the console and its one way out. Every end of a run (the quit,
// the end of redirected input, a break, a failure, a termination signal, a
// lost terminal, an exhausted heap) arrives here as a value; here alone the
// reports are shown and the terminal is given back. The builder and the
// player both run through it.
#pragma once

#include <functional>

#include "console/host_console.h"
#include "console/program_end.h"
#include "script/script_file.h"

namespace vantrel::app {

// Runs the builder on a console not yet started and the script channel, and
// ends the run: the script is closed first. Returns the exit status (0).
int run_and_end(console::HostConsole& console, script::ScriptFile& script);

// Starts the console and runs body with a heap reserve held; returns how
// the run ended (kQuit when body returned).
console::ProgramEnd run_guarded(console::HostConsole& console, const std::function<void()>& body);

// Shows the end: nothing where nobody waits for it (a termination signal, a
// lost terminal, a console never started) but one line on standard error
// for a failure; else the break or failure report, the report of a close
// that failed (`closed`), and the key wait when a report was shown or
// `always_wait`. Then gives the console back.
void show_end(console::HostConsole& console, const console::ProgramEnd& end,
              script::FileResult closed, bool always_wait);

// With a screen to draw on and a terminal that cannot draw it (TERM unset or
// dumb): says so on standard error, and true.
bool refuse_terminal_without_screen();

}  // namespace vantrel::app
