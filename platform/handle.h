// The host's streams as the portable code holds them: a descriptor on a
// POSIX host, a handle on Windows, each as an integer of pointer width.
#pragma once

#include <cstdint>

namespace vantrel::platform {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

Handle standard_input();
Handle standard_output();
Handle standard_error();

// Whether the stream is the user's terminal (or console).
bool is_terminal(Handle handle);

// Before anything else opens a file: a standard stream that was closed is
// opened on the null device, so that no file of the program's takes its
// place; the standard streams carry bytes unchanged (no text-mode
// translation of line ends).
void prepare_standard_streams();

}  // namespace vantrel::platform
