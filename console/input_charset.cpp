/*
 * Derives the keyboard's character set from the locale variables, to tell UTF-8 from the rest and
 * to name the set whose table is opened. Both locale functions share one choice of variable, so
 * they judge the same locale.
 */
#include "console/input_charset.h"

#include <initializer_list>
#include <string_view>

#include "platform/charset.h"

namespace vantrel::console {

std::optional<InputCharset> InputCharset::open(const std::string& name) {
  const std::optional<std::array<char32_t, 128>> high = platform::high_half_of(name);
  if (!high) return std::nullopt;
  InputCharset charset;
  charset.high_ = *high;
  return charset;
}

namespace {

// The locale the environment chooses: LC_ALL, else LC_CTYPE, else LANG.
const char* chosen_locale(const char* lc_all, const char* lc_ctype, const char* lang) {
  // An empty variable counts as unset: with LC_ALL="" the search goes on to LC_CTYPE.
  for (const char* value : {lc_all, lc_ctype, lang})
    if (value != nullptr && *value != '\0') return value;
  return nullptr;
}

}  // namespace

std::string locale_codeset(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* chosen = chosen_locale(lc_all, lc_ctype, lang);
  if (chosen == nullptr) return "";
  if (std::optional<std::string> installed = platform::installed_codeset(chosen)) return *installed;
  const std::string_view name(chosen);
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return "";
  // In "de_DE.ISO-8859-15@euro" the dot is at 5 and '@' at 17, so 11 characters are taken; without
  // '@' the count is huge and substr stops at the end.
  return std::string(name.substr(dot + 1, name.find('@', dot) - dot - 1));
}

bool locale_is_utf8(const char* lc_all, const char* lc_ctype, const char* lang) {
  const char* chosen = chosen_locale(lc_all, lc_ctype, lang);
  if (chosen == nullptr) return true;
  std::string_view name(chosen);
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return true;
  std::string charset;
  // "UTF-8" and "utf8" both reduce to "utf8"; a name ending at its dot gives false.
  for (char c : name.substr(dot + 1)) {
    if (c == '@') break;
    if (c == '-' || c == '_') continue;
    charset += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return charset == "utf8";
}

}  // namespace vantrel::console
