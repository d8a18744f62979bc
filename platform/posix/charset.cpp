#include "platform/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

namespace vantrel::platform {

namespace {

// What one byte converts to on its own.
enum class Conversion { kCharacter, kNoCharacter, kIncomplete };

struct Converted {
  Conversion conversion;
  char32_t c = 0;
};

// Big-endian UTF-32 gives one character as four bytes whatever the host.
constexpr const char* kUnicode = "UTF-32BE";
constexpr std::size_t kUnicodeBytes = 4;
constexpr char32_t kReplacement = 0xFFFD;

Converted convert_byte(iconv_t cd, std::uint8_t byte) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  char in[1] = {static_cast<char>(byte)};
  char out[4 * kUnicodeBytes];
  char* in_at = in;
  char* out_at = out;
  std::size_t in_left = sizeof in;
  std::size_t out_left = sizeof out;
  if (iconv(cd, &in_at, &in_left, &out_at, &out_left) == static_cast<std::size_t>(-1)) {
    return {errno == EINVAL ? Conversion::kIncomplete : Conversion::kNoCharacter};
  }
  // A byte that gives no character, or more than one, is no single key.
  if (sizeof out - out_left != kUnicodeBytes) return {Conversion::kNoCharacter};
  char32_t c = 0;
  for (std::size_t i = 0; i < kUnicodeBytes; ++i) c = (c << 8) | static_cast<std::uint8_t>(out[i]);
  return {Conversion::kCharacter, c};
}

}  // namespace

std::optional<std::array<char32_t, 128>> high_half_of(const std::string& charset) {
  const iconv_t cd = iconv_open(kUnicode, charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::array<char32_t, 128> high{};
  for (int b = 0x80; b <= 0xff; ++b) {
    const Converted converted = convert_byte(cd, static_cast<std::uint8_t>(b));
    if (converted.conversion == Conversion::kIncomplete) {
      // The byte starts a character of several bytes.
      high.fill(kReplacement);
      break;
    }
    high[b & 0x7f] = converted.c;
  }
  iconv_close(cd);
  return high;
}

std::optional<std::string> installed_codeset(const char* locale) {
  // newlocale, not setlocale(LC_CTYPE, ""): the program's own locale stays
  // "C", so that no library call reads its bytes in another character set.
  const locale_t found = newlocale(LC_CTYPE_MASK, locale, locale_t{});
  if (found == locale_t{}) return std::nullopt;
  std::string codeset = nl_langinfo_l(CODESET, found);
  freelocale(found);
  return codeset;
}

}  // namespace vantrel::platform
