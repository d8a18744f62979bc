// The player's pure parts: the answers file's names and the DefineOutput
// rule, the PostInfo line, and the text of DisplayFile with its colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questionnaire/ansi_text.h"
#include "questionnaire/answers_file.h"
#include "questionnaire/player.h"

namespace vantrel::questionnaire {
namespace {

TEST(AnswersFileNames, TheScriptsBaseNameWithAswInItsFolder) {
  struct Case {
    const char* script;
    const char* answers;
  };
  const Case cases[] = {
      {"NEWUSER.Q-A", "NEWUSER.ASW"},       {"bbs/sys/SIGNUP.Q-A", "bbs/sys/SIGNUP.ASW"},
      {"dir.d/SCRIPT", "dir.d/SCRIPT.ASW"}, {"a.b.q-a", "a.b.ASW"},
      {"/abs/x.q-a", "/abs/x.ASW"},
  };
  for (const Case& c : cases) EXPECT_EQ(default_answers_path(c.script), c.answers) << c.script;
}

TEST(AnswersFileNames, OnlyAPlainNameIsTaken) {
  struct Case {
    const char* name;
    bool plain;
  };
  const Case cases[] = {
      {"SIGNUP.ASW", true}, {"a", true},       {"..x", true},      {"", false},
      {".", false},         {"..", false},     {"../x", false},    {"sub/x", false},
      {"/etc/x", false},    {"sub\\x", false}, {"C:X.ASW", false}, {"x\ty", false},
      {"x\x7fy", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_plain_file_name(c.name), c.plain) << c.name;
}

TEST(PostInfo, EnglishMonthsTwoDigitFields) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m)
    EXPECT_EQ(
        post_info_line("Ann", ClockTime{2007, m, 9, 7, 3}),
        std::string("*** Ann completed questionnaire at 07:03 on 09-") + months[m - 1] + "-07 ***");
}

// The pieces written short: text as it stands, "/" a line break, "{fg,bg}" a colour.
std::string described(const std::vector<TextPiece>& pieces) {
  std::string out;
  for (const TextPiece& p : pieces) {
    switch (p.kind) {
      case TextPiece::Kind::kText:
        out += p.text;
        break;
      case TextPiece::Kind::kLineBreak:
        out += "/";
        break;
      case TextPiece::Kind::kColor:
        out += "{" + std::to_string(p.fg) + "," + std::to_string(p.bg) + "}";
        break;
    }
  }
  return out;
}

TEST(AnsiText, OnlyColourCodesBecomeColours) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string pieces;
  };
  const Case cases[] = {
      {"ANSI's red-first colours in the PC's blue-first palette", "\x1b[31ma\x1b[44mb",
       "{4,0}a{4,1}b"},
      {"bold brightens, 0 and an empty list reset", "\x1b[1;32mx\x1b[0my\x1b[33;1mz\x1b[mw",
       "{10,0}x{7,0}y{14,0}z{7,0}w"},
      {"22 ends bold, 39 and 49 are the defaults", "\x1b[1;36;45mA\x1b[22mB\x1b[39;49mC",
       "{11,5}A{3,5}B{7,0}C"},
      {"other control sequences are dropped whole", "a\x1b[2Jb\x1b[10;20Hc\x1b[?25ld\x1b[5Ce",
       "abcde"},
      {"a two-byte escape is dropped",
       "a\x1b"
       "7b\x1b"
       "c",
       "ab"},
      {"a sequence cut off by the end is dropped", "a\x1b[1;3", "a"},
      {"line ends: CR LF, LF and CR each one", "a\r\nb\nc\rd", "a/b/c/d"},
      {"control bytes other than the tab are dropped", "a\x07\x08\tb\x0c", "a\tb"},
      {"code page 437 glyphs stand", "\xc9\xcd\xbb", "\xc9\xcd\xbb"},
      {"the end-of-file mark ends the text", "shown\x1a\x1b[31mSAUCE", "shown"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(described(read_ansi_text(c.bytes, true)), c.pieces) << c.name;
  EXPECT_EQ(described(read_ansi_text("\x1b[1;31mred\x1b[0m\r\n", false)), "red/")
      << "no colours for a caller without ANSI";
}

}  // namespace
}  // namespace vantrel::questionnaire
