// `vantrel check [--strict] FILE...`: reads each script and prints the lines
// the BBS would reject or misread, as compilers print theirs
// (FILE:LINE: error: TEXT), in line order per file and the files in the
// order given; a summary of each file goes to standard error.
#pragma once

#include <string>
#include <vector>

namespace vantrel::app {

// Exit statuses of the check.
inline constexpr int kCheckClean = 0;      // no file has an error
inline constexpr int kCheckErrors = 1;     // a file has one (or a warning, with --strict)
inline constexpr int kCheckUnchecked = 2;  // a usage error, or a file that cannot be read

// Runs the check for the program's arguments (the first is "check"); returns
// the exit status.
int run_check(const std::vector<std::string>& args);

}  // namespace vantrel::app
