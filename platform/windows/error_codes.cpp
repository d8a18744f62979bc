#include "platform/windows/error_codes.h"

#include <cerrno>

#include "platform/files.h"

namespace vantrel::platform {

namespace {

// The codes by their number (winerror.h).
struct CodeRow {
  std::uint32_t code;
  int error;
};

constexpr CodeRow kCodes[] = {
    {2, ENOENT},            // ERROR_FILE_NOT_FOUND
    {3, ENOENT},            // ERROR_PATH_NOT_FOUND: a missing directory
    {4, EMFILE},            // ERROR_TOO_MANY_OPEN_FILES
    {5, EACCES},            // ERROR_ACCESS_DENIED: a read-only file, a directory, no right
    {6, EBADF},             // ERROR_INVALID_HANDLE
    {8, ENOMEM},            // ERROR_NOT_ENOUGH_MEMORY
    {14, ENOMEM},           // ERROR_OUTOFMEMORY
    {15, ENOENT},           // ERROR_INVALID_DRIVE: a drive gone since the name was checked
    {16, EACCES},           // ERROR_CURRENT_DIRECTORY
    {17, EXDEV},            // ERROR_NOT_SAME_DEVICE
    {19, EROFS},            // ERROR_WRITE_PROTECT: a write-protected medium
    {20, ENODEV},           // ERROR_BAD_UNIT
    {21, kErrorNoMedium},   // ERROR_NOT_READY: a drive without its medium
    {23, kErrorBadMedium},  // ERROR_CRC
    {25, kErrorBadMedium},  // ERROR_SEEK
    {26, kErrorBadMedium},  // ERROR_NOT_DOS_DISK
    {27, kErrorBadMedium},  // ERROR_SECTOR_NOT_FOUND
    {28, EIO},              // ERROR_OUT_OF_PAPER
    {29, EIO},              // ERROR_WRITE_FAULT
    {30, kErrorBadMedium},  // ERROR_READ_FAULT
    {31, EIO},              // ERROR_GEN_FAILURE
    // Shared or locked by another program: a second writer is refused as
    // the lock of a POSIX host refuses it.
    {32, EAGAIN},             // ERROR_SHARING_VIOLATION
    {33, EAGAIN},             // ERROR_LOCK_VIOLATION
    {36, EMFILE},             // ERROR_SHARING_BUFFER_EXCEEDED
    {39, ENOSPC},             // ERROR_HANDLE_DISK_FULL
    {50, EINVAL},             // ERROR_NOT_SUPPORTED
    {53, ENOENT},             // ERROR_BAD_NETPATH
    {55, ENODEV},             // ERROR_DEV_NOT_EXIST
    {64, EIO},                // ERROR_NETNAME_DELETED
    {65, EACCES},             // ERROR_NETWORK_ACCESS_DENIED
    {67, ENOENT},             // ERROR_BAD_NET_NAME
    {80, EEXIST},             // ERROR_FILE_EXISTS
    {82, EACCES},             // ERROR_CANNOT_MAKE
    {87, EINVAL},             // ERROR_INVALID_PARAMETER
    {109, EPIPE},             // ERROR_BROKEN_PIPE
    {112, ENOSPC},            // ERROR_DISK_FULL
    {121, ETIMEDOUT},         // ERROR_SEM_TIMEOUT: a device that does not answer
    {123, ENOENT},            // ERROR_INVALID_NAME: no file can have that name
    {145, ENOTEMPTY},         // ERROR_DIR_NOT_EMPTY
    {161, ENOENT},            // ERROR_BAD_PATHNAME
    {183, EEXIST},            // ERROR_ALREADY_EXISTS
    {206, ENAMETOOLONG},      // ERROR_FILENAME_EXCED_RANGE
    {223, EFBIG},             // ERROR_FILE_TOO_LARGE
    {232, EPIPE},             // ERROR_NO_DATA: the reader of a pipe is gone
    {267, ENOTDIR},           // ERROR_DIRECTORY
    {303, EACCES},            // ERROR_DELETE_PENDING
    {995, EINTR},             // ERROR_OPERATION_ABORTED: a wait cut short
    {1117, EIO},              // ERROR_IO_DEVICE
    {1224, EBUSY},            // ERROR_USER_MAPPED_FILE: in use by another program
    {1295, ENOSPC},           // ERROR_DISK_QUOTA_EXCEEDED
    {1314, EPERM},            // ERROR_PRIVILEGE_NOT_HELD
    {1392, kErrorBadMedium},  // ERROR_FILE_CORRUPT
    {1393, kErrorBadMedium},  // ERROR_DISK_CORRUPT
    {1920, ELOOP},            // ERROR_CANT_ACCESS_FILE: a link that leads nowhere
    {1921, ELOOP},            // ERROR_CANT_RESOLVE_FILENAME: links in a circle
};

}  // namespace

int errno_for_windows_error(std::uint32_t code) {
  for (const CodeRow& row : kCodes)
    if (row.code == code) return row.error;
  return EINVAL;
}

}  // namespace vantrel::platform
