// Signals (and the console's close, logoff and Ctrl+Break events) are only
// noted here; the flow acts on them at its own safe points, so that none
// ever cuts an escape sequence or a file write in half.
#pragma once

namespace vantrel::platform {

enum class SignalEvent {
  kBreak,      // SIGINT, SIGQUIT, a BREAK on a serial line, Ctrl+Break
  kResize,     // SIGWINCH, a console's new window size
  kHangUp,     // SIGHUP, a console closed: the terminal or the link went away
  kTerminate,  // SIGTERM and every other request to end; logoff, shutdown
  kContinue,   // SIGCONT: back from a stop, the terminal may have been reset
  kStop,       // SIGTSTP: asked to stop; the terminal is given back first
};

// Installs the handlers, so that a blocked wait wakes up.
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

// Notes that the window changed size (a console reports it as input).
void note_resize();

// Empties what woke the waits, once the flags have been looked at.
void drain_signal_wake();

// Stops the program as the shell's stop key asks (where the host has job
// control); returns when it is continued.
void stop_self();

// The run's files are closed: an end the host waits on (a console closed,
// a logoff, a shutdown) may now go on.
void run_ended();

}  // namespace vantrel::platform
