// The failures that can end a run, and the fixed texts of their reports.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vantrel::console {

enum class Failure : std::uint8_t {
  kIllegalFunctionCall = 5,
  kOutOfMemory = 7,  // the heap refused: the run ends with every confirmed line kept
  kDeviceTimeout = 24,
  kDeviceFault = 25,
  kOutOfPaper = 27,
  kFileNotFound = 53,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// The message of a failure number; "Unprintable error" for one without a message.
std::string_view failure_message(int number);

// The report's middle line, without line ends:
// "<message> in line <n> of module VANTREL  at address SSSS:OOOO", the
// address distinct for every line number the builder uses. Made without the
// heap, so that it can report a heap that is used up.
struct FailureText {
  char bytes[96];
  std::size_t size;
  std::string_view view() const { return {bytes, size}; }
};
FailureText failure_line(int number, int line);

inline constexpr std::string_view kBreakText = "*Break*";
inline constexpr std::string_view kHitAnyKey = "Hit any key to return to system";

}  // namespace vantrel::console
