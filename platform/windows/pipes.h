// A pipe is read by a thread of its own once a wait looks at it (io.cpp).
#pragma once

#include <windows.h>

namespace vantrel::platform {

// Before a pipe that was waited on is closed (the standard input never is):
// its reader is let go, so that a pipe opened later under the same handle
// value gets a reader of its own.
void forget_pipe(HANDLE pipe);

}  // namespace vantrel::platform
