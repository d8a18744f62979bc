// The peak resident memory of a program run, read from the kernel's high
// water mark as the program exits. ru_maxrss is no use here: the kernel
// folds the parent's size at the fork into it.
#pragma once

#include <string>
#include <vector>

namespace vantrel::bench {

// Runs args (args[0] an absolute path) in dir with standard input from in
// and standard output to out; the peak in KB, or -1 when it failed.
long peak_rss_kb(const std::vector<std::string>& args, const std::string& dir,
                 const std::string& in, const std::string& out);

}  // namespace vantrel::bench
