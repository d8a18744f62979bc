// The character set a terminal's keyboard sends under a locale other than
// UTF-8, as a table of what each byte from 128 up stands for. The host's
// converter fills the table once; the key decoder only looks bytes up in
// it, so the decoder stays pure and cheap to copy.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vantrel::console {

class InputCharset {
 public:
  // The table for a character set that the host's converter knows by name (ISO-8859-1,
  // ISO-8859-15, KOI8-R, CP1252, ...), or nothing when the host does not know
  // it. Bytes below 128 are ASCII in every locale's character set and stay
  // the decoder's; so does UTF-8. In a character set of more than one byte
  // per character (EUC-JP, Shift_JIS, GB18030, ...) every byte from 128 up
  // stands for U+FFFD, which code page 437 lacks, so that it is refused: the
  // decoder keeps no conversion state (and a second byte below 128, as in
  // Shift_JIS, comes through as ASCII).
  static std::optional<InputCharset> open(const std::string& name);

  // The Unicode character a byte from 128 up stands for, 0 where it stands
  // for none.
  char32_t character(std::uint8_t byte) const { return high_[byte & 0x7f]; }

 private:
  InputCharset() = default;

  std::array<char32_t, 128> high_{};
};

// The name of the character set of the locale the environment chooses
// (LC_ALL, else LC_CTYPE, else LANG): nl_langinfo's CODESET for it, or, when
// the locale is not installed, the part of its name after the dot (a
// terminal started under it still sends that set). Meant for a locale that
// locale_is_utf8 says is not UTF-8; empty when none is chosen.
std::string locale_codeset(const char* lc_all, const char* lc_ctype, const char* lang);

// Whether the locale (LC_ALL, else LC_CTYPE, else LANG) lets the terminal
// show UTF-8: yes unless it names another character set. The C locale names
// none, and terminals today speak UTF-8.
bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace vantrel::console
