// The last resort when the program itself breaks (a crash): what the script
// holds in its buffer is written out and the terminal settings are given
// back, with async-signal-safe calls only; then the crash takes its default
// course (a core dump where that is wanted).
#pragma once

namespace vantrel::console {
class HostConsole;
}
namespace vantrel::script {
class ScriptFile;
}

namespace vantrel::app {

// From the program's first step: a run that cannot go on at all (the C++
// runtime's own end, as when not even an exception can be made for want of
// memory) ends with one line on standard error and status 1, after the same
// last resort as a crash.
void guard_against_terminate();

// Looks after these two until unguard().
void guard_against_crashes(console::HostConsole& console, script::ScriptFile& script);
void unguard();

}  // namespace vantrel::app
