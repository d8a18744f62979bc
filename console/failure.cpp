/*
 * Builds the one-line report of a failure from its number and the line of the step it happened in.
 * failure_line takes the wording from failure_message, derives an address from the line and
 * formats both into a fixed buffer returned by value, so the text itself needs no allocation.
 */
#include "console/failure.h"

#include <algorithm>
#include <cstdio>

namespace vantrel::console {

std::string_view failure_message(int number) {
  switch (static_cast<Failure>(number)) {
    case Failure::kIllegalFunctionCall:
      return "Illegal function call";
    case Failure::kOutOfMemory:
      return "Out of memory";
    case Failure::kDeviceTimeout:
      return "Device timeout";
    case Failure::kDeviceFault:
      return "Device fault";
    case Failure::kOutOfPaper:
      return "Out of paper";
    case Failure::kFileNotFound:
      return "File not found";
    case Failure::kDeviceIoError:
      return "Device I/O error";
    case Failure::kDiskFull:
      return "Disk full";
    case Failure::kInputPastEnd:
      return "Input past end of file";
    case Failure::kBadFileName:
      return "Bad file name";
    case Failure::kTooManyFiles:
      return "Too many files";
    case Failure::kDeviceUnavailable:
      return "Device unavailable";
    case Failure::kPermissionDenied:
      return "Permission denied";
    case Failure::kDiskNotReady:
      return "Disk not ready";
    case Failure::kDiskMediaError:
      return "Disk-media error";
    case Failure::kPathFileAccessError:
      return "Path/File access error";
    case Failure::kPathNotFound:
      return "Path not found";
  }
  // Reached by numbers that match no case, so a caller always gets some text.
  return "Unprintable error";
}

namespace {

// One code segment; the offset grows with the line number, so every step
// has an address of its own (line numbers stay below 32,700).
constexpr unsigned kSegment = 0x1A2F;

unsigned address_offset(int line) {
  return (0x0040u + 2u * static_cast<unsigned>(line)) & 0xFFFFu;
}

}  // namespace

FailureText failure_line(int number, int line) {
  FailureText text{};
  const std::string_view message = failure_message(number);
  // The precision bounds the read of the message, since a string_view promises no terminator.
  const int n = std::snprintf(
      text.bytes, sizeof text.bytes, "%.*s in line %d of module VANTREL  at address %04X:%04X",
      static_cast<int>(message.size()), message.data(), line, kSegment, address_offset(line));
  // snprintf returns the length the full text would need, so a cut text counts only the bytes
  // stored, without the terminator; a negative result gives an empty text.
  text.size = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof text.bytes - 1);
  return text;
}

}  // namespace vantrel::console
