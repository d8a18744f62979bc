// The reports with which a failure or a break ends the program.
#pragma once

#include "console/failure.h"

namespace vantrel::console {

// "<message> in line <n> of module VANTREL  at address ...", the files
// closed, a key awaited when a person is at the console; exits with status 0.
[[noreturn]] void report_failure(Failure failure, int line);
// The same, for the line of the step that is running.
[[noreturn]] void report_failure(Failure failure);

// "*Break*" at the cursor, the files closed, the key wait; exits with status 0.
[[noreturn]] void report_break();

}  // namespace vantrel::console
