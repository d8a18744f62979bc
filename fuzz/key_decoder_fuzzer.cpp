// Fuzzes the terminal key decoder: bytes arrive in chunks at times the input
// chooses, with expiries in between.
//
// Input: byte 0 is the terminal's erase character, byte 1 bit 0 switches
// UTF-8 off and bits 1-2 choose the character set then (none, ISO-8859-1,
// KOI8-R, EUC-JP), bits 3-4 the key strings of a terminal's entry on this
// machine (none, xterm-256color, st-256color, linux); then chunks, each a
// header byte followed by its bytes.
// Header bits 0-3: chunk length - 1; bits 4-6: the clock step before the
// chunk; bit 7: an expire() call before the chunk.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_decoder.h"
#include "console/terminal_traits.h"

namespace {

using vantrel::console::InputCharset;
using vantrel::console::Key;
using vantrel::console::KeyDecoder;
using vantrel::console::KeyEvent;

// Steps around the 50 ms Esc timeout, where the decoder decides.
constexpr std::array<std::int64_t, 8> kClockSteps = {0, 1, 10, 25, 49, 50, 51, 400};
constexpr std::uint8_t kLengthMask = 0x0f;
constexpr int kStepShift = 4;
constexpr std::uint8_t kStepMask = 0x07;
constexpr std::uint8_t kExpireBit = 0x80;
// Long enough after anything pending for every sequence to have timed out.
constexpr std::int64_t kLongAfter = 10 * KeyDecoder::kEscTimeoutMs;
constexpr std::uint8_t kFirstPrintable = 32;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEnter = 13;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "key decoder property broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

void check_timeout(const KeyDecoder& decoder, std::int64_t now) {
  const int t = decoder.timeout_ms(now);
  check(t >= -1 && t <= KeyDecoder::kEscTimeoutMs, "timeout_ms out of -1..50");
}

void check_events(const std::vector<KeyEvent>& events, std::size_t from) {
  for (std::size_t i = from; i < events.size(); ++i) {
    const KeyEvent& e = events[i];
    if (e.is_break || e.reply != vantrel::console::Reply::kNone) continue;
    // The zero scan code would read as a lone extended prefix.
    check(!e.key.extended || e.key.code != 0, "extended key with scan code 0");
    check(!e.key.is_glyph || (!e.key.extended && e.key.code < kFirstPrintable),
          "a glyph key that is not a control code's glyph");
  }
}

// Text never comes out as a control key: each control character key has a
// byte of its own in the input (Backspace aside, which DEL and the erase
// character give too, and Enter, which the keypad's SS3 M gives).
void check_controls_come_from_their_bytes(std::string_view input,
                                          const std::vector<KeyEvent>& events) {
  std::array<std::size_t, kFirstPrintable> keys{};
  std::array<std::size_t, kFirstPrintable> bytes{};
  for (const KeyEvent& e : events) {
    if (!e.is_break && e.reply == vantrel::console::Reply::kNone && !e.key.extended &&
        !e.key.is_glyph && e.key.code < kFirstPrintable)
      ++keys[e.key.code];
  }
  for (char c : input) {
    if (static_cast<std::uint8_t>(c) < kFirstPrintable) ++bytes[static_cast<std::uint8_t>(c)];
  }
  bytes[kEnter] += static_cast<std::size_t>(std::count(input.begin(), input.end(), 'M'));
  for (std::size_t c = 0; c < kFirstPrintable; ++c) {
    if (c != kBackspace)
      check(keys[c] <= bytes[c], "a control key without its byte: text became a key");
  }
}

// The character sets of non-UTF-8 input: single-byte ones and one of more
// bytes, whose high bytes are all refused.
std::optional<InputCharset> charset_for(std::uint8_t choice) {
  static const std::array<std::optional<InputCharset>, 4> kCharsets = {
      std::nullopt, InputCharset::open("ISO-8859-1"), InputCharset::open("KOI8-R"),
      InputCharset::open("EUC-JP")};
  return kCharsets[choice & 3];
}

// The key strings the program takes from a terminal's entry.
const std::vector<vantrel::console::TerminalKey>& keys_for(std::uint8_t choice) {
  using namespace vantrel::console;
  static const std::array<std::vector<TerminalKey>, 4> kTables = [] {
    std::array<std::vector<TerminalKey>, 4> tables;
    const char* terms[] = {"xterm-256color", "st-256color", "linux"};
    for (int i = 0; i < 3; ++i) {
      const TerminalPlace place{.linux_console = i == 2};
      tables[i + 1] = terminal_traits(load_terminfo(terms[i], TerminfoEnvironment{}), place).keys;
    }
    return tables;
  }();
  return kTables[choice & 3];
}

struct Chunk {
  std::string_view bytes;
  std::int64_t step;
  bool expire_first;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const KeyDecoder::Options options{data[0], (data[1] & 1) == 0,
                                    charset_for(static_cast<std::uint8_t>(data[1] >> 1)),
                                    keys_for(static_cast<std::uint8_t>(data[1] >> 3))};
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

