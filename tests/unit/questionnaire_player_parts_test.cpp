// The player's pure parts: the answers file's names and the DefineOutput
// rule, the PostInfo line. (DisplayFile's screen: ansi_screen_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questionnaire/answers_file.h"
#include "questionnaire/player.h"

namespace vantrel::questionnaire {
namespace {

// Only a dot in the last path component starts an extension: dir.d/SCRIPT has none, so .ASW is
// added, while a.b.q-a loses just its last part and becomes a.b.ASW.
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

// Separators of both kinds, a colon and control characters are refused, as are the empty name and
// the two dot entries. Leading dots alone do no harm: "..x" is an ordinary name.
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

// Day 9, hour 7, minute 3 and year 2007 each need a leading zero, so missing padding shows up in
// every month.
TEST(PostInfo, EnglishMonthsTwoDigitFields) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (int m = 1; m <= 12; ++m)
    EXPECT_EQ(
        post_info_line("Ann", ClockTime{2007, m, 9, 7, 3}),
        std::string("*** Ann completed questionnaire at 07:03 on 09-") + months[m - 1] + "-07 ***");
}

}  // namespace
}  // namespace vantrel::questionnaire
