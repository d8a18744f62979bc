// Vantrel: writes questionnaire scripts for a bulletin-board system, one
// confirmed line at a time.
#include <cstdio>
#include <string>
#include <vector>

#include "app/arguments.h"
#include "app/check_command.h"
#include "app/crash_guard.h"
#include "app/edit_command.h"
#include "app/play_command.h"
#include "app/run.h"
#include "console/host_console.h"
#include "platform/arguments.h"
#include "platform/handle.h"
#include "script/script_file.h"

int main(int argc, char** argv) {
  // Comes before everything else, so that even a failure while the arguments are gathered ends
  // with a message.
  vantrel::app::guard_against_terminate();
  vantrel::platform::prepare_standard_streams();
  using vantrel::app::Invocation;
  const std::vector<std::string> args = vantrel::platform::program_arguments(argc, argv);
  // The commands and the help return from inside the switch; only kRun goes on to the builder
  // below.
  switch (vantrel::app::parse_arguments(args)) {
    case Invocation::kHelp:
      std::fputs(vantrel::app::usage_text().c_str(), stdout);
      return 0;
    case Invocation::kVersion:
      std::fputs(vantrel::app::version_text().c_str(), stdout);
      return 0;
    case Invocation::kCheck:
      return vantrel::app::run_check(args);
    case Invocation::kPlay:
      return vantrel::app::run_play(args);
    case Invocation::kEdit:
      return vantrel::app::run_edit(args);
    case Invocation::kUsageError:
      // front() needs a list that is not empty, which holds here: parse_arguments answers an empty
      // one with kRun.
      std::fputs(vantrel::app::usage_error_text(args.front()).c_str(), stderr);
      return 2;
    case Invocation::kRun:
      break;
  }
  // A terminal that cannot draw the screen gets a clear word instead of garbage.
  if (vantrel::app::refuse_terminal_without_screen()) return 1;
  // Both objects are declared before the guard is set and outlive it, since it keeps their
  // addresses.
  vantrel::console::HostConsole console;
  vantrel::script::ScriptFile script;
  vantrel::app::guard_against_crashes(console, script);
  const int status = vantrel::app::run_and_end(console, script);
  // Must come before the return, which destroys script and then console.
  vantrel::app::unguard();
  return status;
}
