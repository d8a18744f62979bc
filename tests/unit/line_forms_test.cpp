#include "script/line_forms.h"

#include <gtest/gtest.h>

namespace vantrel::script {
namespace {

struct LineCase {
  const char* name;
  Command command;
  std::vector<std::string> answers;
  std::string pipe;
  std::string expected;
};

TEST(CommandLine, EveryCommandComposesItsPiecesExactly) {
  const LineCase cases[] = {
      {"ask", Command::kAsk, {"20", "3"}, "", "Ask 20 3"},
      {"ask empty keeps both blanks", Command::kAsk, {"", ""}, "", "Ask  "},
      {"change color as typed", Command::kChangeColor, {"red", "99"}, "", "ChangeColor red 99"},
      {"clear screen", Command::kClearScreen, {}, "", "ClearScreen"},
      {"display with pipe", Command::kDisplay, {"Hello"}, "|", "Display \"Hello|\""},
      {"display keeps inner quotes",
       Command::kDisplay,
       {"say \"hi\""},
       "",
       "Display \"say \"hi\"\""},
      {"display file", Command::kDisplayFile, {"NEWS.ANS"}, "", "DisplayFile NEWS.ANS"},
      {"end if", Command::kEndIF, {}, "", "EndIF"},
      {"getchoice", Command::kGetchoice, {"YN"}, "", "Getchoice YN"},
      {"if", Command::kIF, {"X", "Y"}, "", "IF X=\"Y\""},
      {"if empty", Command::kIF, {"", ""}, "", "IF =\"\""},
      {"list answer empty keeps blank", Command::kListAnswer, {""}, "", "ListAnswer "},
      {"output answer", Command::kOutputAnswer, {"7"}, "", "OutputAnswer 7"},
      {"post info", Command::kPostInfo, {}, "", "PostInfo "},
      {"quit", Command::kQuit, {}, "", "Quit "},
      {"set flag joins letter and number",
       Command::kSetFlag,
       {"A", "1", "ON"},
       "",
       "SetFlag A1 ON"},
      {"set flag without letter", Command::kSetFlag, {"", "4", "OFF"}, "", "SetFlag 4 OFF"},
      {"set security", Command::kSetSecurity, {"10"}, "", "SetSecurity 10"},
  };
  for (const LineCase& c : cases)
    EXPECT_EQ(command_line(c.command, c.answers, c.pipe), c.expected) << c.name;
}

TEST(ScriptFormat, ExampleQuestionnaireLines) {
  const std::vector<std::string> lines = {
      starting_color_line("15", "1"),
      command_line(Command::kAsk, {"a", "b"}),
      command_line(Command::kDisplay, {"Hello"}, "|"),
      command_line(Command::kIF, {"X", "Y"}),
      command_line(Command::kSetFlag, {"A", "1", "ON"}),
      command_line(Command::kQuit, {}),
  };
  const std::vector<std::string> expected = {
      "ChangeColor 15 1", "Ask a b", "Display \"Hello|\"", "IF X=\"Y\"", "SetFlag A1 ON", "Quit "};
  EXPECT_EQ(lines, expected);
}

TEST(ScriptFormat, HeaderIsClearColourAndAPipedCreditLine) {
  const auto header = script_header();
  EXPECT_EQ(header[0], "ClearScreen");
  EXPECT_EQ(header[1], "ChangeColor 10 0");
  EXPECT_EQ(header[2], command_line(Command::kDisplay, {std::string(kCreditText)}, "|"));
  EXPECT_EQ(header[2].rfind("Display \"Vantrel Questionnaire Generator", 0), 0u);
  EXPECT_EQ(std::string_view(kCreditText).find('"'), std::string_view::npos);
}

}  // namespace
}  // namespace vantrel::script
