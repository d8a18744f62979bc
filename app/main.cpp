// Vantrel: writes questionnaire scripts for a bulletin-board system, one
// confirmed line at a time.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "app/arguments.h"
#include "app/check_command.h"
#include "app/crash_guard.h"
#include "app/play_command.h"
#include "app/run.h"
#include "console/console.h"
#include "script/script_file.h"

namespace {

// A standard stream that was closed is opened on /dev/null before anything
// else opens a file, so that no file of the program's lands on 0, 1 or 2.
void fill_closed_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  fill_closed_standard_streams();
  using vantrel::app::Invocation;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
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
    case Invocation::kUsageError:
      std::fputs(vantrel::app::usage_error_text(args.front()).c_str(), stderr);
      return 2;
    case Invocation::kRun:
      break;
  }
  // A terminal that cannot draw the screen gets a clear word instead of garbage.
  if (vantrel::app::refuse_terminal_without_screen()) return 1;
  vantrel::console::Console console;
  vantrel::script::ScriptFile script;
  vantrel::app::guard_against_crashes(console, script);
  const int status = vantrel::app::run_and_end(console, script);
  vantrel::app::unguard();
  return status;
}
