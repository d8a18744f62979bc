// Key sequences decoded here, by the terminals that send them:
//
//   Up Down Right Left  CSI A B C D (normal cursor mode), SS3 A B C D
//                       (application mode, which the keypad string of the
//                       terminal's entry switches on; there PuTTY's
//                       Ctrl+arrows are CSI A B C D, given by the terminal's
//                       own table, Options::terminal_keys)
//   Home End            CSI H F, SS3 H F (xterm, VTE); CSI 1~ 4~ (Linux
//                       console, tmux, screen, PuTTY); CSI 7~ 8~ (rxvt)
//   Ins Del PgUp PgDn   CSI 2~ 3~ 5~ 6~
//   F1-F4               SS3 P Q R S; CSI 11~ to 14~ (rxvt, PuTTY)
//   F5-F12              CSI 15~, 17~ to 21~, 23~, 24~
//   F1-F5               CSI [A to [E (Linux console)
//   Shift+F3-F10        CSI 25~ 26~ 28~ 29~ 31~ to 34~ (Linux console, rxvt)
//   modifiers           CSI 1;mX, CSI n;m~, SS3 mX, SS3 1;mX (xterm, VTE, tmux);
//                       CSI n^ Ctrl, CSI n$ Shift, CSI n@ Ctrl+Shift,
//                       SS3 a-d Ctrl+arrows, CSI a-d Shift+arrows (rxvt);
//                       ESC before a whole sequence for Alt (rxvt, PuTTY)
//   Shift+Tab           CSI Z
//   Alt+key             ESC and the character
//   Pause/Break         CSI P (Linux console): the Ctrl+Break stand-in
//   keypad              SS3 M, SS3 X, SS3 j-y (application keypad mode)
//
// Characters: ASCII as itself; bytes from 128 up as UTF-8, or through the
// locale's character set (Options::charset), or as code page 437 bytes. A
// character whose code page 437 byte is a control code (♥ is 3, § is 21),
// or that the code page lacks (€), comes out as a glyph key, which never
// acts as the control key of its byte; C1 controls (U+0080 to U+009F) and
// bytes that stand for no character are dropped.
//
// Recognised and dropped: mouse reports (X10 and SGR), focus events, cursor
// position reports, mode reports (CSI ... $ y), bracketed paste marks, other
// terminal replies and unknown finals; CSI and SS3 sequences longer than
// kMaxSequence, skipped to their final byte; the strings OSC (ESC ], ended by
// ST or BEL), DCS (ESC P), SOS (ESC X), PM (ESC ^) and APC (ESC _), ended by
// ST (ESC \), skipped without being kept however long they are. Only the
// 7-bit forms: in UTF-8 the 8-bit C1 introducers are continuation bytes.
#include "console/key_decoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/cp437.h"
#include "console/pc_keys.h"

