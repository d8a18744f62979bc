/*
 * Reads the host's local wall-clock time, in its own time zone, to the minute.
 */
#include "platform/clock.h"

#include "platform/windows/win32.h"

namespace vantrel::platform {

LocalTime local_time_now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute};
}

}  // namespace vantrel::platform
