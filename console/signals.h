// Signals are only noted here; the flow acts on them at its own safe points,
// so no signal ever cuts an escape sequence or a file write in half.
#pragma once

namespace vantrel::console {

enum class SignalEvent {
  kBreak,      // SIGINT, SIGQUIT (and a BREAK on a serial line): the Ctrl+Break stand-in
  kResize,     // SIGWINCH
  kHangUp,     // SIGHUP: the terminal or the link went away
  kTerminate,  // SIGTERM, and SIGUSR1, SIGALRM and the others that end a process by default
  kContinue,   // SIGCONT: back from a stop, the terminal may have been reset
  kStop,       // SIGTSTP: asked to stop; the terminal is given back first
};

// Installs the handlers (without SA_RESTART, so that a blocked read wakes up).
void install_signal_handlers();

// Whether any signal arrived since the last call; clears that mark only.
// The events themselves stay to be taken one by one.
bool take_any_signal();

// Whether the signal arrived since the last take; clears it.
bool take_signal(SignalEvent event);

// Notes a break request from the flow itself (the terminal's break key).
void request_break();

// Notes that the terminal is gone (a write to it failed): like a hang-up.
void note_hang_up();

// A descriptor that becomes readable when a signal arrives, so that a wait
// in poll() cannot miss one that came just before it.
int signal_wake_fd();
// Empties it, once the flags have been looked at.
void drain_signal_wake();

}  // namespace vantrel::console