  std::vector<Chunk> chunks;
  std::string all;
  while (!rest.empty()) {
    const auto header = static_cast<std::uint8_t>(rest.front());
    rest.remove_prefix(1);
    const std::size_t length = std::min<std::size_t>((header & kLengthMask) + 1u, rest.size());
    chunks.push_back({rest.substr(0, length), kClockSteps[(header >> kStepShift) & kStepMask],
                      (header & kExpireBit) != 0});
    all.append(rest.substr(0, length));
    rest.remove_prefix(length);
  }

  // With the clock running: the timeout stays in range, an expire before the
  // timeout does nothing, one at the timeout clears what is pending.
  KeyDecoder timed(options);
  std::vector<KeyEvent> events;
  std::int64_t now = 1000;
  for (const Chunk& chunk : chunks) {
    now += chunk.step;
    check_timeout(timed, now);
    if (chunk.expire_first) {
      const int before = timed.timeout_ms(now);
      const std::size_t had = events.size();
      timed.expire(now, events);
      if (before > 0) {
        check(events.size() == had, "expire before the timeout emitted keys");
        check(timed.timeout_ms(now) == before, "expire before the timeout changed the timeout");
      }
      if (before == 0)
        check(timed.timeout_ms(now) == -1, "expire at the timeout left bytes pending");
      if (before == -1) check(events.size() == had, "expire with nothing pending emitted keys");
    }
    const std::size_t had = events.size();
    timed.feed(chunk.bytes, now, events);
    check_events(events, had);
    check_timeout(timed, now);
  }
  now += kLongAfter;
  timed.expire(now, events);
  check_events(events, 0);
  check(timed.timeout_ms(now) == -1, "bytes still pending after the final expire");
  check(events.size() <= all.size(), "more keys than bytes");
  check_controls_come_from_their_bytes(all, events);

  // Whatever came before, the decoder is back on its feet: a plain letter is
  // that letter.
  std::vector<KeyEvent> after;
  timed.feed("a", now + kLongAfter, after);
  check(after.size() == 1 && after[0] == KeyEvent{Key::character('a')},
        "a letter after the final expire is not that letter");

  // With the clock standing still, how the bytes were split across reads
  // changes nothing: nothing of a sequence is lost at a chunk's edge.
  KeyDecoder whole(options);
  KeyDecoder split(options);
  std::vector<KeyEvent> whole_events;
  std::vector<KeyEvent> split_events;
  whole.feed(all, 0, whole_events);
  for (const Chunk& chunk : chunks) split.feed(chunk.bytes, 0, split_events);
  whole.expire(kLongAfter, whole_events);
  split.expire(kLongAfter, split_events);
  check(whole_events == split_events, "splitting the bytes into reads changed the keys");
  check(whole_events.size() <= all.size(), "more keys than bytes (one read)");
  check_controls_come_from_their_bytes(all, whole_events);
  return 0;
}