namespace vantrel::console {
namespace {

constexpr std::uint8_t kEscByte = 0x1b;
constexpr std::uint8_t kDelByte = 0x7f;
constexpr std::uint8_t kNul = 0;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kEscKey = 27;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kBel = 7;
constexpr char kCsiIntroducer = '[';
constexpr char kSs3Introducer = 'O';
constexpr char kOscIntroducer = ']';
constexpr char kStringTerminator = '\\';  // ESC \ is ST

// No terminal sends a key sequence this long; anything longer is garbage.
constexpr std::size_t kMaxSequence = 32;
constexpr int kMaxParams = 3;
// Parameters are clamped here, far above any key number or modifier.
constexpr int kParamLimit = 10000;
constexpr int kX10ReportBytes = 3;

using namespace pc_keys;

KeyEvent press(const ExtendedKey& key, Modifiers mods) {
  return KeyEvent{pc_key(key, mods)};
}

KeyEvent character(std::uint8_t c) {
  return KeyEvent{Key::character(c)};
}

std::optional<KeyEvent> text_character(char32_t c) {
  if (const std::optional<Key> key = text_key(c)) return KeyEvent{*key};
  return std::nullopt;
}

constexpr KeyEvent kBreakEvent{.key = {}, .is_break = true};

// "1$r" and a DECSCUSR number and " q": the body of xterm's and VTE's answer
// to DECRQSS for the cursor shape (a "0$r" answer says it is not known).
std::optional<int> cursor_shape_reply(std::string_view body) {
  constexpr std::string_view kValid = "1$r";
  constexpr std::string_view kShape = " q";
  if (body.size() < kValid.size() + kShape.size() + 1 || body.substr(0, 3) != kValid ||
      body.substr(body.size() - 2) != kShape)
    return std::nullopt;
  const std::string_view digits = body.substr(3, body.size() - 5);
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9' || value > 100) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Numeric parameters of a sequence; 0 stands for an empty one.
struct Params {
  int count = 0;
  std::array<int, kMaxParams> value{};
};

// Only digits and semicolons: private markers (<, >, ?, =) and sub-parameters
// belong to replies and reports, never to keys.
std::optional<Params> parse_params(std::string_view text) {
  Params params;
  if (text.empty()) return params;
  params.count = 1;
  for (char c : text) {
    if (c == ';') {
      if (params.count == kMaxParams) return std::nullopt;
      ++params.count;
    } else if (c >= '0' && c <= '9') {
      int& v = params.value[params.count - 1];
      v = v * 10 + (c - '0');
      if (v > kParamLimit) v = kParamLimit;
    } else {
      return std::nullopt;
    }
  }
  return params;
}

// The modifiers of a letter-final sequence: none, or xterm's "1;m".
std::optional<Modifiers> letter_modifiers(const Params& params) {
  if (params.count == 0) return kNoModifiers;
  if (params.value[0] > 1) return std::nullopt;  // a report, e.g. a cursor position
  if (params.count == 1) return kNoModifiers;
  if (params.count == 2) return xterm_modifiers(params.value[1]);
  return std::nullopt;
}

struct Press {
  ExtendedKey key;
  Modifiers mods;
};

// CSI n~ and rxvt's CSI n^, n$, n@: the key number n.
std::optional<Press> numbered_key(int n) {
  switch (n) {
    case 1:  // Linux console, tmux, screen, PuTTY
    case 7:  // rxvt
      return Press{kHomeKey, kNoModifiers};
    case 2:
      return Press{kInsKey, kNoModifiers};
    case 3:
      return Press{kDelKey, kNoModifiers};
    case 4:  // Linux console, tmux, screen, PuTTY
    case 8:  // rxvt
      return Press{kEndKey, kNoModifiers};
    case 5:
      return Press{kPgUpKey, kNoModifiers};
    case 6:
      return Press{kPgDnKey, kNoModifiers};
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Press{function_key(n - 10), kNoModifiers};
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return Press{function_key(n - 11), kNoModifiers};
    case 23:
    case 24:
      return Press{function_key(n - 12), kNoModifiers};
    // F13 to F20, which the Linux console and rxvt send for Shift+F3 to
    // Shift+F10. Their Shift+F1 and Shift+F2 are 23 and 24 and so come out
    // as F11 and F12.
    case 25:
    case 26:
      return Press{function_key(n - 22), kShift};
    case 28:
    case 29:
      return Press{function_key(n - 23), kShift};
    case 31:
    case 32:
    case 33:
    case 34:
      return Press{function_key(n - 24), kShift};
    default:
      return std::nullopt;
  }
}

// A complete CSI sequence; nothing for one that stands for no key.
std::optional<KeyEvent> decode_csi(std::string_view param_text, char final, Modifiers prefix) {
  const std::optional<Params> params = parse_params(param_text);
  if (!params) return std::nullopt;

  switch (final) {
    case '~':
    case '^':
    case '$':
    case '@': {
      if (params->count == 0) return std::nullopt;
      std::optional<Press> key = numbered_key(params->value[0]);
      if (!key) return std::nullopt;
      Modifiers mods = prefix | key->mods;
      if (final == '~') {
        if (params->count > 2) return std::nullopt;
        if (params->count == 2) mods = mods | xterm_modifiers(params->value[1]);
      } else {
        if (params->count != 1) return std::nullopt;
        mods = mods | (final == '^' ? kCtrl : final == '$' ? kShift : kCtrlShift);
      }
      return press(key->key, mods);
    }
    case 'P':
      // The Linux console's Pause key; with parameters it is xterm's F1.
      if (params->count == 0) return kBreakEvent;
      break;
    default:
      break;
  }

  const std::optional<Modifiers> mods = letter_modifiers(*params);
  if (!mods) return std::nullopt;
  const Modifiers all = prefix | *mods;
  switch (final) {
    case 'A':
      return press(kUpKey, all);
    case 'B':
      return press(kDownKey, all);
    case 'C':
      return press(kRightKey, all);
    case 'D':
      return press(kLeftKey, all);
    case 'H':
      return press(kHomeKey, all);
    case 'F':
      return press(kEndKey, all);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return press(function_key(final - 'P' + 1), all);
    case 'Z':
      return press(kShiftTabKey, all);
    // rxvt's Shift+arrows.
    case 'a':
      return press(kUpKey, all | kShift);
    case 'b':
      return press(kDownKey, all | kShift);
    case 'c':
      return press(kRightKey, all | kShift);
    case 'd':
      return press(kLeftKey, all | kShift);
    default:
      return std::nullopt;  // keypad 5 (E, G), focus (I, O), reports, ...
  }
}

// A complete SS3 sequence; nothing for one that stands for no key.
std::optional<KeyEvent> decode_ss3(std::string_view param_text, char final, Modifiers prefix) {
  const std::optional<Params> params = parse_params(param_text);
  if (!params) return std::nullopt;
  // Older xterms put the modifier alone in front of the final (SS3 2P), later
  // ones write it as in CSI (SS3 1;2P).
  Modifiers mods = prefix;
  if (params->count == 1) {
    mods = mods | xterm_modifiers(params->value[0]);
  } else if (params->count == 2 && params->value[0] <= 1) {
    mods = mods | xterm_modifiers(params->value[1]);
  } else if (params->count != 0) {
    return std::nullopt;
  }

  switch (final) {
    case 'A':
      return press(kUpKey, mods);
    case 'B':
      return press(kDownKey, mods);
    case 'C':
      return press(kRightKey, mods);
    case 'D':
      return press(kLeftKey, mods);
    case 'H':
      return press(kHomeKey, mods);
    case 'F':
      return press(kEndKey, mods);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return press(function_key(final - 'P' + 1), mods);
    // rxvt's Ctrl+arrows.
    case 'a':
      return press(kUpKey, mods | kCtrl);
    case 'b':
      return press(kDownKey, mods | kCtrl);
    case 'c':
      return press(kRightKey, mods | kCtrl);
    case 'd':
      return press(kLeftKey, mods | kCtrl);
    // The keypad in application mode, which a terminal may have been left
    // in: its keys type what they are labelled with.
    case 'M':
      return character(kEnter);
    case 'X':
      return character('=');
    default:
      if (final >= 'j' && final <= 'y') {
        constexpr std::string_view kKeypad = "*+,-./0123456789";
        return character(static_cast<std::uint8_t>(kKeypad[final - 'j']));
      }
      return std::nullopt;
  }
}

// ESC and a printable character: Alt with it, where the PC has a code.
std::optional<KeyEvent> alt_character(char c) {
  if (const std::optional<Key> key = alt_key(c)) return KeyEvent{*key};
  return std::nullopt;
}

// termios may name any byte as erase; only a control byte makes sense, and
// 0 means erase is switched off.
bool is_erase(std::uint8_t b, std::uint8_t erase) {
  return b == kDelByte || (b == erase && b != kNul && b < 0x20);
}

bool is_printable(std::uint8_t b) {
  return b >= 0x20 && b < kDelByte;
}
bool is_param_byte(std::uint8_t b) {
  return b >= 0x30 && b <= 0x3f;
}
bool is_intermediate_byte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x2f;
}
bool is_final_byte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7e;
}
bool is_continuation(std::uint8_t b) {
  return (b & 0xc0) == 0x80;
}
// ESC and one of these starts a string: DCS, SOS, OSC, PM, APC.
bool is_string_introducer(std::uint8_t b) {
  return b == 'P' || b == 'X' || b == kOscIntroducer || b == '^' || b == '_';
}

// The length of the UTF-8 character a lead byte starts, or 0 for a byte that
// cannot start one (a continuation byte, an overlong lead, beyond U+10FFFF).
std::size_t utf8_length(std::uint8_t lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 0;
}

// Whether byte can follow the bytes of a UTF-8 character so far; the second
// byte's range shuts out overlong forms, surrogates and code points past
// U+10FFFF.
bool utf8_continues(std::string_view so_far, std::uint8_t byte) {
  if (!is_continuation(byte)) return false;
  if (so_far.size() != 1) return true;
  switch (static_cast<std::uint8_t>(so_far[0])) {
    case 0xe0:
      return byte >= 0xa0;
    case 0xed:
      return byte <= 0x9f;
    case 0xf0:
      return byte >= 0x90;
    case 0xf4:
      return byte <= 0x8f;
    default:
      return true;
  }
}

char32_t utf8_decode(std::string_view bytes) {
  constexpr std::uint8_t kLeadMask[] = {0, 0, 0x1f, 0x0f, 0x07};
  char32_t c = static_cast<std::uint8_t>(bytes[0]) & kLeadMask[bytes.size()];
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    c = (c << 6) | (static_cast<std::uint8_t>(bytes[i]) & 0x3f);
  }
  return c;
}

}  // namespace

