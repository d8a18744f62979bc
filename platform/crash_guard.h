// The last resort of a crash: a handler that runs once, on a stack of its
// own, and then lets the crash end the process as it would have.
#pragma once

namespace vantrel::platform {

// on_crash may use async-signal-safe calls only.
void guard_crashes(void (*on_crash)() noexcept);
void unguard_crashes();

}  // namespace vantrel::platform
