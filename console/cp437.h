// Code page 437: the byte set of every text Vantrel shows, reads and writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantrel::console {

// The Unicode character a byte is drawn as (bytes 0 and 255 as a blank).
char32_t cp437_to_unicode(std::uint8_t byte);

// The UTF-8 form of the glyph of a byte (1 to 3 bytes).
std::string_view cp437_utf8(std::uint8_t byte);

// The nearest ASCII character, for a terminal that cannot show Unicode.
char cp437_ascii(std::uint8_t byte);

// The byte for a typed Unicode character, or nothing if the code page lacks it.
// ASCII maps to itself: a terminal sends codes below 32 as control keys.
std::optional<std::uint8_t> cp437_from_unicode(char32_t c);

}  // namespace vantrel::console
