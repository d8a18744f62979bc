#include "platform/handle.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/windows/win32.h"

namespace vantrel::platform {

Handle standard_input() {
  return from_win32(GetStdHandle(STD_INPUT_HANDLE));
}

Handle standard_output() {
  return from_win32(GetStdHandle(STD_OUTPUT_HANDLE));
}

Handle standard_error() {
  return from_win32(GetStdHandle(STD_ERROR_HANDLE));
}

bool is_terminal(Handle handle) {
  return is_console(to_win32(handle));
}

void prepare_standard_streams() {
  constexpr DWORD kStreams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (DWORD which : kStreams) {
    const HANDLE handle = GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
    // A stream the starter gave none: the null device, so that no file of
    // the program's is taken for it.
    const HANDLE null =
        CreateFileW(L"NUL", which == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (null != INVALID_HANDLE_VALUE) SetStdHandle(which, null);
  }
  // The C runtime's streams carry bytes unchanged: no CR before each LF, no
  // end at a byte 26.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

}  // namespace vantrel::platform
