#include "app/crash_guard.h"

#include <signal.h>

#include "console/console.h"
#include "script/script_file.h"

namespace vantrel::app {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

console::Console* volatile g_console = nullptr;
script::ScriptFile* volatile g_script = nullptr;

void on_crash(int signo) {
  // Once only: a crash inside this handler goes straight to the default.
  script::ScriptFile* script = g_script;
  console::Console* console = g_console;
  g_script = nullptr;
  g_console = nullptr;
  if (script) script->write_out_in_signal_handler();
  if (console) console->give_back_in_signal_handler();
  signal(signo, SIG_DFL);
  raise(signo);
}

// A stack of its own, so that the handler runs after a stack overflow too.
alignas(16) char g_stack[64 * 1024];

}  // namespace

void guard_against_crashes(console::Console& console, script::ScriptFile& script) {
  g_console = &console;
  g_script = &script;
  stack_t stack{};
  stack.ss_sp = g_stack;
  stack.ss_size = sizeof g_stack;
  const bool own_stack = sigaltstack(&stack, nullptr) == 0;
  struct sigaction action {};
  action.sa_handler = on_crash;
  sigemptyset(&action.sa_mask);
  // The handler's own crash must not come back to it.
  action.sa_flags = SA_RESETHAND | SA_NODEFER | (own_stack ? SA_ONSTACK : 0);
  for (int signo : kCrashSignals) sigaction(signo, &action, nullptr);
}

void unguard() {
  g_script = nullptr;
  g_console = nullptr;
  for (int signo : kCrashSignals) signal(signo, SIG_DFL);
}

}  // namespace vantrel::app
