// The read end of the pipe the signal handlers write to, for the waits.
#pragma once

namespace vantrel::platform {

// -1 before the handlers are installed.
int signal_wake_fd();

}  // namespace vantrel::platform