std::optional<Key> text_key(char32_t c) {
  // C1 controls are no text.
  if (c >= 0x80 && c < 0xa0) return std::nullopt;
  const std::optional<std::uint8_t> byte = cp437_from_unicode(c);
  if (!byte) return Key::glyph(0);
  if (*byte < 0x20) return Key::glyph(*byte);
  return Key::character(*byte);
}

KeyDecoder::KeyDecoder(Options options) : options_(options) {}

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms, std::vector<KeyEvent>& out) {
  // Bytes that come after the timeout do not continue what was pending.
  expire(now_ms, out);
  for (char c : bytes) step(static_cast<std::uint8_t>(c), now_ms, out);
}

void KeyDecoder::expire(std::int64_t now_ms, std::vector<KeyEvent>& out) {
  if (state_ != State::kGround && now_ms >= pending_since_ + kEscTimeoutMs) flush(out);
}

int KeyDecoder::timeout_ms(std::int64_t now_ms) const {
  if (state_ == State::kGround) return -1;
  const std::int64_t left = pending_since_ + kEscTimeoutMs - now_ms;
  if (left <= 0) return 0;
  return left > kEscTimeoutMs ? kEscTimeoutMs : static_cast<int>(left);
}

void KeyDecoder::step(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out) {
  switch (state_) {
    case State::kGround:
      step_ground(byte, now_ms, out);
      break;
    case State::kEscape:
      step_escape(byte, now_ms, out);
      break;
    case State::kCsi:
      step_csi(byte, now_ms, out);
      break;
    case State::kLinuxFKey:
      if (is_final_byte(byte)) {
        if (byte >= 'A' && byte <= 'E') {
          out.push_back(press(function_key(byte - 'A' + 1), alt_prefix_ ? kAlt : kNoModifiers));
        }
        reset();
      } else {
        reset();
        step_ground(byte, now_ms, out);
      }
      break;
    case State::kX10Mouse:
      // The report bytes are raw values, any of them; only the count matters.
      grow(byte, now_ms);
      if (pending_.size() == introducer_length() + 1 + kX10ReportBytes) reset();
      break;
    case State::kSs3:
      step_ss3(byte, now_ms, out);
      break;
    case State::kOverlong:
      step_overlong(byte, now_ms, out);
      break;
    case State::kStringStart:
      step_string_start(byte, now_ms, out);
      break;
    case State::kString:
      step_string(byte, now_ms, out);
      break;
    case State::kStringEsc:
      step_string_esc(byte, now_ms, out);
      break;
    case State::kUtf8:
      step_utf8(byte, now_ms, out);
      break;
  }
}

