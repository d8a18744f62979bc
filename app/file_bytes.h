// A whole file's bytes, read for the commands that take a script.
#pragma once

#include <string>

namespace vantrel::app {

struct FileBytes {
  std::string bytes;
  int error = 0;  // errno of the failed open or read, 0 when read
};

FileBytes read_whole_file(const std::string& path);

}  // namespace vantrel::app
