#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

FileContents read_file(const std::string& path, std::size_t limit, bool regular_only) {
  FileContents file;
  // O_NONBLOCK: opening a FIFO must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    file.error = errno;
    return file;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    file.error = errno;
    ::close(fd);
    return file;
  }
  if (regular_only && !S_ISREG(st.st_mode)) {
    ::close(fd);
    file.end = FileContents::End::kNotRegular;
    return file;
  }
  // Reads of a pipe or a device wait for their bytes as a plain read does.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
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
  ::close(fd);
  if (file.end != FileContents::End::kRead) file.bytes = std::string();
  return file;
}

}  // namespace vantrel::platform
