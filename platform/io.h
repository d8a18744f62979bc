// Reading and writing the standard streams and the terminal, and the waits
// between: every wait also ends when a signal (or the console's equivalent)
// arrives, so that none can hold the program past a request to end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/handle.h"

namespace vantrel::platform {

// Milliseconds of a clock that never goes back.
std::int64_t monotonic_ms();

// Writes all bytes, riding out interruptions and partial writes; false when
// the stream refuses them.
bool write_all(Handle handle, std::string_view bytes);

enum class WriteEnd {
  kDone,      // every byte written
  kWoken,     // a signal arrived first
  kTimedOut,  // timeout_ms passed first
  kRefused,   // the stream refused the bytes: its reader is gone
};
// Whether a wait that looked at the signals too has just found room on the
// stream: then the first write needs no wait of its own.
enum class Room { kUnknown, kFound };
// Whether a wait for room is cut short by a signal.
enum class WakeOn { kSignal, kNothing };

// Whether a write to the stream never sleeps (a regular file, or a stream
// opened without blocking): it needs no look for room before it. A write
// that finds none still waits as below.
bool writes_without_waiting(Handle handle);

// Writes bytes, taking what was written off their front, and waits for room
// beside the signals so that a reader that stops reading never holds the
// program. timeout_ms bounds each wait for room (-1: no limit): a slow
// reader is waited for, one that takes nothing is not.
WriteEnd write_waiting(Handle handle, std::string_view& bytes, WakeOn wake, int timeout_ms,
                       Room room = Room::kUnknown);

enum class Wake { kReady, kTimeout, kSignal, kError };
// Waits until `in` can be read, a signal arrives or timeout_ms pass (-1: no
// limit). With `room` given, the same wait looks for room on `screen` too
// and says so there.
Wake wait_readable(Handle in, int timeout_ms, Handle screen = kNoHandle, Room* room = nullptr);

// Waits for a signal for at most timeout_ms; whether one came.
bool wait_for_signal(int timeout_ms);

enum class ReadEnd { kData, kEnd, kInterrupted, kWouldBlock, kError };
struct ReadResult {
  ReadEnd end = ReadEnd::kEnd;
  std::size_t size = 0;
};
// One read of what the stream holds, at most `capacity` bytes.
ReadResult read_some(Handle handle, char* into, std::size_t capacity);

}  // namespace vantrel::platform
