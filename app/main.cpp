// Vantrel: writes questionnaire scripts for a bulletin-board system, one
// confirmed line at a time.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/arguments.h"
#include "app/end_of_program.h"
#include "builder/session.h"
#include "console/console.h"
#include "script/script_file.h"

namespace {

vantrel::script::ScriptFile g_script;

// The console devices show the script's bytes on the screen; its CR LF line
// ends are one line break there.
void show_on_console(std::string_view bytes) {
  static bool after_return = false;
  for (char c : bytes) {
    if (c == '\n' && after_return) {
      after_return = false;
      continue;
    }
    after_return = c == '\r';
    vantrel::console::console().print(std::string_view(&c, 1), false, false);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using vantrel::app::Invocation;
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  switch (vantrel::app::parse_arguments(args)) {
    case Invocation::kHelp:
      std::fputs(vantrel::app::usage_text().c_str(), stdout);
      return 0;
    case Invocation::kVersion:
      std::fputs(vantrel::app::version_text().c_str(), stdout);
      return 0;
    case Invocation::kUsageError:
      std::fputs(vantrel::app::usage_error_text(args.front()).c_str(), stderr);
      return 2;
    case Invocation::kRun:
      break;
  }
  // A terminal that cannot draw the screen gets a clear word instead of garbage.
  const bool draws_screen = isatty(STDOUT_FILENO) == 1 || isatty(STDIN_FILENO) == 1;
  if (draws_screen && vantrel::app::terminal_lacks_screen(std::getenv("TERM"))) {
    std::fputs("vantrel: needs a colour terminal of at least 80x25 (set TERM, e.g. TERM=xterm)\n",
               stderr);
    return 1;
  }
  vantrel::console::console().start();
  // The close at program end: whatever was confirmed reaches the file.
  vantrel::app::register_closing([] { g_script.close_all(); });
  g_script.set_console_sink(show_on_console);
  vantrel::builder::Session session(g_script);
  vantrel::builder::run_builder(session);
}
