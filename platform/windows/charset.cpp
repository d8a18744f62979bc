#include "platform/charset.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/windows/win32.h"

namespace vantrel::platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code pages of the character sets a locale's name may give, by the
// names the POSIX converters know them by.
struct NamedPage {
  std::string_view name;  // lower case, without '-' and '_'
  UINT page;
};
constexpr NamedPage kPages[] = {
    {"iso88591", 28591}, {"latin1", 28591},   {"iso88592", 28592},     {"iso88595", 28595},
    {"iso88597", 28597}, {"iso88599", 28599}, {"iso885915", 28605},    {"latin9", 28605},
    {"koi8r", 20866},    {"koi8u", 21866},    {"ansix3.41968", 20127}, {"ascii", 20127},
    {"usascii", 20127},  {"eucjp", 20932},    {"shiftjis", 932},       {"sjis", 932},
    {"gb18030", 54936},  {"gbk", 936},        {"big5", 950},           {"euckr", 51949},
};

std::string folded(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

// CP1252, WINDOWS-1252, IBM850, CP437: the number is the code page.
UINT numbered_page(std::string_view name) {
  for (std::string_view prefix : {"windows", "cp", "ibm"}) {
    if (name.substr(0, prefix.size()) != prefix || name.size() == prefix.size()) continue;
    UINT page = 0;
    for (char c : name.substr(prefix.size())) {
      if (c < '0' || c > '9' || page > 100000) return 0;
      page = page * 10 + static_cast<UINT>(c - '0');
    }
    return page;
  }
  return 0;
}

UINT code_page_of(const std::string& charset) {
  const std::string name = folded(charset);
  for (const NamedPage& named : kPages)
    if (named.name == name) return named.page;
  return numbered_page(name);
}

}  // namespace

std::optional<std::array<char32_t, 128>> high_half_of(const std::string& charset) {
  const UINT page = code_page_of(charset);
  CPINFO info{};
  if (page == 0 || !GetCPInfo(page, &info)) return std::nullopt;
  std::array<char32_t, 128> high{};
  if (info.MaxCharSize > 1) {
    // Characters of several bytes: no byte from 128 up is one on its own.
    high.fill(kReplacement);
    return high;
  }
  for (int b = 0x80; b <= 0xff; ++b) {
    const char byte = static_cast<char>(b);
    wchar_t wide[2] = {};
    // A byte the page leaves undefined stands for no character.
    const int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, &byte, 1, wide, 2);
    if (n == 1 && !(wide[0] >= 0xD800 && wide[0] <= 0xDFFF)) high[b & 0x7f] = wide[0];
  }
  return high;
}

// The host has no locales by such names.
std::optional<std::string> installed_codeset(const char*) {
  return std::nullopt;
}

}  // namespace vantrel::platform
