#include "platform/io.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/signals.h"
#include "platform/windows/pipes.h"
#include "platform/windows/wake.h"
#include "platform/windows/win32.h"

namespace vantrel::platform {

std::int64_t monotonic_ms() {
  return static_cast<std::int64_t>(GetTickCount64());
}

namespace {

constexpr DWORD kPipeBlock = 64 * 1024;

DWORD wait_ms(int timeout_ms) {
  return timeout_ms < 0 ? INFINITE : static_cast<DWORD>(timeout_ms);
}

// A pipe cannot be waited on until it holds bytes: a thread of its own reads
// it a block at a time, and the waits wait for that block. The thread is
// asked for each block, so that nothing is read ahead of what the flow takes.
class PipeReader {
 public:
  explicit PipeReader(HANDLE pipe) : pipe_(pipe), block_(kPipeBlock) {
    ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    wanted_ = CreateEventW(nullptr, FALSE, TRUE, nullptr);
    thread_ = CreateThread(nullptr, 0, &PipeReader::run, this, 0, nullptr);
  }
  // The thread may be held in a read for good: the process ends it.
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  bool started() const { return thread_ != nullptr && ready_ != nullptr && wanted_ != nullptr; }
  HANDLE pipe() const { return pipe_; }
  HANDLE ready() const { return ready_; }

  // What the last read brought, once ready() is set.
  ReadResult take(char* into, std::size_t capacity) {
    if (WaitForSingleObject(ready_, 0) != WAIT_OBJECT_0) return {ReadEnd::kWouldBlock, 0};
    if (got_ == 0) return {ended_ ? ReadEnd::kEnd : ReadEnd::kError, 0};  // stays at the end
    const std::size_t n = std::min<std::size_t>(capacity, got_ - taken_);
    std::memcpy(into, block_.data() + taken_, n);
    taken_ += n;
    if (taken_ == got_) {
      taken_ = got_ = 0;
      ResetEvent(ready_);
      SetEvent(wanted_);
    }
    return {ReadEnd::kData, n};
  }

 private:
  static DWORD WINAPI run(void* self) {
    auto& reader = *static_cast<PipeReader*>(self);
    for (;;) {
      WaitForSingleObject(reader.wanted_, INFINITE);
      DWORD n = 0;
      const BOOL ok = ReadFile(reader.pipe_, reader.block_.data(), kPipeBlock, &n, nullptr);
      const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
      if (!ok && error == ERROR_OPERATION_ABORTED) {
        SetEvent(reader.wanted_);
        continue;
      }
      reader.got_ = ok ? n : 0;
      // A pipe whose writer is gone has come to its end; any other failure
      // is an end as well, told apart for the caller.
      reader.ended_ = ok || error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF;
      SetEvent(reader.ready_);
      if (reader.got_ == 0) return 0;
    }
  }

  HANDLE pipe_;
  HANDLE ready_ = nullptr;   // a block (or the end) waits to be taken
  HANDLE wanted_ = nullptr;  // the block was taken: read the next
  HANDLE thread_ = nullptr;
  std::vector<char> block_;
  DWORD got_ = 0;  // written by the thread before ready_ is set
  std::size_t taken_ = 0;
  bool ended_ = false;
};

// The readers of the pipes waited on (in practice, standard input).
std::vector<std::unique_ptr<PipeReader>>& pipe_readers() {
  static std::vector<std::unique_ptr<PipeReader>> readers;
  return readers;
}

}  // namespace

void forget_pipe(HANDLE pipe) {
  auto& readers = pipe_readers();
  for (auto it = readers.begin(); it != readers.end(); ++it) {
    if ((*it)->pipe() != pipe) continue;
    // Its thread may still hold a pointer to it: kept, never freed.
    static std::vector<std::unique_ptr<PipeReader>> retired;
    retired.push_back(std::move(*it));
    readers.erase(it);
    return;
  }
}

namespace {

PipeReader* reader_for(HANDLE pipe, bool start) {
  for (const auto& reader : pipe_readers())
    if (reader->pipe() == pipe) return reader.get();
  if (!start) return nullptr;
  auto reader = std::make_unique<PipeReader>(pipe);
  if (!reader->started()) return nullptr;
  pipe_readers().push_back(std::move(reader));
  return pipe_readers().back().get();
}

bool is_pipe(HANDLE handle) {
  return GetFileType(handle) == FILE_TYPE_PIPE;
}

// Cuts a write of the calling thread short once it has taken no bytes for
// the time given: an anonymous pipe cannot be waited on for room.
class WriteTimer {
 public:
  explicit WriteTimer(int timeout_ms) : timeout_ms_(timeout_ms) {
    if (timeout_ms_ < 0) return;
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread_, 0,
                    FALSE, DUPLICATE_SAME_ACCESS);
  }
  ~WriteTimer() {
    disarm();
    if (thread_ != nullptr) CloseHandle(thread_);
  }
  WriteTimer(const WriteTimer&) = delete;
  WriteTimer& operator=(const WriteTimer&) = delete;

  void arm() {
    if (thread_ == nullptr) return;
    fired_ = false;
    CreateTimerQueueTimer(&timer_, nullptr, &WriteTimer::fire, this,
                          static_cast<DWORD>(timeout_ms_), 0, WT_EXECUTEONLYONCE);
  }
  // Waits for a callback that runs already.
  void disarm() {
    if (timer_ != nullptr) DeleteTimerQueueTimer(nullptr, timer_, INVALID_HANDLE_VALUE);
    timer_ = nullptr;
  }
  bool fired() const { return fired_; }

