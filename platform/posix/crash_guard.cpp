#include "platform/crash_guard.h"

#include <signal.h>

#include <cstddef>
#include <iterator>

namespace vantrel::platform {

namespace {

// Every signal whose default is a core dump and that the flow cannot wait
// for: the program itself broke (a bad system call and a trap too).
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP};

void (*volatile g_on_crash)() noexcept = nullptr;
// Which of them the program's starter had ignored: they stay so.
bool g_ignored[sizeof kCrashSignals / sizeof kCrashSignals[0]] = {};

void on_crash_signal(int signo) {
  // Once only: a crash inside the handler goes straight to the default.
  void (*const run)() noexcept = g_on_crash;
  g_on_crash = nullptr;
  if (run != nullptr) run();
  signal(signo, SIG_DFL);
  raise(signo);
}

// A stack of its own, so that the handler runs after a stack overflow too.
alignas(16) char g_stack[64 * 1024];

}  // namespace

void guard_crashes(void (*on_crash)() noexcept) {
  g_on_crash = on_crash;
  stack_t stack{};
  stack.ss_sp = g_stack;
  stack.ss_size = sizeof g_stack;
  const bool own_stack = sigaltstack(&stack, nullptr) == 0;
  struct sigaction action {};
  action.sa_handler = on_crash_signal;
  sigemptyset(&action.sa_mask);
  // The handler's own crash must not come back to it.
  action.sa_flags = SA_RESETHAND | SA_NODEFER | (own_stack ? SA_ONSTACK : 0);
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i) {
    struct sigaction found {};
    g_ignored[i] = sigaction(kCrashSignals[i], nullptr, &found) == 0 && found.sa_handler == SIG_IGN;
    if (!g_ignored[i]) sigaction(kCrashSignals[i], &action, nullptr);
  }
}

void unguard_crashes() {
  g_on_crash = nullptr;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    if (!g_ignored[i]) signal(kCrashSignals[i], SIG_DFL);
}

}  // namespace vantrel::platform
