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

// The host's own name for the character set of the installed locale of that
// name, or nothing when the host has no such locale.
std::optional<std::string> installed_codeset(const char* locale);

}  // namespace vantrel::platform
