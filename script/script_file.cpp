/*
 * Carries a script's text from write and write_line to one of three places: a disk file through a
 * 512-byte buffer, another host node directly, or a callback for the program's own screen. create
 * picks the place and records it in sink_, on which write_bytes and close_all then switch. A
 * failed host write goes through fail_closed, so the channel is already closed when the caller
 * sees the failure. A last partial block reaches the disk only through close_all or the signal
 * handler's path; the destructor drops it.
 */
#include "script/script_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "script/host_errors.h"
#include "script/name_check.h"

namespace vantrel::script {
namespace {

using console::Failure;

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kEndOfFile = '\x1a';  // never handed to a device
std::string without_end_of_file(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (char c : text) {
    if (c != kEndOfFile) kept.push_back(c);
  }
  return kept;
}

// Hands all of `text` to `fd`; a write that takes nothing more is a full disk.
FileResult write_all(platform::Handle fd, std::string_view text, HostOp op) {
  while (!text.empty()) {
    const platform::Written written = platform::write_some(fd, text);
    if (written.error != 0) return failure_for_errno(op, written.error);
    if (written.taken == 0) return Failure::kDiskFull;
    // A short write goes on from where it stopped: if 200 of 512 bytes are taken, the next turn
    // offers the other 312.
    text.remove_prefix(written.taken);
  }
  return std::nullopt;
}

FileResult current_directory(HostOp op, std::string& cwd) {
  if (const int error = platform::current_directory(cwd); error != 0)
    return failure_for_errno(op, error);
  return std::nullopt;
}

}  // namespace

ScriptFile::~ScriptFile() {
  drop();
}

// While the console is the open channel the sink must stay non-empty: create tests it once, and
// write_bytes calls it untested.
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
  const NameCheck checked = check_name(name, NameUse::kCreate, cwd, platform::host_naming());
  if (checked.failure) return checked.failure;
  if (checked.target == NameTarget::kConsole) {
    if (!console_sink_) return Failure::kDeviceUnavailable;
    sink_ = Sink::kConsole;
    return std::nullopt;
  }
  return open_host(checked.host_path);
}

FileResult ScriptFile::open_host(const std::string& path) {
  // An edit replaces a script by giving its name to a new file that it has
  // locked: a file opened a moment before that holds the lock no more, and
  // the name is opened again.
  constexpr int kOpenTries = 5;
  platform::OpenedFile opened;
  for (int attempt = 0;; ++attempt) {
    opened = platform::open_for_writing(path);
    if (opened.handle == platform::kNoHandle)
      return failure_for_errno(HostOp::kCreate, opened.error);
    // Nodes that are not regular files leave here, without the read-only test, the lock or the
    // name check below.
    if (!opened.regular) break;
    if (!opened.made && opened.read_only) {
      platform::close_file(opened.handle);
      return Failure::kPathFileAccessError;
    }
    // Taken before anything is cut off, so a second run naming the same
    // script is refused instead of interleaving its lines with ours.
    if (const int error = platform::lock_for_writing(opened.handle); error != 0) {
      platform::close_file(opened.handle);
      return failure_for_errno(HostOp::kCreate, error);
    }
    // Asked only once the lock is held: a replacement made between an earlier check and the lock
    // would go unnoticed.
    if (platform::names_open_file(path, opened.handle)) break;
    platform::close_file(opened.handle);
    if (attempt + 1 == kOpenTries) return Failure::kPermissionDenied;
  }
  if (opened.regular) {
    sink_ = Sink::kDiskFile;
    // The old content stays until write_out first runs, so a channel dropped before then leaves
    // the existing script as it was.
    empty_first_ = true;
  } else {
    sink_ = Sink::kDevice;
    empty_first_ = false;
  }
  fd_ = opened.handle;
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
      // Console and device output lose the end-of-file character; a disk file keeps it.
      const std::string kept = without_end_of_file(text);
      if (!kept.empty()) console_sink_(kept);
      return std::nullopt;
    }
    case Sink::kDevice:
      return write_device(text);
    case Sink::kDiskFile:
      break;
  }
  // A full block is written only when more text follows: with 500 bytes buffered, a text of 20
  // adds 12, writes the 512 out and keeps 8. A text that ends exactly at 512 waits in the buffer
  // for the next write or close_all.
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
    // Cleared before the cut, which must happen once: a second one would erase the blocks already
    // written.
    empty_first_ = false;
    if (const int error = platform::truncate_to_empty(fd_); error != 0)
      return fail_closed(failure_for_errno(HostOp::kClose, error));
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
      // Needed even with an empty buffer: a script closed with nothing written still has its old
      // content to lose, and ends as an empty file.
      if (FileResult failure = write_out()) return failure;
      // On the device before the farewell: a power cut after it loses nothing.
      if (const int error = platform::sync_to_device(fd_); error != 0)
        return fail_closed(failure_for_errno(HostOp::kClose, error));
      break;
    case Sink::kDevice:
      break;
  }
  const platform::Handle fd = fd_;
  // Taken out of fd_ before drop, which would otherwise close the handle itself and lose the error
  // that is reported below.
  fd_ = platform::kNoHandle;
  drop();
  if (const int error = platform::close_file(fd); error != 0)
    return failure_for_errno(HostOp::kClose, error);
  return std::nullopt;
}

FileResult ScriptFile::remove(std::string_view name) {
  std::string cwd;
  if (FileResult failure = current_directory(HostOp::kDelete, cwd)) return failure;
  const NameCheck checked = check_name(name, NameUse::kDelete, cwd, platform::host_naming());
  if (checked.failure) return checked.failure;
  platform::NameStatus status;
  if (const int error = platform::name_status(checked.host_path, status); error != 0)
    return failure_for_errno(HostOp::kDelete, error);
  // Tested apart because POSIX lets a read-only file be removed by whoever may write to its
  // directory.
  if (status.read_only) return Failure::kPathFileAccessError;
  if (const int error = platform::remove_file(checked.host_path); error != 0)
    return failure_for_errno(HostOp::kDelete, error);
  return std::nullopt;
}

void ScriptFile::write_out_in_signal_handler() noexcept {
  if (sink_ != Sink::kDiskFile || fd_ == platform::kNoHandle) return;
  // If the old content cannot be cut off, nothing is written, so old and new lines do not mix.
  if (empty_first_ && platform::truncate_to_empty(fd_) != 0) return;
  std::string_view left(buffer_.data(), std::min(buffered_, kBlockSize));
  while (!left.empty()) {
    const platform::Written written = platform::write_some(fd_, left);
    if (written.taken == 0) return;
    left.remove_prefix(written.taken);
  }
}

FileResult ScriptFile::fail_closed(Failure failure) {
  drop();
  return failure;
}

void ScriptFile::drop() {
  if (fd_ != platform::kNoHandle) platform::close_file(fd_);
  fd_ = platform::kNoHandle;
  sink_ = Sink::kClosed;
  buffered_ = 0;
  empty_first_ = false;
}

}  // namespace vantrel::script
