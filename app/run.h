// One run of the builder and its one way out. Every end of the run (the
// quit, the end of redirected input, a break, a failure, a termination
// signal, a lost terminal, an exhausted heap) arrives here as a value; here
// alone the script is closed, the reports are shown and the terminal is
// given back.
#pragma once

#include "console/console.h"
#include "console/program_end.h"
#include "script/script_file.h"

namespace vantrel::app {

// Runs the builder on a started-or-not console and the script channel, and
// ends the run. Returns the exit status (0).
int run_and_end(console::Console& console, script::ScriptFile& script);

// The end of a run, once the builder has stopped: closes the script, shows
// the report of the end and of a close that failed, waits for the report's
// key when a person is there, and gives the console back.
void end_run(console::Console& console, script::ScriptFile& script, const console::ProgramEnd& end);

}  // namespace vantrel::app
