#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "platform/posix/wake.h"

namespace vantrel::platform {

namespace {

constexpr int kEventCount = 6;
volatile std::sig_atomic_t g_pending[kEventCount] = {};
volatile std::sig_atomic_t g_any = 0;  // any of them, for a cheap look on every key
int g_wake[2] = {-1, -1};

// Which event each handled signal stands for.
struct Handled {
  int signo;
  SignalEvent event;
};
// Every signal whose default would end the process without a word is a
// request to end: the script is closed first.
constexpr Handled kHandled[] = {
    {SIGINT, SignalEvent::kBreak},        {SIGQUIT, SignalEvent::kBreak},
    {SIGWINCH, SignalEvent::kResize},     {SIGHUP, SignalEvent::kHangUp},
    {SIGTERM, SignalEvent::kTerminate},   {SIGUSR1, SignalEvent::kTerminate},
    {SIGUSR2, SignalEvent::kTerminate},   {SIGALRM, SignalEvent::kTerminate},
    {SIGVTALRM, SignalEvent::kTerminate}, {SIGPROF, SignalEvent::kTerminate},
#ifdef SIGPOLL
    {SIGPOLL, SignalEvent::kTerminate},
#endif
#ifdef SIGPWR
    {SIGPWR, SignalEvent::kTerminate},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, SignalEvent::kTerminate},
#endif
    {SIGXCPU, SignalEvent::kTerminate},  // a CPU-time limit reached
    {SIGCONT, SignalEvent::kContinue},    {SIGTSTP, SignalEvent::kStop},
};

// The real-time signals end a process by default too; their numbers are
// known only at run time.
bool is_real_time(int signo) {
  return signo >= SIGRTMIN && signo <= SIGRTMAX;
}

void mark(SignalEvent event) {
  g_pending[static_cast<int>(event)] = 1;
  g_any = 1;
}

void note(int signo) {
  for (const Handled& h : kHandled)
    if (h.signo == signo) mark(h.event);
  if (is_real_time(signo)) mark(SignalEvent::kTerminate);
  // The flag first, then the wake-up, so that the woken flow sees the flag.
  const int saved_errno = errno;
  if (g_wake[1] >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = write(g_wake[1], &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

void install_signal_handlers() {
  if (g_wake[0] < 0 && pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (const Handled& h : kHandled) {
    // A signal its starter ignores (as nohup or a batch system may) stays
    // ignored, but for the ones the program always answered.
    const bool always = h.event != SignalEvent::kTerminate || h.signo == SIGTERM;
    struct sigaction found {};
    if (!always && sigaction(h.signo, nullptr, &found) == 0 && found.sa_handler == SIG_IGN)
      continue;
    sigaction(h.signo, &action, nullptr);
  }
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) {
    struct sigaction found {};
    if (sigaction(signo, nullptr, &found) == 0 && found.sa_handler == SIG_IGN) continue;
    sigaction(signo, &action, nullptr);
  }
  // A reader that went away is not a reason to die half-way through a write,
  // nor is a file-size limit: the write then fails (EFBIG) and is reported.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

bool take_any_signal() {
  if (!g_any) return false;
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
  mark(SignalEvent::kBreak);
}

void note_hang_up() {
  mark(SignalEvent::kHangUp);
}

void note_resize() {
  mark(SignalEvent::kResize);
}

void stop_self() {
  raise(SIGSTOP);
}

// Nothing waits on the program's files here: a signal's handler only noted it.
void run_ended() {}

int signal_wake_fd() {
  return g_wake[0];
}

void drain_signal_wake() {
  char buffer[64];
  while (g_wake[0] >= 0 && read(g_wake[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace vantrel::platform
