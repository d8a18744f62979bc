/*
 * Checks how the character set is deduced from three locale strings, and how code page 437 bytes
 * are reduced to plain ASCII. The locale tests run small tables through locale_is_utf8 and
 * locale_codeset, and the last test sends every byte value through cp437_ascii.
 */
#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/input_charset.h"

namespace vantrel::console {
namespace {

TEST(Charset, LocaleNamesUtf8UnlessItNamesAnotherCharacterSet) {
  struct Case {
    const char *lc_all, *lc_ctype, *lang;
    bool utf8;
  };
  // The first string that is neither null nor empty decides, in the order lc_all, lc_ctype, lang:
  // the row with an empty lc_all follows lc_ctype to ISO-8859-15 although lang names UTF-8. A name
  // without a codeset, such as "C", counts as UTF-8, and an "@" modifier changes nothing.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true},
      {nullptr, nullptr, "C", true},
      {nullptr, nullptr, "C.UTF-8", true},
      {nullptr, nullptr, "en_US.utf8", true},
      {nullptr, nullptr, "de_DE.ISO-8859-1", false},
      {nullptr, nullptr, "ru_RU.KOI8-R", false},
      {nullptr, nullptr, "sr_RS.UTF-8@latin", true},
      {"", "fr_FR.ISO-8859-15@euro", "en_US.UTF-8", false},
      {"en_GB.UTF-8", "fr_FR.ISO-8859-15", nullptr, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(locale_is_utf8(c.lc_all, c.lc_ctype, c.lang), c.utf8)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(Charset, LocaleCodesetIsTheCharacterSetItsNameGives) {
  // The same whether the locale is installed (nl_langinfo) or not (its name).
  struct Case {
    const char *lc_all, *lc_ctype, *lang;
    const char* codeset;
  };
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.ISO-8859-1", "ISO-8859-1"},
      {"", "ru_RU.KOI8-R", "en_US.UTF-8", "KOI8-R"},
      {"fr_FR.ISO-8859-15@euro", "ru_RU.KOI8-R", nullptr, "ISO-8859-15"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(locale_codeset(c.lc_all, c.lc_ctype, c.lang), c.codeset)
        << (c.lc_all ? c.lc_all : "-") << " " << (c.lc_ctype ? c.lc_ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

TEST(Charset, AsciiStandInsKeepLettersLinesAndBlocksReadable) {
  for (int b = 32; b < 127; ++b) EXPECT_EQ(cp437_ascii(static_cast<std::uint8_t>(b)), b);
  EXPECT_EQ(cp437_ascii(0x82), 'e');  // é
  EXPECT_EQ(cp437_ascii(0xC4), '-');  // ─
  EXPECT_EQ(cp437_ascii(0xBA), '|');  // ║
  EXPECT_EQ(cp437_ascii(0xD6), '+');  // ╓
  EXPECT_EQ(cp437_ascii(0xDB), '#');  // █
  EXPECT_EQ(cp437_ascii(0xB0), '#');  // ░
  EXPECT_EQ(cp437_ascii(0), ' ');
  EXPECT_EQ(cp437_ascii(255), ' ');
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) {
    const char c = cp437_ascii(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(c >= 32 && c < 127) << b;
  }
}

}  // namespace
}  // namespace vantrel::console
