// The last resort when the program itself breaks (a crash signal): what the
// script holds in its buffer is written out and the terminal settings are
// given back, with async-signal-safe calls only; then the signal takes its
// default course (a core dump where that is wanted).
#pragma once

namespace vantrel::console {
class Console;
}
namespace vantrel::script {
class ScriptFile;
}

namespace vantrel::app {

// Installs the handler for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT,
// which looks after these two until unguard().
void guard_against_crashes(console::Console& console, script::ScriptFile& script);
void unguard();

}  // namespace vantrel::app
