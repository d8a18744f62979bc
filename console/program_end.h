// How a run ends, as a value: thrown by the step that meets the end and
// caught only by the program's entry, which closes the script, shows the
// report and gives the terminal back in one place.
#pragma once

#include <cstdint>
#include <optional>

#include "console/failure.h"

namespace vantrel::console {

enum class EndReason : std::uint8_t {
  kQuit,        // the closing menu's quit, or the builder returned
  kEndOfInput,  // redirected input ended at the key poll: a normal end
  kBreak,       // a break request: the break report
  kFailure,     // a failed step: its failure report
  kTerminate,   // SIGTERM and its kind: nobody waits for a report
  kHangUp,      // the terminal or the link went away
};

struct ProgramEnd {
  EndReason reason = EndReason::kQuit;
  std::optional<Failure> failure;  // set for kFailure
  int line = 0;                    // the line number of the step that was running
};

}  // namespace vantrel::console
