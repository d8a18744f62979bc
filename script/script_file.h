// The script file channel: creates the one open script, appends to it in
// 512-byte blocks, closes it and deletes files by name.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/failure.h"

namespace vantrel::script {

// The outcome of a file operation: nothing on success, else the failure that
// ends the run.
using FileResult = std::optional<console::Failure>;

class ScriptFile {
 public:
  static constexpr std::size_t kBlockSize = 512;

  ScriptFile() = default;
  ScriptFile(const ScriptFile&) = delete;
  ScriptFile& operator=(const ScriptFile&) = delete;
  ~ScriptFile();  // closes the file without writing the buffer out

  // Where the console devices (SCRN:, CONS:) write: the program's own screen.
  void set_console_sink(std::function<void(std::string_view)> sink);

  FileResult create(std::string_view name);
  FileResult write(std::string_view text);
  FileResult write_line(std::string_view text);
  FileResult close_all();
  FileResult remove(std::string_view name);

  bool is_open() const;

 private:
  // (members are the channel's own business)
};

}  // namespace vantrel::script
