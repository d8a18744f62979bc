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

// Looks after these two until unguard().
void guard_against_crashes(console::HostConsole& console, script::ScriptFile& script);
void unguard();

}  // namespace vantrel::app