 private:
  static void CALLBACK fire(void* self, BOOLEAN) {
    auto& timer = *static_cast<WriteTimer*>(self);
    timer.fired_ = true;
    CancelSynchronousIo(timer.thread_);
  }

  int timeout_ms_;
  HANDLE thread_ = nullptr;
  HANDLE timer_ = nullptr;
  volatile bool fired_ = false;
};

}  // namespace

bool write_all(Handle handle, std::string_view bytes) {
  const HANDLE h = to_win32(handle);
  while (!bytes.empty()) {
    DWORD n = 0;
    const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    if (!WriteFile(h, bytes.data(), size, &n, nullptr)) {
      if (GetLastError() == ERROR_OPERATION_ABORTED) continue;
      return false;
    }
    bytes.remove_prefix(n);
  }
  return true;
}

bool writes_without_waiting(Handle handle) {
  const HANDLE h = to_win32(handle);
  return GetFileType(h) == FILE_TYPE_DISK || is_console(h);
}

WriteEnd write_waiting(Handle handle, std::string_view& bytes, WakeOn wake, int timeout_ms, Room) {
  const HANDLE h = to_win32(handle);
  // A signal that came first ends the wait before it starts, as the look
  // for room beside the signals does on a POSIX host.
  if (wake == WakeOn::kSignal && signal_pending()) return WriteEnd::kWoken;
  // A pipe whose reader takes nothing for timeout_ms is let go: it is
  // written in steps of about what its buffer holds, each step timed, so
  // that a slow reader is still waited for.
  const bool timed = timeout_ms >= 0 && is_pipe(h);
  WriteTimer timer(timed ? timeout_ms : -1);
  constexpr std::size_t kPipeStep = 4096;
  while (!bytes.empty()) {
    const std::size_t step = timed ? std::min(bytes.size(), kPipeStep) : bytes.size();
    DWORD n = 0;
    timer.arm();
    const BOOL ok = WriteFile(
        h, bytes.data(), static_cast<DWORD>(std::min<std::size_t>(step, 1u << 30)), &n, nullptr);
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    timer.disarm();
    bytes.remove_prefix(n);
    if (ok) continue;
    if (error == ERROR_OPERATION_ABORTED) {
      if (timer.fired()) return WriteEnd::kTimedOut;
      return WriteEnd::kWoken;  // the console's close cut it short
    }
    return WriteEnd::kRefused;
  }
  return WriteEnd::kDone;
}

Wake wait_readable(Handle in, int timeout_ms, Handle screen, Room* room) {
  const HANDLE h = to_win32(in);
  const HANDLE wake = signal_wake_event();
  HANDLE waited = nullptr;
  if (is_console(h)) {
    waited = h;
  } else if (is_pipe(h)) {
    if (PipeReader* reader = reader_for(h, true)) waited = reader->ready();
  }
  if (waited == nullptr) {
    // A disk file, or a device that answers a read at once.
    if (signal_pending()) {
      drain_signal_wake();
      return Wake::kSignal;
    }
    return Wake::kReady;
  }
  // The wake event first: when both are set, the signal is acted on first.
  const HANDLE handles[2] = {wake, waited};
  const DWORD count = wake != nullptr ? 2 : 1;
  const DWORD got = WaitForMultipleObjects(count, wake != nullptr ? handles : handles + 1, FALSE,
                                           wait_ms(timeout_ms));
  if (got == WAIT_TIMEOUT) {
    // Cells are written to a console without a wait for room.
    if (room != nullptr && is_console(to_win32(screen))) *room = Room::kFound;
    return Wake::kTimeout;
  }
  if (got == WAIT_FAILED) return Wake::kError;
  if (wake != nullptr && got == WAIT_OBJECT_0) {
    drain_signal_wake();
    return Wake::kSignal;
  }
  return Wake::kReady;
}

bool wait_for_signal(int timeout_ms) {
  const HANDLE wake = signal_wake_event();
  if (wake == nullptr) {
    Sleep(wait_ms(timeout_ms));
    return false;
  }
  if (WaitForSingleObject(wake, wait_ms(timeout_ms)) != WAIT_OBJECT_0) return false;
  drain_signal_wake();
  return true;
}

ReadResult read_some(Handle handle, char* into, std::size_t capacity) {
  const HANDLE h = to_win32(handle);
  if (PipeReader* reader = reader_for(h, false)) return reader->take(into, capacity);
  DWORD n = 0;
  const DWORD size = static_cast<DWORD>(std::min<std::size_t>(capacity, 1u << 30));
  if (ReadFile(h, into, size, &n, nullptr)) {
    return n > 0 ? ReadResult{ReadEnd::kData, n} : ReadResult{ReadEnd::kEnd, 0};
  }
  switch (GetLastError()) {
    case ERROR_BROKEN_PIPE:
    case ERROR_HANDLE_EOF:
      return {ReadEnd::kEnd, 0};
    case ERROR_OPERATION_ABORTED:
      return {ReadEnd::kInterrupted, 0};
    default:
      return {ReadEnd::kError, 0};
  }
}

}  // namespace vantrel::platform
