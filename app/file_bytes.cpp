/*
 * Reads a script whole, up to the size limit, and puts a failed read into words.
 */
#include "app/file_bytes.h"

#include "console/reason_words.h"
#include "platform/files.h"

namespace vantrel::app {

FileBytes read_script_file(const std::string& path) {
  platform::FileContents read = platform::read_file(path, kMaxScriptBytes, false);
  FileBytes file;
  file.error = read.error;
  file.too_large = read.end == platform::FileContents::End::kTooLarge;
  file.bytes = std::move(read.bytes);
  return file;
}

std::string unread_reason(const FileBytes& file) {
  // The 16 MiB is kMaxScriptBytes, 16 << 20 bytes, written out; change both together.
  if (file.too_large) return "larger than 16 MiB, too large for a script";
  return console::reason_words(file.error);
}

}  // namespace vantrel::app
