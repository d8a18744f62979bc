/*
 * Turns signals into flags that ordinary code collects later. The handler sets one flag per event
 * and a summary flag, then writes a byte to a pipe, whose read end wakes a poll(). Repeats of an
 * event before it is taken merge into one. Breaks and hang-ups reported by the program itself set
 * the same flags but leave the pipe alone.
 */
#include "console/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace vantrel::console {

namespace {

// One slot per SignalEvent, whose values are the indexes; a new event needs a larger count.
constexpr int kEventCount = 6;
volatile std::sig_atomic_t g_pending[kEventCount] = {};
volatile std::sig_atomic_t g_any = 0;  // any of them, for a cheap look on every key
int g_wake[2] = {-1, -1};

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
    case SIGTSTP:
      g_pending[static_cast<int>(SignalEvent::kStop)] = 1;
      break;
    default:
      break;
  }
  g_any = 1;
  // The flag first, then the wake-up, so that the woken flow sees the flag.
  const int saved_errno = errno;
  if (g_wake[1] >= 0) {
    const char byte = 0;
    // A full pipe refuses the byte harmlessly: those already in it keep the read end readable.
    [[maybe_unused]] const ssize_t n = write(g_wake[1], &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

void install_signal_handlers() {
  // A repeated call keeps the first pipe. Without one, both ends stay -1 and flags alone are set.
  if (g_wake[0] < 0 && pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (int signo : {SIGINT, SIGQUIT, SIGWINCH, SIGHUP, SIGTERM, SIGCONT, SIGTSTP})
    sigaction(signo, &action, nullptr);
  // A reader that went away is not a reason to die half-way through a write.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

bool take_any_signal() {
  if (!g_any) return false;
  // Cleared before the events are taken, so a signal noted meanwhile marks it again.
  g_any = 0;
  return true;
}

bool take_signal(SignalEvent event) {
  volatile std::sig_atomic_t& flag = g_pending[static_cast<int>(event)];
  if (!flag) return false;
  flag = 0;
  return true;
}

void request_break() {
  g_pending[static_cast<int>(SignalEvent::kBreak)] = 1;
  g_any = 1;
}

void note_hang_up() {
  g_pending[static_cast<int>(SignalEvent::kHangUp)] = 1;
  g_any = 1;
}

int signal_wake_fd() {
  return g_wake[0];
}

void drain_signal_wake() {
  char buffer[64];
  // Non-blocking, so an empty pipe ends the loop: 100 bytes go as 64, 36, then -1.
  while (g_wake[0] >= 0 && read(g_wake[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace vantrel::console
