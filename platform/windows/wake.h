// The event the console's control handler sets, for the waits: a manual-
// reset event, set until drain_signal_wake() resets it.
#pragma once

#include <windows.h>

namespace vantrel::platform {

// nullptr before the handlers are installed.
HANDLE signal_wake_event();

// Whether the wake event is set now, without a wait and without resetting it.
bool signal_pending();

}  // namespace vantrel::platform
