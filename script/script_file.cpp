#include "script/script_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "script/host_errors.h"
#include "script/name_check.h"

namespace vantrel::script {
namespace {

using console::Failure;

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kEndOfFile = '\x1a';  // never handed to a device
constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;

// A file nobody may write counts as read-only, also for root, whom the
// host itself would let write or delete it.
bool is_read_only(mode_t mode) {
  return (mode & kAnyWrite) == 0;
}

std::string without_end_of_file(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (c != kEndOfFile) kept.push_back(c);
  }
  return kept;
}

// Hands all of `text` to `fd`; a write that takes nothing more is a full disk.
FileResult write_all(int fd, std::string_view text, HostOp op) {
  while (!text.empty()) {
    const ssize_t taken = ::write(fd, text.data(), text.size());
    if (taken < 0) {
      if (errno == EINTR) continue;
      return failure_for_errno(op, errno);
    }
    if (taken == 0) return Failure::kDiskFull;
    text.remove_prefix(static_cast<std::size_t>(taken));
  }
  return std::nullopt;
}

FileResult current_directory(HostOp op, std::string& cwd) {
  std::error_code error;
  cwd = std::filesystem::current_path(error).string();
  if (error) return failure_for_errno(op, error.value());
  return std::nullopt;
}

}  // namespace

ScriptFile::~ScriptFile() {
  drop();
}

void ScriptFile::set_console_sink(std::function<void(std::string_view)> sink) {
  console_sink_ = std::move(sink);
}

bool ScriptFile::is_open() const {
  return sink_ != Sink::kClosed;
}

FileResult ScriptFile::create(std::string_view name) {
  if (is_open()) return Failure::kIllegalFunctionCall;
  std::string cwd;
  if (FileResult failure = current_directory(HostOp::kCreate, cwd)) return failure;
  const NameCheck checked = check_name(name, NameUse::kCreate, cwd);
  if (checked.failure) return checked.failure;
  if (checked.target == NameTarget::kConsole) {
    if (!console_sink_) return Failure::kDeviceUnavailable;
    sink_ = Sink::kConsole;
    return std::nullopt;
  }
  return open_host(checked.host_path);
}

FileResult ScriptFile::open_host(const std::string& path) {
  // Non-blocking only for the open itself, so that a FIFO without a reader
  // or a serial line without carrier refuses at once instead of hanging.
  constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  bool made = false;
  int fd = ::open(path.c_str(), kFlags);  // an existing file keeps its content for now
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0666);
    made = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), kFlags);  // made meanwhile
  }
  if (fd < 0) return failure_for_errno(HostOp::kCreate, errno);

  const auto refuse = [fd](Failure failure) {
    ::close(fd);
    return failure;
  };
  struct stat status;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::fstat(fd, &status) != 0) {
    return refuse(failure_for_errno(HostOp::kCreate, errno));
  }
  if (S_ISREG(status.st_mode)) {
    if (!made && is_read_only(status.st_mode)) return refuse(Failure::kPathFileAccessError);
    // Taken before anything is cut off, so a second run naming the same
    // script is refused instead of interleaving its lines with ours.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      return refuse(failure_for_errno(HostOp::kCreate, errno));
    }
    sink_ = Sink::kDiskFile;
    empty_first_ = true;
  } else {
    sink_ = Sink::kDevice;
    empty_first_ = false;
  }
  fd_ = fd;
  buffered_ = 0;
  return std::nullopt;
}

FileResult ScriptFile::write(std::string_view text) {
  return write_bytes(text);
}

FileResult ScriptFile::write_line(std::string_view text) {
  if (FileResult failure = write_bytes(text)) return failure;
  return write_bytes(kLineEnd);
}

FileResult ScriptFile::write_bytes(std::string_view text) {
  switch (sink_) {
    case Sink::kClosed:
      return Failure::kIllegalFunctionCall;
    case Sink::kConsole: {
      const std::string kept = without_end_of_file(text);
      if (!kept.empty()) console_sink_(kept);
      return std::nullopt;
    }
    case Sink::kDevice:
      return write_device(text);
    case Sink::kDiskFile:
      break;
  }
  while (!text.empty()) {
    if (buffered_ == kBlockSize) {
      if (FileResult failure = write_out()) return failure;
    }
    const std::size_t count = std::min(kBlockSize - buffered_, text.size());
    std::memcpy(buffer_.data() + buffered_, text.data(), count);
    buffered_ += count;
    text.remove_prefix(count);
  }
  return std::nullopt;
}

FileResult ScriptFile::write_device(std::string_view text) {
  if (FileResult failure = write_all(fd_, without_end_of_file(text), HostOp::kDeviceWrite)) {
    return fail_closed(*failure);
  }
  return std::nullopt;
}

FileResult ScriptFile::write_out() {
  if (empty_first_) {
    empty_first_ = false;
    while (::ftruncate(fd_, 0) != 0) {
      if (errno != EINTR) return fail_closed(failure_for_errno(HostOp::kClose, errno));
    }
  }
  const FileResult failure =
      write_all(fd_, std::string_view(buffer_.data(), buffered_), HostOp::kWrite);
  buffered_ = 0;
  if (failure) return fail_closed(*failure);
  return std::nullopt;
}

FileResult ScriptFile::close_all() {
  switch (sink_) {
    case Sink::kClosed:
      return std::nullopt;
    case Sink::kConsole:
      sink_ = Sink::kClosed;
      return std::nullopt;
    case Sink::kDiskFile:
      if (FileResult failure = write_out()) return failure;
      break;
    case Sink::kDevice:
      break;
  }
  const int fd = fd_;
  fd_ = -1;
  drop();
  // The descriptor is gone after an interrupted close on this host, so an
  // EINTR is not retried and not reported.
  if (::close(fd) != 0 && errno != EINTR) return failure_for_errno(HostOp::kClose, errno);
  return std::nullopt;
}

FileResult ScriptFile::remove(std::string_view name) {
  std::string cwd;
  if (FileResult failure = current_directory(HostOp::kDelete, cwd)) return failure;
  const NameCheck checked = check_name(name, NameUse::kDelete, cwd);
  if (checked.failure) return checked.failure;
  const char* path = checked.host_path.c_str();
  struct stat status;
  if (::lstat(path, &status) != 0) return failure_for_errno(HostOp::kDelete, errno);
  if (!S_ISLNK(status.st_mode) && is_read_only(status.st_mode)) {
    return Failure::kPathFileAccessError;
  }
  if (::unlink(path) != 0) return failure_for_errno(HostOp::kDelete, errno);
  return std::nullopt;
}

void ScriptFile::write_out_in_signal_handler() noexcept {
  if (sink_ != Sink::kDiskFile || fd_ < 0) return;
  if (empty_first_ && ::ftruncate(fd_, 0) != 0) return;
  const char* bytes = buffer_.data();
  std::size_t left = std::min(buffered_, kBlockSize);
  while (left > 0) {
    const ssize_t n = ::write(fd_, bytes, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes += n;
    left -= static_cast<std::size_t>(n);
  }
}

FileResult ScriptFile::fail_closed(Failure failure) {
  drop();
  return failure;
}

void ScriptFile::drop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  sink_ = Sink::kClosed;
  buffered_ = 0;
  empty_first_ = false;
}

}  // namespace vantrel::script
