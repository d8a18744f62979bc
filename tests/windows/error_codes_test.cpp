// The numbers of the error-code table are the host's own.
#include "platform/windows/error_codes.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>

namespace vantrel::platform {
namespace {

// Uses the system header's names where the table may hold plain numbers, so a mistyped number
// shows here. Several codes share one errno value: both disk-full codes give ENOSPC, and sharing
// and lock violations both give EAGAIN, not the EACCES of a denied access.
TEST(WindowsErrorCodes, TheTableKnowsTheCodesBySystemNames) {
  const std::pair<DWORD, int> cases[] = {
      {ERROR_FILE_NOT_FOUND, ENOENT},
      {ERROR_PATH_NOT_FOUND, ENOENT},
      {ERROR_ACCESS_DENIED, EACCES},
      {ERROR_SHARING_VIOLATION, EAGAIN},
      {ERROR_LOCK_VIOLATION, EAGAIN},
      {ERROR_DISK_FULL, ENOSPC},
      {ERROR_HANDLE_DISK_FULL, ENOSPC},
      {ERROR_WRITE_PROTECT, EROFS},
      {ERROR_BROKEN_PIPE, EPIPE},
      {ERROR_NO_DATA, EPIPE},
      {ERROR_FILENAME_EXCED_RANGE, ENAMETOOLONG},

      {ERROR_TOO_MANY_OPEN_FILES, EMFILE},
      {ERROR_OPERATION_ABORTED, EINTR},
      {ERROR_ALREADY_EXISTS, EEXIST},
      {ERROR_SEM_TIMEOUT, ETIMEDOUT},
  };
  for (const auto& [code, error] : cases) {
    EXPECT_EQ(errno_for_windows_error(code), error) << "code " << code;
  }
}

}  // namespace
}  // namespace vantrel::platform
