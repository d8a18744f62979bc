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

// The editor's way to change a script: the whole new script written to a
// new file beside it, flushed, and given the script's name in one step.

// Opens an existing file for reading, links followed; a missing file is not
// made (ENOENT). The open never waits (a FIFO without a writer); regular and
// read_only as for open_for_writing.
OpenedFile open_for_reading(const std::string& path);

// What an open file holds from its start, up to `limit` bytes (more is
// kTooLarge, with nothing kept).
FileContents read_open_file(Handle file, std::size_t limit);

// Whether path (links followed) names the open file itself. A lock taken on
// a file whose name was meanwhile given to another keeps nobody out: whoever
// opens the name now opens the other one.
bool names_open_file(const std::string& path, Handle file);

// Makes a new file for writing under a name nothing has yet (EEXIST when
// something has, a link included, which is never followed). Only the owner
// may read or write it until copy_permissions.
OpenedFile create_new_file(const std::string& path);

// Gives `to` the permissions of `from`: its mode, and where the host keeps
// them and lets the program set them, its owner and group; 0 or the errno
// (of the mode: an owner that cannot be set is no failure).
int copy_permissions(Handle from, Handle to);

// Gives the file named `from` the name `to` in one step, in place of the
// file that had it: whoever opens `to` finds the old file or the new, never
// neither. Both in one folder; 0 or the errno.
int replace_name(const std::string& from, const std::string& to);

// The folder's entries (a name given, replaced or removed) on the device
// itself; 0 or the errno.
int sync_folder(const std::string& folder);

}  // namespace vantrel::platform
