#include "app/file_bytes.h"

#include <limits>

#include "platform/files.h"

namespace vantrel::app {

FileBytes read_whole_file(const std::string& path) {
  platform::FileContents read =
      platform::read_file(path, std::numeric_limits<std::size_t>::max(), false);
  FileBytes file;
  file.error = read.error;
  file.bytes = std::move(read.bytes);
  return file;
}

}  // namespace vantrel::app
