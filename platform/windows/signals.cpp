#include "platform/signals.h"

#include <atomic>

#include "platform/windows/wake.h"

namespace vantrel::platform {

namespace {

constexpr int kEventCount = 6;
std::atomic<bool> g_pending[kEventCount] = {};
std::atomic<bool> g_any{false};  // any of them, for a cheap look on every key
HANDLE g_wake = nullptr;
HANDLE g_run_ended = nullptr;
HANDLE g_main_thread = nullptr;

// How long the handler holds a close, logoff or shutdown for the script to
// be closed: the system ends the process about five seconds after a close
// and gives no more at a logoff or shutdown.
constexpr DWORD kEndWaitMs = 4500;

void mark(SignalEvent event) {
  g_pending[static_cast<int>(event)].store(true);
  g_any.store(true);
}

// The flag first, then the wake-up, so that the woken flow sees the flag.
void mark_and_wake(SignalEvent event) {
  mark(event);
  if (g_wake != nullptr) SetEvent(g_wake);
}

// Runs on a thread of its own that the system starts for each event.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:  // only as a signal: with processed input off it is a key
    case CTRL_BREAK_EVENT:
      mark_and_wake(SignalEvent::kBreak);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      mark_and_wake(event == CTRL_CLOSE_EVENT ? SignalEvent::kHangUp : SignalEvent::kTerminate);
      // A write or read of the main thread that waits on a stream is cut
      // short, as a signal interrupts it on a POSIX host.
      if (g_main_thread != nullptr) CancelSynchronousIo(g_main_thread);
      // The process ends when this returns: first the script is closed.
      if (g_run_ended != nullptr) WaitForSingleObject(g_run_ended, kEndWaitMs);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void install_signal_handlers() {
  if (g_wake == nullptr) g_wake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_run_ended == nullptr) g_run_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_main_thread == nullptr)
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &g_main_thread, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool take_any_signal() {
  return g_any.exchange(false);
}

bool take_signal(SignalEvent event) {
  return g_pending[static_cast<int>(event)].exchange(false);
}

// The flow notes these itself, from what the console reported; the wake-up
// makes the wait that follows end at once, so that they are acted on before
// the next key.
void request_break() {
  mark_and_wake(SignalEvent::kBreak);
}

void note_hang_up() {
  mark_and_wake(SignalEvent::kHangUp);
}

void note_resize() {
  mark_and_wake(SignalEvent::kResize);
}

void drain_signal_wake() {
  if (g_wake != nullptr) ResetEvent(g_wake);
}

// No job control on this host: nothing sends the stop.
void stop_self() {}

void run_ended() {
  if (g_run_ended != nullptr) SetEvent(g_run_ended);
}

HANDLE signal_wake_event() {
  return g_wake;
}

bool signal_pending() {
  return g_wake != nullptr && WaitForSingleObject(g_wake, 0) == WAIT_OBJECT_0;
}

}  // namespace vantrel::platform
