#include "platform/crash_guard.h"

#include <csignal>

#include "platform/windows/win32.h"

namespace vantrel::platform {

namespace {

void (*volatile g_on_crash)() noexcept = nullptr;
LPTOP_LEVEL_EXCEPTION_FILTER g_previous = nullptr;

// Once only: a crash inside the handler goes straight on to the system.
void run_once() {
  void (*const run)() noexcept = g_on_crash;
  g_on_crash = nullptr;
  if (run != nullptr) run();
}

LONG WINAPI on_exception(EXCEPTION_POINTERS*) {
  run_once();
  // The crash then ends the process as it would have.
  return EXCEPTION_CONTINUE_SEARCH;
}

// abort() (and std::terminate) raise SIGABRT in the C runtime, which ends
// the process without an exception.
void on_abort(int signo) {
  run_once();
  std::signal(signo, SIG_DFL);
  std::raise(signo);
}

}  // namespace

void guard_crashes(void (*on_crash)() noexcept) {
  g_on_crash = on_crash;
  // Room on the stack for the handler after a stack overflow.
  ULONG guarantee = 64 * 1024;
  SetThreadStackGuarantee(&guarantee);
  g_previous = SetUnhandledExceptionFilter(on_exception);
  std::signal(SIGABRT, on_abort);
}

void unguard_crashes() {
  g_on_crash = nullptr;
  SetUnhandledExceptionFilter(g_previous);
  std::signal(SIGABRT, SIG_DFL);
}

}  // namespace vantrel::platform
