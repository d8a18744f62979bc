#include "script/host_errors.h"

#include <cerrno>

#include "platform/files.h"

namespace vantrel::script {
namespace {

using console::Failure;

struct ErrnoRow {
  int error;
  Failure create;
  Failure write;
  Failure device_write;
  Failure close;
  Failure remove;
};

// What each operation reports for an errno not listed below: any other
// refusal of the open, of a write or close, of a device, of a delete.
constexpr ErrnoRow kOtherwise = {0,
                                 Failure::kTooManyFiles,
                                 Failure::kPathFileAccessError,
                                 Failure::kDeviceIoError,
                                 Failure::kPathFileAccessError,
                                 Failure::kPathFileAccessError};

constexpr Failure kFull = Failure::kDiskFull;
constexpr Failure kAccess = Failure::kPathFileAccessError;
constexpr Failure kDenied = Failure::kPermissionDenied;
constexpr Failure kTooMany = Failure::kTooManyFiles;
constexpr Failure kIo = Failure::kDeviceIoError;

constexpr ErrnoRow kRows[] = {
    //                       create  write   device write  close   delete
    // No room: at Create the directory can take no new entry; later the
    // file system took fewer bytes than given.
    {ENOSPC, kTooMany, kFull, kFull, kFull, kAccess},
#ifdef EDQUOT  // a host without quotas has no such code
    {EDQUOT, kTooMany, kFull, kFull, kFull, kAccess},
#endif
    {EFBIG, kTooMany, kFull, kFull, kFull, kAccess},
    // A write-protected medium.
    {EROFS, kDenied, kDenied, kDenied, kDenied, kDenied},
    // No right to the file or the directory, or a directory of that name.
    {EACCES, kAccess, kAccess, kAccess, kAccess, kAccess},
    {EPERM, kAccess, kAccess, kAccess, kAccess, kAccess},
    {EISDIR, kAccess, kAccess, kAccess, kAccess, kAccess},
    // A missing directory (or file, at Delete).
    {ENOENT, Failure::kPathNotFound, kAccess, kIo, kAccess, Failure::kFileNotFound},
    {ENOTDIR, Failure::kPathNotFound, kAccess, kIo, kAccess, Failure::kFileNotFound},
    {ELOOP, Failure::kPathNotFound, kAccess, kIo, kAccess, Failure::kFileNotFound},
    // No file can be opened any more.
    {EMFILE, kTooMany, kTooMany, kTooMany, kTooMany, kTooMany},
    {ENFILE, kTooMany, kTooMany, kTooMany, kTooMany, kTooMany},
    // Locked or in use by another program (EAGAIN is the refused lock, or a
    // mandatory lock at a write; a device that will not take bytes now).
    {EAGAIN, kDenied, kDenied, Failure::kDeviceTimeout, kDenied, kDenied},
#if EWOULDBLOCK != EAGAIN
    {EWOULDBLOCK, kDenied, kDenied, Failure::kDeviceTimeout, kDenied, kDenied},
#endif
    {ETXTBSY, kDenied, kDenied, kDenied, kDenied, kDenied},
    {EBUSY, kDenied, kDenied, kDenied, kDenied, kDenied},
    {ENAMETOOLONG, Failure::kBadFileName, kAccess, kIo, kAccess, Failure::kBadFileName},
    // A device node without a device behind it, or a FIFO without a reader.
    {ENXIO, Failure::kDeviceUnavailable, kAccess, kIo, kAccess, Failure::kDeviceUnavailable},
    {ENODEV, Failure::kDeviceUnavailable, kAccess, kIo, kAccess, Failure::kDeviceUnavailable},
    {ETIMEDOUT, kTooMany, kAccess, Failure::kDeviceTimeout, kAccess, kAccess},
    {EIO, kIo, kIo, kIo, kIo, kIo},
    // A drive without its medium; a medium that cannot be read.
    {platform::kErrorNoMedium, Failure::kDiskNotReady, Failure::kDiskNotReady,
     Failure::kDiskNotReady, Failure::kDiskNotReady, Failure::kDiskNotReady},
    {platform::kErrorBadMedium, Failure::kDiskMediaError, Failure::kDiskMediaError,
     Failure::kDiskMediaError, Failure::kDiskMediaError, Failure::kDiskMediaError},
};

Failure pick(const ErrnoRow& row, HostOp op) {
  switch (op) {
    case HostOp::kCreate:
      return row.create;
    case HostOp::kWrite:
      return row.write;
    case HostOp::kDeviceWrite:
      return row.device_write;
    case HostOp::kClose:
      return row.close;
    case HostOp::kDelete:
      return row.remove;
  }
  return row.write;
}

}  // namespace

Failure failure_for_errno(HostOp op, int error) {
  for (const ErrnoRow& row : kRows) {
    if (row.error == error) return pick(row, op);
  }
  return pick(kOtherwise, op);
}

}  // namespace vantrel::script
