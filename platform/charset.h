// The character set a keyboard sends under a locale other than UTF-8.
#pragma once

#include <array>
#include <optional>
#include <string>

namespace vantrel::platform {

// What each byte from 128 up stands for in the named character set (0: no
// character; U+FFFD for every byte when the set has characters of several
// bytes), or nothing when the host does not know the set.
std::optional<std::array<char32_t, 128>> high_half_of(const std::string& charset);

// The name of the character set of the locale the environment chooses
// (LC_ALL, else LC_CTYPE, else LANG): the host's own name for it, or, when
// the locale is not installed, the part of its name after the dot (a
// terminal started under it still sends that set). Empty when none is
// chosen.
std::string locale_codeset(const char* lc_all, const char* lc_ctype, const char* lang);

}  // namespace vantrel::platform
