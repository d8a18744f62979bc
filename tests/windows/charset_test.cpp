// The character sets of a locale's name, through the host's code pages.
#include "platform/charset.h"

#include <gtest/gtest.h>

#include "console/input_charset.h"

namespace vantrel::platform {
namespace {

// The names vary in case, separators and prefix, so the lookup has to accept the spellings locales
// use, such as iso_8859-1 beside ISO-8859-1.
TEST(WindowsCharset, NamedSetsGiveTheCharactersOfTheirHighBytes) {
  struct Case {
    const char* name;
    unsigned char byte;
    char32_t c;
  } cases[] = {
      {"ISO-8859-1", 0xE9, U'\u00e9'},   {"iso_8859-1", 0xA7, U'\u00a7'},
      {"ISO-8859-15", 0xA4, U'\u20ac'},  {"CP1252", 0x80, U'\u20ac'},
      {"windows-1252", 0x9C, U'\u0153'}, {"KOI8-R", 0xC1, U'\u0430'},
      {"CP437", 0xB0, U'\u2591'},        {"IBM850", 0x82, U'\u00e9'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto high = high_half_of(c.name);
    ASSERT_TRUE(high.has_value());
    // The table starts at byte 0x80, so the low seven bits are the index: 0xE9 is entry 0x69.
    EXPECT_EQ(static_cast<std::uint32_t>((*high)[c.byte & 0x7f]), static_cast<std::uint32_t>(c.c));
  }
}

// A known multi-byte set still gives a table, but with U+FFFD in each entry, since a lone high
// byte has no character of its own. An unknown or empty name gives no table.
TEST(WindowsCharset, SetsOfSeveralBytesAndUnknownNames) {
  const auto shift_jis = high_half_of("SHIFT_JIS");
  ASSERT_TRUE(shift_jis.has_value());
  for (char32_t c : *shift_jis) EXPECT_EQ(static_cast<std::uint32_t>(c), 0xFFFDu);
  EXPECT_FALSE(high_half_of("NO-SUCH-SET").has_value());
  EXPECT_FALSE(high_half_of("").has_value());
}

// An empty or null argument is passed over for the next one. The set ends before an "@" modifier,
// and a name without a dot gives "".
TEST(WindowsCharset, TheLocalesSetIsThePartAfterTheDot) {
  EXPECT_EQ(console::locale_codeset(nullptr, nullptr, "de_DE.ISO-8859-1"), "ISO-8859-1");
  EXPECT_EQ(console::locale_codeset("", "fr_FR.ISO-8859-15@euro", nullptr), "ISO-8859-15");
  EXPECT_EQ(console::locale_codeset(nullptr, nullptr, "C"), "");
  EXPECT_EQ(console::locale_codeset(nullptr, nullptr, nullptr), "");
}

}  // namespace
}  // namespace vantrel::platform
