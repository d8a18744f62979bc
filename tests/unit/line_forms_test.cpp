/*
 * Holds script lines to their exact text, blank for blank. A table runs commands with their
 * answers through command_line; the later tests join such lines into a small script and check the
 * header lines. Whole strings are compared, so a lost trailing blank or a changed letter case
 * fails.
 */
#include "script/line_forms.h"

#include <gtest/gtest.h>

namespace vantrel::script {
namespace {

using script::Word;

// The answers stand in the order the command writes them. The pipe goes behind the answer of
// Display, inside the closing quote: Hello and | give "Hello|".
struct LineCase {
  const char* name;
  Word command;
  std::vector<std::string> answers;
  std::string pipe;
  std::string expected;
};

// Empty answers keep their separators: two of them leave Ask with two blanks. SetFlag writes its
// first two answers without a blank between, so A, 1, ON becomes A1 ON, and an empty letter leaves
// 4 OFF.
TEST(CommandLine, EveryCommandComposesItsPiecesExactly) {
  const LineCase cases[] = {
      {"ask", Word::kAsk, {"20", "3"}, "", "Ask 20 3"},
      {"ask empty keeps both blanks", Word::kAsk, {"", ""}, "", "Ask  "},
      {"change color as typed", Word::kChangeColor, {"red", "99"}, "", "ChangeColor red 99"},
      {"clear screen", Word::kClearScreen, {}, "", "ClearScreen"},
      {"display with pipe", Word::kDisplay, {"Hello"}, "|", "Display \"Hello|\""},
      {"display keeps inner quotes", Word::kDisplay, {"say \"hi\""}, "", "Display \"say \"hi\"\""},
      {"display file", Word::kDisplayFile, {"NEWS.ANS"}, "", "DisplayFile NEWS.ANS"},
      {"end if", Word::kEndIf, {}, "", "EndIF"},
      {"getchoice", Word::kGetChoice, {"YN"}, "", "Getchoice YN"},
      {"if", Word::kIf, {"X", "Y"}, "", "IF X=\"Y\""},
      {"if empty", Word::kIf, {"", ""}, "", "IF =\"\""},
      {"list answer empty keeps blank", Word::kListAnswer, {""}, "", "ListAnswer "},
      {"output answer", Word::kOutputAnswer, {"7"}, "", "OutputAnswer 7"},
      {"post info", Word::kPostInfo, {}, "", "PostInfo "},
      {"quit", Word::kQuit, {}, "", "Quit "},
      {"set flag joins letter and number", Word::kSetFlag, {"A", "1", "ON"}, "", "SetFlag A1 ON"},
      {"set flag without letter", Word::kSetFlag, {"", "4", "OFF"}, "", "SetFlag 4 OFF"},
      {"set security", Word::kSetSecurity, {"10"}, "", "SetSecurity 10"},
  };
  for (const LineCase& c : cases)
    EXPECT_EQ(command_line(c.command, c.answers, c.pipe), c.expected) << c.name;
}

TEST(ScriptFormat, ExampleQuestionnaireLines) {
  const std::vector<std::string> lines = {
      starting_color_line("15", "1"),
      command_line(Word::kAsk, {"a", "b"}),
      command_line(Word::kDisplay, {"Hello"}, "|"),
      command_line(Word::kIf, {"X", "Y"}),
      command_line(Word::kSetFlag, {"A", "1", "ON"}),
      command_line(Word::kQuit, {}),
  };
  const std::vector<std::string> expected = {
      "ChangeColor 15 1", "Ask a b", "Display \"Hello|\"", "IF X=\"Y\"", "SetFlag A1 ON", "Quit "};
  EXPECT_EQ(lines, expected);
}

TEST(ScriptFormat, HeaderIsClearColourAndAPipedCreditLine) {
  const auto header = script_header();
  EXPECT_EQ(header[0], "ClearScreen");
  EXPECT_EQ(header[1], "ChangeColor 10 0");
  EXPECT_EQ(header[2], command_line(Word::kDisplay, {std::string(kCreditText)}, "|"));
  EXPECT_EQ(header[2].rfind("Display \"Vantrel Questionnaire Generator", 0), 0u);
  // Display does not escape inner quotes, so one in the credit text would stand bare within the
  // quoted line.
  EXPECT_EQ(std::string_view(kCreditText).find('"'), std::string_view::npos);
}

}  // namespace
}  // namespace vantrel::script
