/*
 * Keeps pointers to the running console and script so that a crash or a std::terminate can still
 * write out the script and give the terminal back. Both ways lead through on_crash, which does
 * nothing for a pointer that is null, so the terminate handler may be set long before there is
 * anything to guard. The guarded objects must live until unguard().
 */
#include "app/crash_guard.h"

#include <cstdlib>
#include <exception>
#include <string_view>

#include "console/host_console.h"
#include "platform/crash_guard.h"
#include "platform/handle.h"
#include "platform/io.h"
#include "script/script_file.h"

namespace vantrel::app {

namespace {

// The pointers themselves are volatile, so that each store is really made and a handler breaking
// in at any point finds it.
console::HostConsole* volatile g_console = nullptr;
script::ScriptFile* volatile g_script = nullptr;

void on_crash() noexcept {
  // Both pointers are copied and cleared before any work, so a second crash during the rescue
  // finds null and does not start it again.
  script::ScriptFile* script = g_script;
  console::HostConsole* console = g_console;
  g_script = nullptr;
  g_console = nullptr;
  if (script) script->write_out_in_signal_handler();
  if (console) console->give_back_in_signal_handler();
}

// A terminate handler must not return. _Exit leaves without destructors, exit handlers or a flush
// of stdio, none of which can be relied on here.
[[noreturn]] void on_terminate() noexcept {
  on_crash();
  // Without an exception in flight the runtime could not even make one.
  const std::string_view text = std::current_exception() ? "vantrel: ended by an internal error\n"
                                                         : "vantrel: out of memory\n";
  platform::write_all(platform::standard_error(), text);
  std::_Exit(1);
}

}  // namespace

void guard_against_terminate() {
  std::set_terminate(on_terminate);
}

void guard_against_crashes(console::HostConsole& console, script::ScriptFile& script) {
  // The pointers are set before the handler is installed, so that it finds them from its first
  // moment.
  g_console = &console;
  g_script = &script;
  platform::guard_crashes(on_crash);
}

void unguard() {
  g_script = nullptr;
  g_console = nullptr;
  platform::unguard_crashes();
}

}  // namespace vantrel::app
