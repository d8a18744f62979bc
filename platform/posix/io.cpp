/*
 * Reads and writes descriptors with plain system calls and puts poll before those that could
 * sleep, watching the signal pipe beside the stream. wait_readable and wait_for_signal empty that
 * pipe when it wakes them, while write_waiting leaves its byte there, so a later wait still ends
 * at once. Room that wait_readable finds on the screen can be passed to write_waiting, which then
 * skips its first poll. write_all stands apart: it looks at no signal pipe and goes on until the
 * bytes are written or refused.
 */
#include "platform/io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/posix/wake.h"
#include "platform/signals.h"

namespace vantrel::platform {

std::int64_t monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool write_all(Handle handle, std::string_view bytes) {
  const int fd = static_cast<int>(handle);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // A descriptor left non-blocking by whoever started the program.
      if (errno == EAGAIN) {
        pollfd pfd{fd, POLLOUT, 0};
        if (poll(&pfd, 1, -1) >= 0 || errno == EINTR) continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool writes_without_waiting(Handle handle) {
  const int fd = static_cast<int>(handle);
  struct stat st {};
  const int flags = fcntl(fd, F_GETFL);
  return (flags >= 0 && (flags & O_NONBLOCK) != 0) || (fstat(fd, &st) == 0 && S_ISREG(st.st_mode));
}

namespace {

// Waits until fd takes bytes: a write on a full terminal would sleep where
// no signal pipe is looked at. kDone: write now.
WriteEnd wait_for_room(int fd, int wake_fd, std::int64_t deadline) {
  pollfd fds[2] = {{fd, POLLOUT, 0}, {wake_fd, POLLIN, 0}};
  int left = -1;
  // A deadline already passed gives 0, a mere look, since a negative timeout would make poll wait
  // without limit.
  if (deadline >= 0) left = static_cast<int>(std::max<std::int64_t>(0, deadline - monotonic_ms()));
  const int ready = poll(fds, wake_fd >= 0 ? 2 : 1, left);
  if (ready < 0) return errno == EINTR ? WriteEnd::kWoken : WriteEnd::kRefused;
  if (ready == 0) return WriteEnd::kTimedOut;
  // The signal is looked at before the room, so a stream that keeps taking bytes cannot hide it.
  if (wake_fd >= 0 && fds[1].revents != 0) return WriteEnd::kWoken;
  if ((fds[0].revents & (POLLERR | POLLNVAL)) != 0) return WriteEnd::kRefused;
  return WriteEnd::kDone;
}

}  // namespace

WriteEnd write_waiting(Handle handle, std::string_view& bytes, WakeOn wake, int timeout_ms,
                       Room room) {
  const int fd = static_cast<int>(handle);
  const int wake_fd = wake == WakeOn::kSignal ? signal_wake_fd() : -1;
  // The deadline moves with progress: with a timeout of 500, a start at 10000 gives 10500, and
  // bytes taken at 10300 move it to 10800.
  std::int64_t deadline = timeout_ms < 0 ? -1 : monotonic_ms() + timeout_ms;
  bool room_found = room == Room::kFound;
  while (!bytes.empty()) {
    if (!room_found) {
      const WriteEnd waited = wait_for_room(fd, wake_fd, deadline);
      if (waited != WriteEnd::kDone) return waited;
    }
    // Room found earlier vouches for one write only; after a partial write or EAGAIN the loop
    // polls again.
    room_found = false;
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) return WriteEnd::kWoken;
      if (errno == EAGAIN) continue;
      return WriteEnd::kRefused;
    }
    // The limit is on a reader that takes nothing: a slow one is waited for.
    if (deadline >= 0 && n > 0) deadline = monotonic_ms() + timeout_ms;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return WriteEnd::kDone;
}

Wake wait_readable(Handle in, int timeout_ms, Handle screen, Room* room) {
  // A negative descriptor is passed over by poll.
  const int screen_fd = room != nullptr ? static_cast<int>(screen) : -1;
  pollfd fds[3] = {
      {static_cast<int>(in), POLLIN, 0}, {signal_wake_fd(), POLLIN, 0}, {screen_fd, POLLOUT, 0}};
  const int ready = poll(fds, 3, timeout_ms);
  if (ready < 0) return errno == EINTR ? Wake::kSignal : Wake::kError;
  if (ready == 0) return Wake::kTimeout;
  // A signal goes before input that is ready too; that input stays unread for the next call.
  if (fds[1].fd >= 0 && fds[1].revents != 0) {
    drain_signal_wake();
    return Wake::kSignal;
  }
  if (fds[0].revents != 0) return Wake::kReady;  // a hang-up or an error too: the read tells which
  // POLLOUT must stand alone: with an error or hang-up beside it, no room is reported. The result
  // is kTimeout even if time remains, so the caller learns of the room from *room alone.
  if (fds[2].revents == POLLOUT) *room = Room::kFound;
  return Wake::kTimeout;
}

bool wait_for_signal(int timeout_ms) {
  pollfd wake{signal_wake_fd(), POLLIN, 0};
  // Without a pipe, poll gets no descriptors and simply sleeps for the timeout.
  if (poll(&wake, wake.fd >= 0 ? 1 : 0, timeout_ms) <= 0) return false;
  drain_signal_wake();
  return true;
}

ReadResult read_some(Handle handle, char* into, std::size_t capacity) {
  const ssize_t n = ::read(static_cast<int>(handle), into, capacity);
  if (n > 0) return {ReadEnd::kData, static_cast<std::size_t>(n)};
  if (n == 0) return {ReadEnd::kEnd, 0};
  if (errno == EINTR) return {ReadEnd::kInterrupted, 0};
  if (errno == EAGAIN) return {ReadEnd::kWouldBlock, 0};
  return {ReadEnd::kError, 0};
}

}  // namespace vantrel::platform
