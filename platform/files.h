// Files by name: the script, the answers files, and files read whole. Every
// failure is an errno value (<cerrno>) on every host, so that one table
// turns it into the program's own words.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/handle.h"

namespace vantrel::platform {

// Two conditions that <cerrno> names on Linux only: a drive without its
// medium, and a medium that cannot be read. Where the names are missing the
// host side reports them with values of its own, above every errno.
#ifdef ENOMEDIUM
inline constexpr int kErrorNoMedium = ENOMEDIUM;
#else
inline constexpr int kErrorNoMedium = 1000;
#endif
#ifdef EMEDIUMTYPE
inline constexpr int kErrorBadMedium = EMEDIUMTYPE;
#else
inline constexpr int kErrorBadMedium = 1001;
#endif

// How the host names files, for the name check.
struct HostNaming {
  // The drive letters the host has, bit 0 for A:; none on a host of one
  // file tree, where the current directory has no drive either.
  std::uint32_t drives = 0;
  // Whether a last part such as CON, NUL or LPT1.TXT names a device in
  // every directory.
  bool device_names = false;
};
HostNaming host_naming();

// The current directory, absolute, its parts separated by "/" (after the
// drive and its colon where the host has drives), in UTF-8; 0 or the errno.
int current_directory(std::string& path);

struct OpenedFile {
  Handle handle = kNoHandle;
  int error = 0;           // when handle is kNoHandle
  bool made = false;       // the open created the file
  bool regular = false;    // a disk file, not a device or a FIFO
  bool read_only = false;  // nobody may write it (a disk file's mode)
};

// Opens path for writing, keeping what it holds for now, creating it when
// missing. The open itself never waits (a FIFO without a reader, a serial
// line without carrier refuse at once); writes after it do. Another
// program's writer of the same file is not kept out yet: see lock_for_writing.
OpenedFile open_for_writing(const std::string& path);

// Keeps every other writer out of an opened disk file from now on; 0, or
// the errno (EWOULDBLOCK: one is writing it already).
int lock_for_writing(Handle file);

// Opens path for appending, creating it when missing. A symbolic link is
// not followed (ELOOP), the open never waits (a FIFO without a reader:
// ENXIO), and anything but a disk file is closed again and comes back with
// regular false and no handle.
OpenedFile open_for_appending(const std::string& path);

// The size of an open disk file; 0 or the errno.
int file_size(Handle file, std::uint64_t& size);

// Cuts an open disk file back to `size` bytes; 0 or the errno.
int cut_back_to(Handle file, std::uint64_t size);

// Cuts an open disk file to nothing; 0 or the errno. Async-signal-safe.
int truncate_to_empty(Handle file);

struct Written {
  std::size_t taken = 0;
  int error = 0;  // when taken is 0 and bytes were given
};
// One write, riding out interruptions. Async-signal-safe.
Written write_some(Handle file, std::string_view bytes);

// What was written, on the device itself; 0 or the errno.
int sync_to_device(Handle file);

// Closes an open file; 0, or the errno of a close that failed.
int close_file(Handle file);

struct NameStatus {
  bool is_link = false;
  bool read_only = false;
};
// The directory entry itself (a link is not followed); 0 or the errno.
int name_status(const std::string& path, NameStatus& status);

// Removes the entry of that name; 0 or the errno.
int remove_file(const std::string& path);

struct FileContents {
  enum class End { kRead, kTooLarge, kNotRegular, kFailed };
  End end = End::kFailed;
  int error = 0;  // kFailed
  std::string bytes;
};
// A file's whole content, up to `limit` bytes (more is kTooLarge, with
// nothing kept), read without waiting for a writer to appear; with
// regular_only, anything but a disk file is kNotRegular.
FileContents read_file(const std::string& path, std::size_t limit, bool regular_only);

}  // namespace vantrel::platform
