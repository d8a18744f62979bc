/*
 * Turns an errno value into text by searching a fixed table from the top, with a numbered fallback
 * for values the table lacks.
 */
#include "console/reason_words.h"

#include <cerrno>

namespace vantrel::console {

namespace {

// The number comes from the host's own errno macros, so it may differ between platforms while the
// text beside it stays the same.
struct Words {
  int error;
  const char* words;
};

// The words a Linux user already knows from other programs.
constexpr Words kWords[] = {
    {EPERM, "Operation not permitted"},
    {ENOENT, "No such file or directory"},
    {EINTR, "Interrupted system call"},
    {EIO, "Input/output error"},
    {ENXIO, "No such device or address"},
    {EBADF, "Bad file descriptor"},
    {EAGAIN, "Resource temporarily unavailable"},
    {ENOMEM, "Cannot allocate memory"},
    {EACCES, "Permission denied"},
    {EBUSY, "Device or resource busy"},
    {EEXIST, "File exists"},
    {EXDEV, "Invalid cross-device link"},
    {ENODEV, "No such device"},
    {ENOTDIR, "Not a directory"},
    {EISDIR, "Is a directory"},
    {EINVAL, "Invalid argument"},
    {ENFILE, "Too many open files in system"},
    {EMFILE, "Too many open files"},
    {ETXTBSY, "Text file busy"},
    {EFBIG, "File too large"},
    {ENOSPC, "No space left on device"},
    {ESPIPE, "Illegal seek"},
    {EROFS, "Read-only file system"},
    {EPIPE, "Broken pipe"},
    {ENAMETOOLONG, "File name too long"},
    {ENOTEMPTY, "Directory not empty"},
    {ELOOP, "Too many levels of symbolic links"},
#ifdef EDQUOT
    {EDQUOT, "Disk quota exceeded"},
#endif
};

}  // namespace

std::string reason_words(int error) {
  // The first match wins, so a second row for the same value would never be reached.
  for (const Words& w : kWords)
    if (w.error == error) return w.words;
  // Zero has no row, since errno macros are nonzero: reason_words(0) gives "Unknown error 0".
  return "Unknown error " + std::to_string(error);
}

}  // namespace vantrel::console
