// The host's error codes (GetLastError) as the errno values (<cerrno>) the
// portable code reads, so that one table turns each into the program's own
// words on every host. Pure, and free of <windows.h>, so that it is tested
// on every host.
#pragma once

#include <cstdint>

namespace vantrel::platform {

// The errno for a Windows error code; EINVAL for a code of no kind listed,
// which the failure tables take as "any other refusal".
int errno_for_windows_error(std::uint32_t code);

}  // namespace vantrel::platform
