// Turns the bytes a terminal sends into keys. Pure: bytes and the time they
// arrived go in, keys come out, so every sequence can be tested from a table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/input_charset.h"
#include "console/key.h"

namespace vantrel::console {

// What the terminal answered to a question of the program's; never a key.
enum class Reply : std::uint8_t {
  kNone,
  kCursorShape,       // DECRQSS for DECSCUSR: DCS 1 $ r Ps SP q ST, value Ps
  kDeviceAttributes,  // DA1: CSI ? ... c, which every terminal answers last
};

// One decoded input: a key for the key queue, the terminal's stand-in for
// Ctrl+Break (which never reaches the queue), or a reply.
struct KeyEvent {
  Key key;
  bool is_break = false;
  Reply reply = Reply::kNone;
  int reply_value = 0;
  bool operator==(const KeyEvent&) const = default;
};

// A key sequence that the terminal's own description gives a key, looked up
// before the built-in forms (st's Delete, ESC [ P, which is the Linux
// console's Pause elsewhere; PuTTY's Ctrl+Left in the application cursor
// mode, ESC [ D, which is Left elsewhere).
struct TerminalKey {
  std::string sequence;
  Key key;
};

// The key of a character that came as text, typed or pasted: never a
// control key (a code page 437 byte below 32 is a glyph key, a character the
// code page lacks is glyph 0); nothing for a C1 control.
std::optional<Key> text_key(char32_t c);

class KeyDecoder {
 public:
  // How long a lone Esc waits for the rest of a sequence.
  static constexpr int kEscTimeoutMs = 50;

  struct Options {
    std::uint8_t erase = 127;  // the terminal's erase character (termios VERASE)
    bool utf8 = true;          // input bytes >= 128 are UTF-8
    // Without UTF-8: the character set of input bytes >= 128; without one
    // they are taken as code page 437 bytes.
    std::optional<InputCharset> charset = std::nullopt;
    // Sequences the terminal's description names (terminfo key strings).
    std::vector<TerminalKey> terminal_keys = {};
  };

  KeyDecoder() : KeyDecoder(Options{}) {}
  explicit KeyDecoder(Options options);

  // Decodes bytes that arrived at now_ms (a monotonic clock) and appends the
  // finished keys to out. A sequence cut off at the end of bytes is kept for
  // the next call.
  void feed(std::string_view bytes, std::int64_t now_ms, std::vector<KeyEvent>& out);

  // With no new bytes: finishes a pending sequence once it has waited
  // kEscTimeoutMs (a lone Esc becomes the Esc key, a string that stopped is
  // given up).
  void expire(std::int64_t now_ms, std::vector<KeyEvent>& out);

  // Milliseconds until expire() would act, or -1 when nothing is pending.
  int timeout_ms(std::int64_t now_ms) const;

 private:
  // What the pending bytes are the start of.
  enum class State : std::uint8_t {
    kGround,       // nothing pending
    kEscape,       // ESC, or ESC ESC (alt_prefix_)
    kCsi,          // ESC [ and its parameter bytes
    kLinuxFKey,    // ESC [ [: the Linux console's F1 to F5
    kX10Mouse,     // ESC [ M and up to three raw report bytes
    kSs3,          // ESC O and its parameter bytes
    kOverlong,     // a CSI or SS3 sequence past kMaxSequence, skipped to its final
    kStringStart,  // ESC P, X, ], ^ or _: Alt and a letter, or a string's start
    kString,       // inside the string (not kept), waiting for its terminator
    kStringEsc,    // an ESC inside the string: ST if a backslash follows
    kUtf8,         // the lead byte and the continuation bytes of one character
  };

  void step(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out);
  void step_ground(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out);
  void step_escape(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out);
  void step_csi(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out);
  void step_ss3(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out);
  void step_overlong(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out);
  void step_string_start(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out);
  void step_string(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out);
  void step_string_esc(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out);
  void step_utf8(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out);
  // A byte from 128 up outside a sequence.
  void step_high_byte(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out);
  // Adds a byte to the pending sequence; past kMaxSequence bytes the
  // sequence is no key and its further bytes are only skipped (kOverlong).
  void grow(std::uint8_t byte, std::int64_t now_ms);
  // Passes over a byte of a sequence that is not kept: only the wait restarts.
  void skip(std::int64_t now_ms) { pending_since_ = now_ms; }
  // Emits what a sequence cut off where it stands means, and clears it.
  void flush(std::vector<KeyEvent>& out);
  void reset();
  // Keeps the start of a DCS string's body, up to kMaxReply bytes.
  void keep_string_byte(std::uint8_t byte);
  // The key the terminal's description gives pending_ ended by final.
  std::optional<KeyEvent> terminal_key(std::uint8_t final) const;
  static constexpr std::size_t kMaxReply = 16;
  // Bytes of pending_ in front of the sequence's parameters: ESC [ or ESC O,
  // and the extra ESC of an Alt prefix.
  std::size_t introducer_length() const { return alt_prefix_ ? 3 : 2; }

  Options options_;
  State state_ = State::kGround;
  bool alt_prefix_ = false;  // the sequence came after an extra ESC (Alt)
  // Bytes of an unfinished sequence or UTF-8 character; of a string only
  // its introducer, ESC and the letter.
  std::string pending_;
  std::int64_t pending_since_ = 0;  // when the last pending byte came
  // The first bytes of a DCS string, enough for the one reply that is read.
  std::string dcs_body_;
};

}  // namespace vantrel::console
