// The script file channel: creates the one open script, appends to it in
// 512-byte blocks, closes it and deletes files by name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/failure.h"
#include "platform/handle.h"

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

  // For the last-resort handler of a crash: the buffered bytes written out
  // with write(2) alone (the old content cut off first when that is still
  // due), so that every confirmed line reaches the disk.
  void write_out_in_signal_handler() noexcept;

 private:
  // Where the open channel's bytes go.
  enum class Sink : std::uint8_t {
    kClosed,
    kDiskFile,  // a regular file: 512-byte blocks and the empty-first mark
    kDevice,    // any other host node (character device, FIFO): unbuffered
    kConsole,   // the program's own screen
  };

  FileResult open_host(const std::string& path);
  FileResult write_bytes(std::string_view text);
  FileResult write_out();
  FileResult write_device(std::string_view text);
  FileResult fail_closed(console::Failure failure);
  void drop();

  std::function<void(std::string_view)> console_sink_;
  Sink sink_ = Sink::kClosed;
  platform::Handle fd_ = platform::kNoHandle;
  std::array<char, kBlockSize> buffer_{};
  std::size_t buffered_ = 0;
  bool empty_first_ = false;  // the old content is still to be cut off
};

}  // namespace vantrel::script
