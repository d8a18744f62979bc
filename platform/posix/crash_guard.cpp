#include "platform/crash_guard.h"

#include <signal.h>

namespace vantrel::platform {

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void (*volatile g_on_crash)() noexcept = nullptr;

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
  for (int signo : kCrashSignals) sigaction(signo, &action, nullptr);
}

void unguard_crashes() {
  g_on_crash = nullptr;
  for (int signo : kCrashSignals) signal(signo, SIG_DFL);
}

}  // namespace vantrel::platform
