// Turns the bytes a terminal sends into keys. Pure: bytes and the time they
// arrived go in, keys come out, so every sequence can be tested from a table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace vantrel::console {

// One decoded input: a key for the key queue, or the terminal's stand-in for
// Ctrl+Break, which never reaches the queue.
struct KeyEvent {
  Key key;
  bool is_break = false;
  bool operator==(const KeyEvent&) const = default;
};

class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of a sequence.
  static constexpr int kEscTimeoutMs = 50;

  struct Options {
    std::uint8_t erase = 127;  // the terminal's erase character (termios VERASE)
    bool utf8 = true;          // input bytes >= 128 are UTF-8, not code page 437
  };

  KeyDecoder() : KeyDecoder(Options{}) {}
  explicit KeyDecoder(Options options);

  // Decodes bytes that arrived at now_ms (a monotonic clock) and appends the
  // finished keys to out. A sequence cut off at the end of bytes is kept for
  // the next call.
  void feed(std::string_view bytes, std::int64_t now_ms, std::vector<KeyEvent>& out);

  // With no new bytes: finishes a pending sequence once it has waited
  // kEscTimeoutMs (a lone Esc becomes the Esc key).
  void expire(std::int64_t now_ms, std::vector<KeyEvent>& out);

  // Milliseconds until expire() would act, or -1 when nothing is pending.
  int timeout_ms(std::int64_t now_ms) const;

 private:
  Options options_;
  std::string pending_;          // bytes of an unfinished sequence or UTF-8 character
  std::int64_t pending_since_ = 0;
};

}  // namespace vantrel::console
