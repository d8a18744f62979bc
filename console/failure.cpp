#include "console/failure.h"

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
  return "Unprintable error";
}

std::string failure_address(int line) {
  // One code segment; the offset grows with the line number, so every step
  // has an address of its own (line numbers stay below 32,700).
  constexpr unsigned kSegment = 0x1A2F;
  const unsigned offset = (0x0040u + 2u * static_cast<unsigned>(line)) & 0xFFFFu;
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", kSegment, offset);
  return text;
}

std::string failure_text(int number, int line) {
  std::string text(failure_message(number));
  text += " in line ";
  text += std::to_string(line);
  text += " of module VANTREL  at address ";
  text += failure_address(line);
  return text;
}

}  // namespace vantrel::console
