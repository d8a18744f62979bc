// What the Windows side of the seam shares: handles as the portable code
// holds them, UTF-8 and UTF-16, and the last error as an errno value.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "platform/handle.h"
#include "platform/windows/error_codes.h"

namespace vantrel::platform {

inline HANDLE to_win32(Handle handle) {
  return reinterpret_cast<HANDLE>(handle);
}
inline Handle from_win32(HANDLE handle) {
  return reinterpret_cast<Handle>(handle);
}

inline int last_errno() {
  return errno_for_windows_error(GetLastError());
}

// UTF-8 to UTF-16 and back; bytes that are no UTF-8 become U+FFFD.
std::wstring to_wide(std::string_view text);
std::string to_utf8(std::wstring_view text);

// Whether the handle is a console's (input or screen buffer).
inline bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace vantrel::platform
