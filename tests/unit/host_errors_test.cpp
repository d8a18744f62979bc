/*
 * Checks failure_for_errno, which turns a host error number into a failure, against one table of
 * errno, operation and expected failure. The operation matters as much as the number: ENOSPC means
 * a full disk on a write, too many files on a create and a path or file access error on a delete.
 */
#include "script/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace vantrel::script {
namespace {

using console::Failure;

// One row of the table. error is an errno value or one of the platform constants for a missing or
// wrong medium, and op is the operation that met it.
struct Expectation {
  int error;
  HostOp op;
  Failure failure;
};

// Names the operation for the failure message only. The switch has no default, so a compiler that
// warns about unhandled enumerators points here when HostOp grows; the return after it serves a
// value outside the enumeration.
const char* op_name(HostOp op) {
  switch (op) {
    case HostOp::kCreate:
      return "create";
    case HostOp::kWrite:
      return "write";
    case HostOp::kDeviceWrite:
      return "device write";
    case HostOp::kClose:
      return "close";
    case HostOp::kDelete:
      return "delete";
  }
  return "?";
}

// EAGAIN shows why file writes and device writes are separate operations: on a file it gives
// permission denied, on a device a timeout.
TEST(HostErrors, EachErrnoMeansTheFailureOfItsOperation) {
  // The last group fixes what an operation falls back to. EINVAL gives too many files on a create,
  // but a path or file access error on a write, a close and a delete.
  const Expectation expectations[] = {
      // No room.
      {ENOSPC, HostOp::kWrite, Failure::kDiskFull},
      {ENOSPC, HostOp::kClose, Failure::kDiskFull},
      {ENOSPC, HostOp::kDeviceWrite, Failure::kDiskFull},
#ifdef EDQUOT  // a host without quotas has no such code
      {EDQUOT, HostOp::kWrite, Failure::kDiskFull},
#endif
      {EFBIG, HostOp::kWrite, Failure::kDiskFull},
      {ENOSPC, HostOp::kCreate, Failure::kTooManyFiles},  // no new directory entry
#ifdef EDQUOT
      {EDQUOT, HostOp::kCreate, Failure::kTooManyFiles},
#endif
      // Write-protected medium, on every access.
      {EROFS, HostOp::kCreate, Failure::kPermissionDenied},
      {EROFS, HostOp::kWrite, Failure::kPermissionDenied},
      {EROFS, HostOp::kClose, Failure::kPermissionDenied},
      {EROFS, HostOp::kDelete, Failure::kPermissionDenied},
      // No right, or a directory of that name.
      {EACCES, HostOp::kCreate, Failure::kPathFileAccessError},
      {EPERM, HostOp::kCreate, Failure::kPathFileAccessError},
      {EACCES, HostOp::kWrite, Failure::kPathFileAccessError},
      {EACCES, HostOp::kDelete, Failure::kPathFileAccessError},
      {EPERM, HostOp::kDelete, Failure::kPathFileAccessError},
      {EISDIR, HostOp::kCreate, Failure::kPathFileAccessError},
      {EISDIR, HostOp::kDelete, Failure::kPathFileAccessError},
      // Missing directory or file.
      {ENOENT, HostOp::kCreate, Failure::kPathNotFound},
      {ENOTDIR, HostOp::kCreate, Failure::kPathNotFound},
      {ELOOP, HostOp::kCreate, Failure::kPathNotFound},
      {ENOENT, HostOp::kDelete, Failure::kFileNotFound},
      {ENOTDIR, HostOp::kDelete, Failure::kFileNotFound},
      // No file can be opened any more.
      {EMFILE, HostOp::kCreate, Failure::kTooManyFiles},
      {ENFILE, HostOp::kCreate, Failure::kTooManyFiles},
      // Locked or busy.
      {EWOULDBLOCK, HostOp::kCreate, Failure::kPermissionDenied},
      {EAGAIN, HostOp::kWrite, Failure::kPermissionDenied},
      {ETXTBSY, HostOp::kCreate, Failure::kPermissionDenied},
      {EBUSY, HostOp::kCreate, Failure::kPermissionDenied},
      {EBUSY, HostOp::kDelete, Failure::kPermissionDenied},
      // Names and devices.
      {ENAMETOOLONG, HostOp::kCreate, Failure::kBadFileName},
      {ENAMETOOLONG, HostOp::kDelete, Failure::kBadFileName},
      {ENXIO, HostOp::kCreate, Failure::kDeviceUnavailable},
      {ENODEV, HostOp::kCreate, Failure::kDeviceUnavailable},
      {EAGAIN, HostOp::kDeviceWrite, Failure::kDeviceTimeout},
      {ETIMEDOUT, HostOp::kDeviceWrite, Failure::kDeviceTimeout},
      {ENXIO, HostOp::kDeviceWrite, Failure::kDeviceIoError},
      {EIO, HostOp::kCreate, Failure::kDeviceIoError},
      {EIO, HostOp::kWrite, Failure::kDeviceIoError},
      {EIO, HostOp::kClose, Failure::kDeviceIoError},
      {EIO, HostOp::kDeviceWrite, Failure::kDeviceIoError},
      // ENOMEDIUM and EMEDIUMTYPE, or the values of a host without them.
      {platform::kErrorNoMedium, HostOp::kCreate, Failure::kDiskNotReady},
      {platform::kErrorBadMedium, HostOp::kWrite, Failure::kDiskMediaError},
      // Anything else: a refusal of the open, of the write or close, of the
      // device, of the delete.
      {ENOMEM, HostOp::kCreate, Failure::kTooManyFiles},
      {EINVAL, HostOp::kCreate, Failure::kTooManyFiles},
      {ENOENT, HostOp::kWrite, Failure::kPathFileAccessError},
      {EINVAL, HostOp::kWrite, Failure::kPathFileAccessError},
      {EBADF, HostOp::kClose, Failure::kPathFileAccessError},
      {EINVAL, HostOp::kClose, Failure::kPathFileAccessError},
      {EPIPE, HostOp::kDeviceWrite, Failure::kDeviceIoError},
      {EINVAL, HostOp::kDelete, Failure::kPathFileAccessError},
      {ENOSPC, HostOp::kDelete, Failure::kPathFileAccessError},
  };
  for (const Expectation& e : expectations) {
    // The enumerators are compared as ints so that a mismatch prints two numbers. The message adds
    // the error's text and the operation, since all rows fail at this same source line.
    EXPECT_EQ(static_cast<int>(failure_for_errno(e.op, e.error)), static_cast<int>(e.failure))
        << std::strerror(e.error) << " at " << op_name(e.op);
  }
}

}  // namespace
}  // namespace vantrel::script
