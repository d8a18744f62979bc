/*
 * Pins down how scan_answer turns one typed line into a single answer or refuses it. A quote that
 * is the first character after blanks makes the text up to the next quote the answer, commas
 * included. Otherwise the blanks at both ends are cut, and a comma refuses the line. The table
 * covers each rule with short lines, and a second test repeats the main ones at 255 characters.
 */
#include "console/answer_scan.h"

#include <gtest/gtest.h>

namespace vantrel::console {
namespace {

struct ScanCase {
  const char* name;
  std::string_view line;
  // An empty string is an accepted answer and differs from nullopt: two quotes give "", a lone
  // comma gives nullopt.
  std::optional<std::string> answer;  // nullopt: the line is refused
};

TEST(ScanAnswer, TakesOneAnswerOrRefusesTheLine) {
  // Left without a value on purpose, so it compares equal only to a refusal and not to an empty
  // answer.
  const std::optional<std::string> kRefused;
  const ScanCase cases[] = {
      {"empty line", "", ""},
      {"blanks only", "    ", ""},
      {"two quotes", "\"\"", ""},
      {"two quotes between blanks", "  \"\"  ", ""},
      {"plain word", "abc", "abc"},
      {"blanks around a word are removed", "  abc  ", "abc"},
      {"inner blanks stay", " a b  c ", "a b  c"},
      {"quoted text is taken as typed", "\"  abc  \"", "  abc  "},
      {"blanks before the opening quote are skipped", "   \"abc\"", "abc"},
      {"blanks after the closing quote are allowed", "\"abc\"   ", "abc"},
      {"text after the closing quote refuses", "\"abc\"x", kRefused},
      {"text after blanks after the closing quote refuses", "\"abc\"  x", kRefused},
      {"a second quoted answer refuses", "\"a\",\"b\"", kRefused},
      {"a third quote after the closing one refuses", "\"a\"\"", kRefused},
      {"missing closing quote runs to the end", "\"abc", "abc"},
      {"missing closing quote keeps trailing blanks", "\"abc  ", "abc  "},
      {"a lone quote", "\"", ""},
      {"comma refuses", "a,b", kRefused},
      {"comma inside quotes is text", "\"a,b\"", "a,b"},
      {"comma inside an unclosed quote is text", "\"a,b", "a,b"},
      {"only a comma refuses", ",", kRefused},
      {"trailing comma refuses", "abc,", kRefused},
      {"trailing comma with blanks refuses", "abc ,  ", kRefused},
      {"leading comma refuses", "  ,abc", kRefused},
      {"quote not first is ordinary", "x\"y", "x\"y"},
      {"quote not first does not protect a comma", "x\"a,b\"", kRefused},
      {"quote not first with a trailing quote", "ab\"", "ab\""},
      {"a quote after blanks is still first", "  \"a,b\"", "a,b"},
      // Only character 32 counts as a blank.
      {"control characters are not blanks",
       "\x01"
       "abc"
       "\x01",
       "\x01"
       "abc"
       "\x01"},
      {"character 255 is not a blank",
       "\xff"
       "abc"
       "\xff",
       "\xff"
       "abc"
       "\xff"},
      {"a tab is not a blank", "\tabc\t", "\tabc\t"},
      {"control characters inside quotes",
       "\"\x1a"
       "b\"",
       "\x1a"
       "b"},
  };
  for (const ScanCase& c : cases) {
    // Adds the row's name to a failure, as the compared values alone may hold unprintable bytes.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scan_answer(c.line), c.answer);
  }
}

TEST(ScanAnswer, FullLengthLinesScanWhole) {
  // All three lines are 255 characters long. In the last one the comma is character 255, so a scan
  // that stopped one short would accept the line.
  const std::string plain(255, 'q');
  EXPECT_EQ(scan_answer(plain), plain);
  const std::string quoted = "\"" + std::string(253, 'q') + "\"";
  EXPECT_EQ(scan_answer(quoted), std::string(253, 'q'));
  EXPECT_EQ(scan_answer(std::string(254, 'q') + ","), std::nullopt);
}

}  // namespace
}  // namespace vantrel::console
