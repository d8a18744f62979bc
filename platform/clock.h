// The wall clock, for what a script stamps with the time.
#pragma once

namespace vantrel::platform {

struct LocalTime {
  int year = 0;   // four digits
  int month = 0;  // 1-12
  int day = 0;    // 1-31
  int hour = 0;
  int minute = 0;
};

LocalTime local_time_now();

}  // namespace vantrel::platform
