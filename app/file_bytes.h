// A whole file's bytes, read for the commands that take a script.
#pragma once

#include <cstddef>
#include <string>

namespace vantrel::app {

// Scripts are kilobytes; a file past this is no script (or an endless
// stream such as /dev/zero) and is not read on.
inline constexpr std::size_t kMaxScriptBytes = 16 << 20;

struct FileBytes {
  std::string bytes;
  int error = 0;           // errno of the failed open or read, 0 when read
  bool too_large = false;  // more than kMaxScriptBytes
};

FileBytes read_script_file(const std::string& path);

// Why a script was not read, for a message: "larger than 16 MiB", or the
// reason in the program's own words.
std::string unread_reason(const FileBytes& file);

}  // namespace vantrel::app
