#include "console/signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace vantrel::console {

namespace {

constexpr int kEventCount = 5;
volatile std::sig_atomic_t g_pending[kEventCount] = {};

void note(int signo) {
  switch (signo) {
    case SIGINT:
    case SIGQUIT:
      g_pending[static_cast<int>(SignalEvent::kBreak)] = 1;
      break;
    case SIGWINCH:
      g_pending[static_cast<int>(SignalEvent::kResize)] = 1;
      break;
    case SIGHUP:
      g_pending[static_cast<int>(SignalEvent::kHangUp)] = 1;
      break;
    case SIGTERM:
      g_pending[static_cast<int>(SignalEvent::kTerminate)] = 1;
      break;
    case SIGCONT:
      g_pending[static_cast<int>(SignalEvent::kContinue)] = 1;
      break;
    default:
      break;
  }
}

}  // namespace

void install_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signo : {SIGINT, SIGQUIT, SIGWINCH, SIGHUP, SIGTERM, SIGCONT})
    sigaction(signo, &action, nullptr);
  // A reader that went away is not a reason to die half-way through a write.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool take_signal(SignalEvent event) {
  volatile std::sig_atomic_t& flag = g_pending[static_cast<int>(event)];
  if (!flag) return false;
  flag = 0;
  return true;
}

void request_break() {
  g_pending[static_cast<int>(SignalEvent::kBreak)] = 1;
}

}  // namespace vantrel::console
