// The editor's pure parts: where it looks for a script, and how it shows
// a script's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/edit_command.h"
#include "builder/editor.h"
#include "console/shown_text.h"

namespace vantrel {
namespace {

using Names = std::vector<std::string>;

// Only the part after the last slash or backslash is looked at for an extension and put in upper
// case, so the dot in "Dir.d/survey" does not count. A dot that opens the name does not count
// either. The upper-case form is left out where it would repeat the one before it.
TEST(ScriptNamesToTry, ANameWithoutExtensionIsTriedAsTheBuilderWritesIt) {
  const struct {
    const char* given;
    Names tried;
  } cases[] = {
      {"survey", {"survey", "survey.Q-A", "SURVEY.Q-A"}},
      {"SURVEY", {"SURVEY", "SURVEY.Q-A"}},
      {"Mixed1", {"Mixed1", "Mixed1.Q-A", "MIXED1.Q-A"}},
      {"dir/sub/survey", {"dir/sub/survey", "dir/sub/survey.Q-A", "dir/sub/SURVEY.Q-A"}},
      {"Dir.d/survey", {"Dir.d/survey", "Dir.d/survey.Q-A", "Dir.d/SURVEY.Q-A"}},
      {"..\\bbs\\survey", {"..\\bbs\\survey", "..\\bbs\\survey.Q-A", "..\\bbs\\SURVEY.Q-A"}},
      {".hidden", {".hidden", ".hidden.Q-A", ".HIDDEN.Q-A"}},
      {"survey.txt", {"survey.txt"}},
      {"survey.", {"survey."}},
      {"SURVEY.Q-A", {"SURVEY.Q-A"}},
      {"dir/", {"dir/"}},
  };
  for (const auto& c : cases) EXPECT_EQ(app::script_names_to_try(c.given), c.tried) << c.given;
}

// A tab fills up to the next multiple of 8 columns: six spaces after "ab", eight after "12345678".
// The literal with the 7 is split because the hex escape would otherwise take the "b" as one more
// digit.
TEST(ShownText, BytesThatWouldActOnTheScreenAreShownInCaretForm) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"Ask 30 1", "Ask 30 1"},
      {"\tAsk", "        Ask"},
      {"ab\tc", "ab      c"},
      {"12345678\tx", "12345678        x"},
      {"a\x07"
       "b",
       "a^Gb"},
      {"\x0b\x0c\r", "^K^L^M"},
      {"\x1c\x1d\x1e\x1f", "^\\^]^^^_"},
      {"\x01\x1a\x1b\xdb", "\x01\x1a\x1b\xdb"},  // glyphs show as themselves
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(console::shown_text(c.text), c.shown) << c.text;
}

TEST(NumberWidth, FitsTheLastNumberAndIsAtLeastThree) {
  EXPECT_EQ(builder::number_width(0), 3u);
  EXPECT_EQ(builder::number_width(999), 3u);
  EXPECT_EQ(builder::number_width(1000), 4u);
  EXPECT_EQ(builder::number_width(100000), 6u);
}

}  // namespace
}  // namespace vantrel