void KeyDecoder::step_ground(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out) {
  if (byte == kEscByte) {
    state_ = State::kEscape;
    grow(byte, now_ms);
    return;
  }
  if (byte == kNul) {
    out.push_back(KeyEvent{Key::scan(scan::kCtrl2)});
    return;
  }
  if (is_erase(byte, options_.erase)) {
    out.push_back(character(kBackspace));
    return;
  }
  if (byte < 0x80) {
    out.push_back(character(byte));
    return;
  }
  step_high_byte(byte, now_ms, out);
}

void KeyDecoder::step_high_byte(std::uint8_t byte, std::int64_t now_ms,
                                std::vector<KeyEvent>& out) {
  if (!options_.utf8) {
    if (!options_.charset) {
      out.push_back(character(byte));  // a terminal that sends code page 437 itself
    } else if (const char32_t c = options_.charset->character(byte); c != 0) {  // 0: no character
      if (std::optional<KeyEvent> key = text_character(c)) out.push_back(*key);
    }
    return;
  }
  // A byte that cannot start a UTF-8 character is dropped on its own.
  if (utf8_length(byte) == 0) return;
  state_ = State::kUtf8;
  grow(byte, now_ms);
}

void KeyDecoder::step_escape(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out) {
  if (byte == kCsiIntroducer) {
    state_ = State::kCsi;
    grow(byte, now_ms);
    return;
  }
  if (byte == kSs3Introducer) {
    state_ = State::kSs3;
    grow(byte, now_ms);
    return;
  }
  if (is_string_introducer(byte)) {
    // A terminal puts no Alt in front of a string: an extra ESC was the Esc
    // key.
    if (alt_prefix_) {
      out.push_back(character(kEscKey));
      alt_prefix_ = false;
      pending_.erase(0, 1);
    }
    state_ = State::kStringStart;
    grow(byte, now_ms);
    return;
  }
  // ESC ESC may be rxvt's or PuTTY's Alt in front of a sequence, so it waits
  // for one more byte; a third ESC makes the first one the Esc key.
  if (byte == kEscByte) {
    if (alt_prefix_) {
      out.push_back(character(kEscKey));
      pending_since_ = now_ms;
    } else {
      alt_prefix_ = true;
      grow(byte, now_ms);
    }
    return;
  }
  // Not a sequence: an extra ESC in front was the Esc key.
  if (alt_prefix_) out.push_back(character(kEscKey));
  reset();
  if (is_printable(byte)) {
    if (std::optional<KeyEvent> key = alt_character(static_cast<char>(byte))) out.push_back(*key);
    return;
  }
  // Alt+Backspace has no PC code: Backspace, rather than an Esc that would
  // erase the whole line.
  if (is_erase(byte, options_.erase)) {
    out.push_back(character(kBackspace));
    return;
  }
  out.push_back(character(kEscKey));
  step_ground(byte, now_ms, out);
}

