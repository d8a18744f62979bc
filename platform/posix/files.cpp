#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vantrel::platform {

namespace {

constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// A file nobody may write counts as read-only, also for root, whom the
// host itself would let write or delete it.
bool is_read_only(mode_t mode) {
  return (mode & kAnyWrite) == 0;
}

OpenedFile failed(int error) {
  OpenedFile file;
  file.error = error;
  return file;
}

}  // namespace

// One file tree without drives, and no names set aside for devices: a
// device is a node of its own, such as /dev/null.
HostNaming host_naming() {
  return HostNaming{};
}

int current_directory(std::string& path) {
  std::error_code error;
  path = std::filesystem::current_path(error).string();
  return error ? error.value() : 0;
}

OpenedFile open_for_writing(const std::string& path) {
  // Non-blocking only for the open itself, so that a FIFO without a reader
  // or a serial line without carrier refuses at once instead of hanging.
  constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  OpenedFile file;
  int fd = ::open(path.c_str(), kFlags);  // an existing file keeps its content for now
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    file.made = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), kFlags);  // made meanwhile
  }
  if (fd < 0) return failed(errno);
  struct stat status {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return failed(error);
  }
  file.handle = fd;
  file.regular = S_ISREG(status.st_mode);
  file.read_only = file.regular && is_read_only(status.st_mode);
  return file;
}

int lock_for_writing(Handle file) {
  return ::flock(static_cast<int>(file), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
}

OpenedFile open_for_appending(const std::string& path) {
  constexpr int kFlags =
      O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
  const int fd = ::open(path.c_str(), kFlags, 0644);
  if (fd < 0) return failed(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return failed(error);
  }
  OpenedFile file;
  if (!S_ISREG(status.st_mode)) {
    ::close(fd);
    return file;
  }
  file.handle = fd;
  file.regular = true;
  return file;
}

int file_size(Handle file, std::uint64_t& size) {
  struct stat status {};
  if (::fstat(static_cast<int>(file), &status) != 0) return errno;
  size = static_cast<std::uint64_t>(status.st_size);
  return 0;
}

int cut_back_to(Handle file, std::uint64_t size) {
  while (::ftruncate(static_cast<int>(file), static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int truncate_to_empty(Handle file) {
  while (::ftruncate(static_cast<int>(file), 0) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

Written write_some(Handle file, std::string_view bytes) {
  for (;;) {
    const ssize_t n = ::write(static_cast<int>(file), bytes.data(), bytes.size());
    if (n >= 0) return {static_cast<std::size_t>(n), 0};
    if (errno != EINTR) return {0, errno};
  }
}

int sync_to_device(Handle file) {
  while (::fdatasync(static_cast<int>(file)) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

int close_file(Handle file) {
  // The descriptor is gone after an interrupted close on this host, so an
  // EINTR is not retried and not reported.
  if (::close(static_cast<int>(file)) != 0 && errno != EINTR) return errno;
  return 0;
}

int name_status(const std::string& path, NameStatus& status) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno;
  status.is_link = S_ISLNK(st.st_mode);
  status.read_only = !status.is_link && is_read_only(st.st_mode);
  return 0;
}

int remove_file(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

namespace {

// Reads fd from where it stands to its end; fd is left open.
FileContents read_to_end(int fd, const struct stat& st, std::size_t limit) {
  FileContents file;
  if (S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= limit)
    file.bytes.reserve(static_cast<std::size_t>(st.st_size));
  file.end = FileContents::End::kRead;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      file.error = errno;
      file.end = FileContents::End::kFailed;
      break;
    }
    if (n == 0) break;
    if (static_cast<std::size_t>(n) > limit - file.bytes.size()) {
      file.end = FileContents::End::kTooLarge;
      break;
    }
    file.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (file.end != FileContents::End::kRead) file.bytes = std::string();
  return file;
}

// Opens without waiting for a writer (a FIFO), then lets reads wait as
// plain reads do.
int open_to_read(const std::string& path, struct stat& st, int& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    error = errno;
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

}  // namespace

FileContents read_file(const std::string& path, std::size_t limit, bool regular_only) {
  FileContents file;
  struct stat st {};
  const int fd = open_to_read(path, st, file.error);
  if (fd < 0) return file;
  if (regular_only && !S_ISREG(st.st_mode)) {
    ::close(fd);
    file.end = FileContents::End::kNotRegular;
    return file;
  }
  file = read_to_end(fd, st, limit);
  ::close(fd);
  return file;
}

OpenedFile open_for_reading(const std::string& path) {
  OpenedFile file;
  struct stat st {};
  const int fd = open_to_read(path, st, file.error);
  if (fd < 0) return file;
  file.handle = fd;
  file.regular = S_ISREG(st.st_mode);
  file.read_only = file.regular && is_read_only(st.st_mode);
  return file;
}

FileContents read_open_file(Handle file, std::size_t limit) {
  const int fd = static_cast<int>(file);
  struct stat st {};
  FileContents contents;
  if (::fstat(fd, &st) != 0 || ::lseek(fd, 0, SEEK_SET) < 0) {
    contents.error = errno;
    return contents;
  }
  return read_to_end(fd, st, limit);
}

bool names_open_file(const std::string& path, Handle file) {
  struct stat named {};
  struct stat opened {};
  if (::stat(path.c_str(), &named) != 0 || ::fstat(static_cast<int>(file), &opened) != 0)
    return false;
  return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

OpenedFile create_new_file(const std::string& path) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return failed(errno);
  OpenedFile file;
  file.handle = fd;
  file.made = true;
  file.regular = true;
  return file;
}

int copy_permissions(Handle from, Handle to) {
  struct stat st {};
  if (::fstat(static_cast<int>(from), &st) != 0) return errno;
  // The owner first: a change of owner clears the set-id bits the mode
  // then gives back. Only a privileged run may give a file to another user.
  const int fd = static_cast<int>(to);
  if (::fchown(fd, st.st_uid, st.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), st.st_gid) != 0) {
    // Neither could be given: the new file keeps the program's own owner.
  }
  return ::fchmod(fd, st.st_mode & 07777) == 0 ? 0 : errno;
}

int replace_name(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  while (::fsync(fd) != 0) {
    if (errno == EINTR) continue;
    // A folder that cannot be flushed on its own (some file systems refuse
    // fsync of a directory) has its entries flushed with the file's data.
    if (errno != EINVAL && errno != EROFS) error = errno;
    break;
  }
  ::close(fd);
  return error;
}

}  // namespace vantrel::platform