void KeyDecoder::step_csi(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out) {
  const bool bare = pending_.size() == introducer_length();
  if (bare && byte == '[') {
    state_ = State::kLinuxFKey;
    grow(byte, now_ms);
    return;
  }
  if (bare && byte == 'M') {
    state_ = State::kX10Mouse;
    grow(byte, now_ms);
    return;
  }
  const std::string_view body = std::string_view(pending_).substr(introducer_length());
  // rxvt ends its Shift forms with '$', an intermediate byte in the standard
  // syntax; after a bare key number only, as a mode report (CSI 2;1$y, CSI
  // ?25;1$y) has '$' in the middle.
  const bool rxvt_final =
      byte == '$' && !body.empty() &&
      std::all_of(body.begin(), body.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (is_param_byte(byte) || (is_intermediate_byte(byte) && !rxvt_final)) {
    grow(byte, now_ms);
    return;
  }
  if (is_final_byte(byte) || rxvt_final) {
    // Intermediate bytes appear only in replies, never in keys.
    const bool has_intermediate = std::any_of(body.begin(), body.end(), [](char c) {
      return is_intermediate_byte(static_cast<std::uint8_t>(c));
    });
    std::optional<KeyEvent> key = terminal_key(byte);
    if (!key && byte == 'c' && !body.empty() && body.front() == '?' && !alt_prefix_)
      key = KeyEvent{.key = {}, .is_break = false, .reply = Reply::kDeviceAttributes};
    if (!key && !has_intermediate) {
      key = decode_csi(body, static_cast<char>(byte), alt_prefix_ ? kAlt : kNoModifiers);
    }
    reset();
    if (key) out.push_back(*key);
    return;
  }
  // A control or non-ASCII byte cannot be inside a sequence: the sequence is
  // cut off there and the byte is a key of its own.
  flush(out);
  step_ground(byte, now_ms, out);
}

void KeyDecoder::step_ss3(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out) {
  if (is_param_byte(byte)) {
    grow(byte, now_ms);
    return;
  }
  if (is_final_byte(byte)) {
    const std::string_view body = std::string_view(pending_).substr(introducer_length());
    std::optional<KeyEvent> key = terminal_key(byte);
    if (!key) key = decode_ss3(body, static_cast<char>(byte), alt_prefix_ ? kAlt : kNoModifiers);
    reset();
    if (key) out.push_back(*key);
    return;
  }
  flush(out);
  step_ground(byte, now_ms, out);
}

void KeyDecoder::step_overlong(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out) {
  if (is_param_byte(byte) || is_intermediate_byte(byte)) {
    skip(now_ms);
    return;
  }
  const bool ended = is_final_byte(byte);
  reset();
  // As in a sequence of normal length, a control or non-ASCII byte cuts it
  // off and is a key of its own.
  if (!ended) step_ground(byte, now_ms, out);
}

// ESC P is Alt+P (Alt+Shift+p) and ESC X Alt+X, as typed; they and ESC ], ESC
// ^ and ESC _ also start the strings that terminals send as replies (a colour
// report, ESC ] 11;rgb:ffff/ffff/ffff ESC \; a DECRQSS reply, ESC P 1$r2 q
// ESC \). The time decides, as for a lone ESC: a printable byte within the
// Esc timeout starts a string, whatever read it comes in, since a reply split
// over reads still comes in one burst; the timeout, or a control byte, an ESC
// or a non-ASCII byte, makes the introducer a key. The price: a printable key
// typed within 50 ms of Alt+P or Alt+X is lost, with the keys after it up to
// a pause of 50 ms.
void KeyDecoder::step_string_start(std::uint8_t byte, std::int64_t now_ms,
                                   std::vector<KeyEvent>& out) {
  if (is_printable(byte)) {
    state_ = State::kString;
    dcs_body_.clear();
    keep_string_byte(byte);
    skip(now_ms);
    return;
  }
  flush(out);
  step_ground(byte, now_ms, out);
}

// The string is skipped, not kept, so that a string of any length costs
// nothing; a pause as long as the Esc timeout also ends it, so that no
// stray introducer swallows the keys typed after it.
void KeyDecoder::step_string(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>&) {
  if (byte == kEscByte) {
    state_ = State::kStringEsc;
    skip(now_ms);
    return;
  }
  // xterm's OSC replies end in BEL when the request did.
  if (byte == kBel && pending_.back() == kOscIntroducer) {
    reset();
    return;
  }
  keep_string_byte(byte);
  skip(now_ms);
}

void KeyDecoder::keep_string_byte(std::uint8_t byte) {
  if (pending_.back() == 'P' && dcs_body_.size() < kMaxReply)
    dcs_body_.push_back(static_cast<char>(byte));
}

void KeyDecoder::step_string_esc(std::uint8_t byte, std::int64_t now_ms,
                                 std::vector<KeyEvent>& out) {
  const bool dcs = pending_.back() == 'P';
  reset();
  if (byte == kStringTerminator) {
    if (dcs) {
      if (const std::optional<int> shape = cursor_shape_reply(dcs_body_))
        out.push_back(KeyEvent{
            .key = {}, .is_break = false, .reply = Reply::kCursorShape, .reply_value = *shape});
    }
    return;
  }
  // An ESC with anything else ends the string too, as in the terminals'
  // own parsers, and starts what follows.
  step_ground(kEscByte, now_ms, out);
  step(byte, now_ms, out);
}

void KeyDecoder::step_utf8(std::uint8_t byte, std::int64_t now_ms, std::vector<KeyEvent>& out) {
  if (!utf8_continues(pending_, byte)) {
    // The broken character is dropped; the byte that broke it is kept.
    reset();
    step_ground(byte, now_ms, out);
    return;
  }
  grow(byte, now_ms);
  if (pending_.size() < utf8_length(static_cast<std::uint8_t>(pending_[0]))) return;
  const std::optional<KeyEvent> key = text_character(utf8_decode(pending_));
  reset();
  if (key) out.push_back(*key);
}

void KeyDecoder::grow(std::uint8_t byte, std::int64_t now_ms) {
  pending_since_ = now_ms;
  // Only CSI and SS3 sequences take bytes without a bound.
  if (pending_.size() == kMaxSequence) {
    state_ = State::kOverlong;
    return;
  }
  pending_.push_back(static_cast<char>(byte));
}

void KeyDecoder::flush(std::vector<KeyEvent>& out) {
  const bool bare = pending_.size() == introducer_length();
  if (alt_prefix_ && (state_ == State::kEscape || bare)) out.push_back(character(kEscKey));
  switch (state_) {
    case State::kEscape:
      out.push_back(character(kEscKey));
      break;
    case State::kCsi:
      // A lone ESC [ has no Alt code, so it is taken as typed: Esc, then '['.
      if (bare) {
        out.push_back(character(kEscKey));
        out.push_back(character(kCsiIntroducer));
      }
      break;
    case State::kSs3:
      // A lone ESC O is Alt+O (Alt+Shift+O).
      if (bare) out.push_back(KeyEvent{Key::scan(alt_letter_scan(kSs3Introducer))});
      break;
    case State::kStringStart:
      // Alt+P or Alt+X; Alt with ] ^ _ has no PC code.
      if (std::optional<KeyEvent> key = alt_character(pending_.back())) out.push_back(*key);
      break;
    default:
      break;  // the start of a longer sequence, a string or a character means nothing
  }
  reset();
}

void KeyDecoder::reset() {
  state_ = State::kGround;
  alt_prefix_ = false;
  pending_.clear();
}

std::optional<KeyEvent> KeyDecoder::terminal_key(std::uint8_t final) const {
  if (options_.terminal_keys.empty() || alt_prefix_) return std::nullopt;
  for (const TerminalKey& k : options_.terminal_keys) {
    const std::string_view s(k.sequence);
    if (s.size() == pending_.size() + 1 && s.substr(0, pending_.size()) == pending_ &&
        static_cast<std::uint8_t>(s.back()) == final)
      return KeyEvent{.key = k.key};
  }
  return std::nullopt;
}

}  // namespace vantrel::console
