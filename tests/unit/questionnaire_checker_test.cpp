#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "questionnaire/checker.h"
#include "script/line_forms.h"

namespace vantrel::questionnaire {
namespace {

using Found = std::pair<std::size_t, Severity>;

Found E(std::size_t line) {
  return {line, Severity::kError};
}
Found W(std::size_t line) {
  return {line, Severity::kWarning};
}

std::vector<Found> found(std::string_view script) {
  std::vector<Found> out;
  for (const Diagnostic& d : check_script(script).diagnostics) out.emplace_back(d.line, d.severity);
  return out;
}

std::string described(const std::vector<Found>& list) {
  std::string out;
  for (const auto& [line, severity] : list)
    out += (severity == Severity::kError ? "E" : "W") + std::to_string(line) + " ";
  return out;
}

struct Case {
  const char* script;
  std::vector<Found> expected;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::vector<Found> got = found(c.script);
    EXPECT_EQ(got, c.expected) << "got " << described(got);
  }
}

TEST(Checker, AskTakesALengthOf1To255AndAVariableOf1To20) {
  expect_cases({
      {"Ask 30 1", {}},
      {"Ask 255 20", {}},
      {"ask 1 01", {}},
      {"Ask 30", {E(1)}},
      {"Ask", {E(1)}},
      {"Ask 0 1", {E(1)}},
      {"Ask 256 1", {E(1)}},
      {"Ask x 1", {E(1)}},
      {"Ask 30 0", {E(1)}},
      {"Ask 30 21", {E(1)}},
      {"Ask 30 a", {E(1)}},
      {"Ask 30 99999999999999999999", {E(1)}},
      {"Ask 0 21", {E(1), E(1)}},
      {"Ask 30 1 YES", {W(1)}},
  });
}

TEST(Checker, VariablesOfTheOtherCommandsAre1To20) {
  expect_cases({
      {"Ask 5 1\nListAnswer 1", {}},
      {"ListAnswer 21", {E(1)}},
      {"ListAnswer", {E(1)}},
      {"ListAnswer x", {E(1)}},
      {"Ask 5 2\nOutputAnswer \"Age: \" 2", {}},
      {"Ask 5 2\nOutputAnswer 2", {}},
      {"OutputAnswer \"Age: \"", {E(1)}},
      {"OutputAnswer 0", {E(1)}},
      {"OutputAnswer Age: 2", {E(1)}},
      {"Assign 3 some text\nListAnswer 3", {}},
      {"Assign 21 x", {E(1)}},
      {"Assign", {E(1)}},
      {"GetChoice YN 4\nListAnswer 4", {}},
      {"GetChoice YN 21", {E(1)}},
      {"GetChoice YN x", {E(1)}},
  });
}

TEST(Checker, AVariableReadBeforeAnyLineSetsItIsAWarning) {
  expect_cases({
      {"ListAnswer 1", {W(1)}},
      {"OutputAnswer \"x\" 2", {W(1)}},
      {"IF 3=\"Y\"\nEndIF", {W(1)}},
      {"ListAnswer 1\nAsk 5 1\nListAnswer 1", {W(1)}},
      {"Ask 5 2\nListAnswer 1", {W(2)}},
      {"Ask 5 21\nListAnswer 21", {E(1), E(2)}},
      {"Getchoice YN\nListAnswer 1", {W(1), W(2)}},
  });
}

TEST(Checker, GetChoiceWithoutKeysVariableOrWithAThirdWordIsAWarning) {
  expect_cases({
      {"GetChoice YN 1", {}},
      {"Getchoice YN", {W(1)}},
      {"GetChoice", {W(1)}},
      {"GetChoice YN 1 NO", {W(1)}},
  });
}

TEST(Checker, IfAndEndIfPairUp) {
  expect_cases({
      {"Ask 3 1\nIF 1=\"Y\"\nEndIF", {}},
      {"Ask 3 1\nIf 1 = \"Y\"\nendif", {}},
      {"EndIF", {E(1)}},
      {"Ask 3 1\nIF 1=\"Y\"\nEndIF\nEndIF", {E(4)}},
      {"Ask 3 1\nIF 1=\"Y\"\nDisplay \"x\"", {E(2)}},
      {"Ask 3 1\nIF 1=\"Y\"\nIF 1=\"N\"\nEndIF\nEndIF", {W(3)}},
      {"Ask 3 1\nIF 1=\"Y\"\nIF 1=\"N\"", {E(2), W(3), E(3)}},
      {"Ask 3 1\nEndIF\nIF 1=\"Y\"", {E(2), E(3)}},
  });
}

TEST(Checker, IfNamesAVariableAndComparesWithAQuotedValue) {
  expect_cases({
      {"IF 21=\"Y\"\nEndIF", {E(1)}},
      {"IF x=\"Y\"\nEndIF", {E(1)}},
      {"IF =\"Y\"\nEndIF", {E(1)}},
      {"Ask 3 1\nIF 1<>\"Y\"\nEndIF", {W(2)}},
      {"Ask 3 1\nIF 1 IN \"YN\"\nEndIF", {W(2)}},
      {"Ask 3 1\nIF 1=Y\nEndIF", {W(2)}},
      {"Ask 3 1\nIF 1\nEndIF", {W(2)}},
      {"Ask 3 1\nIF 1=\nEndIF", {W(2)}},
  });
}

TEST(Checker, FlagsAreA1ToD8AndTheirStateOnOrOff) {
  expect_cases({
      {"SetFlag A1 ON", {}},
      {"SetFlag D8 OFF", {}},
      {"SetFlag E1 ON", {E(1)}},
      {"SetFlag A9 ON", {E(1)}},
      {"SetFlag A0 ON", {E(1)}},
      {"SetFlag A ON", {E(1)}},
      {"SetFlag 4 OFF", {E(1)}},
      {"SetFlag A1B2 ON", {E(1)}},
      {"SetFlag", {E(1), W(1)}},
      {"SetFlag a1 ON", {W(1)}},
      {"SetFlag A1 on", {W(1)}},
      {"SetFlag A1 TOGGLE", {W(1)}},
      {"SetFlag A1", {W(1)}},
  });
}

TEST(Checker, SecurityLevelsAre0To64000) {
  expect_cases({
      {"SetSecurity 0", {}},
      {"SetSecurity 64000", {}},
      {"SetSecurity 64001", {E(1)}},
      {"SetSecurity -1", {E(1)}},
      {"SetSecurity ten", {E(1)}},
      {"SetSecurity", {E(1)}},
  });
}

TEST(Checker, ColoursAreTwoNumbersWithinThePalette) {
  expect_cases({
      {"ChangeColor 15 7", {}},
      {"ChangeColor 0 0", {}},
      {"ChangeColor 16 0", {W(1)}},
      {"ChangeColor 0 8", {W(1)}},
      {"ChangeColor 16 8", {W(1), W(1)}},
      {"ChangeColor 15", {E(1)}},
      {"ChangeColor red 1", {E(1)}},
      {"ChangeColor", {E(1)}},
  });
}

TEST(Checker, CapitaliseTakesOnOrOff) {
  expect_cases({
      {"Capitalise ON", {}},
      {"CAPITALISE OFF", {}},
      {"Capitalise on", {W(1)}},
      {"Capitalise YES", {W(1)}},
      {"Capitalise", {W(1)}},
  });
}

TEST(Checker, DisplayTextIsAllInDoubleQuotes) {
  expect_cases({
      {"Display \"Hi|\"", {}},
      {"Display \"\"", {}},
      {"Display \"a, b; c: d|||\"", {}},
      {"Display Hi", {W(1)}},
      {"Display", {W(1)}},
      {"Display \"Hi", {W(1)}},
      {"Display \"Hi\" 1", {W(1)}},
      {"Display \"say \"hi\"\"", {W(1)}},
  });
}

TEST(Checker, GotoNeedsALabelSomeLineDefines) {
  expect_cases({
      {"Goto end\nClearScreen\n:END", {}},
      {":top\nClearScreen\nGoto TOP", {}},
      {"Goto nowhere", {E(1)}},
      {"Goto", {E(1)}},
      {":a\nClearScreen\nGoto a\n:A", {W(4)}},
      {":\nGoto", {W(1), E(2)}},
      {"Goto x\n:X\nClearScreen\nGoto X\nGoto y", {E(5)}},
      {"ListAnswer 1\nGoto x\nEndIF", {W(1), E(2), E(3)}},
  });
}

TEST(Checker, AGotoRightBelowItsLabelJumpsToItselfForEver) {
  expect_cases({
      {":top\nGoto TOP", {E(2)}},
      {":top\n; nothing to do\n\n:other\nGoto top", {E(5)}},
      {":top\nDisplay \"again\"\nGoto top", {}},
      // The BBS goes to a label's first line, which is further up.
      {":a\nDisplay \"x\"\n:A\nGoto a", {W(3)}},
  });
}

TEST(Checker, WordsTheBbsDoesNotKnowAreSkippedWithAWarning) {
  expect_cases({
      {"Frobnicate", {W(1)}},
      {"Else", {W(1)}},
      {"ChangeColour 1 1", {W(1)}},
      {"MenuCmd 1", {W(1)}},
      {"\"Display\" \"x\"", {W(1)}},
      {"ClearScreen\nCommit\nDefineOutput X.ASW\nDisplayFile NEWS\nExec prog /x\n"
       "MenuCmnd 12 NEWUSER\nPostInfo\nQuit\nWaitEnter",
       {}},
      {"; a comment\n\n   \n:label", {}},
  });
}

TEST(Checker, LongAndTabIndentedLinesAreWarnings) {
  const std::string longest = ";" + std::string(kMaxLineLength - 1, 'x');
  expect_cases({
      {longest.c_str(), {}},
      {(longest + "x").c_str(), {W(1)}},
      {("Display \"" + std::string(300, 'a') + "\"").c_str(), {W(1)}},
      {"\tClearScreen", {W(1)}},
      {"  ClearScreen", {}},
      {"\t", {}},
      {"ClearScreen\n \tAsk 1 1", {W(2)}},
  });
}

TEST(Checker, LinesAreCountedAcrossCrLfAndEmptyLines) {
  expect_cases({
      {"ClearScreen\r\n\r\nEndIF\r\n", {E(3)}},
      {"\n\n\nEndIF", {E(4)}},
  });
}

TEST(Checker, MessagesShowTheScriptsBytesWithoutControlCodes) {
  const CheckResult result = check_script("Frob\x1b[2J\x07nicate \xb0\n");
  ASSERT_EQ(result.diagnostics.size(), 1u);
  const std::string& text = result.diagnostics[0].text;
  for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 32u) << text;
  EXPECT_NE(text.find("[2J"), std::string::npos) << text;
}

// A script the builder writes from well-chosen answers, every command form
// in it, as the builder writes it (CR LF line ends).
TEST(Checker, TheBuildersLinesCheckCleanButGetchoiceWithoutAVariable) {
  using script::Command;
  using script::command_line;
  std::vector<std::string> lines;
  for (const std::string& line : script::script_header()) lines.push_back(line);
  lines.push_back(script::starting_color_line("15", "1"));
  lines.push_back(command_line(Command::kClearScreen, {}));
  lines.push_back(command_line(Command::kDisplay, {"Welcome!"}, "|"));
  lines.push_back(command_line(Command::kChangeColor, {"14", "1"}));
  lines.push_back(command_line(Command::kAsk, {"30", "1"}));
  lines.push_back(command_line(Command::kIF, {"1", "yes"}));
  lines.push_back(command_line(Command::kDisplay, {"Thank you"}));
  lines.push_back(command_line(Command::kEndIF, {}));
  lines.push_back(command_line(Command::kListAnswer, {"1"}));
  lines.push_back(command_line(Command::kOutputAnswer, {"1"}));
  const std::size_t getchoice_line = lines.size() + 1;
  lines.push_back(command_line(Command::kGetchoice, {"YN"}));
  lines.push_back(command_line(Command::kPostInfo, {}));
  lines.push_back(command_line(Command::kSetFlag, {"A", "1", "ON"}));
  lines.push_back(command_line(Command::kSetFlag, {"D", "8", "OFF"}));
  lines.push_back(command_line(Command::kSetSecurity, {"10"}));
  lines.push_back(command_line(Command::kDisplayFile, {"NEWS"}));
  lines.push_back(command_line(Command::kQuit, {}));
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";

  const CheckResult result = check_script(bytes);
  EXPECT_EQ(result.lines, lines.size());
  EXPECT_EQ(found(bytes), std::vector<Found>{W(getchoice_line)}) << bytes;

  // Every command form of the builder is among them, and each is read as
  // the command it stands for.
  const std::pair<Command, Word> forms[] = {
      {Command::kAsk, Word::kAsk},
      {Command::kChangeColor, Word::kChangeColor},
      {Command::kClearScreen, Word::kClearScreen},
      {Command::kDisplay, Word::kDisplay},
      {Command::kDisplayFile, Word::kDisplayFile},
      {Command::kEndIF, Word::kEndIf},
      {Command::kGetchoice, Word::kGetChoice},
      {Command::kIF, Word::kIf},
      {Command::kListAnswer, Word::kListAnswer},
      {Command::kOutputAnswer, Word::kOutputAnswer},
      {Command::kPostInfo, Word::kPostInfo},
      {Command::kQuit, Word::kQuit},
      {Command::kSetFlag, Word::kSetFlag},
      {Command::kSetSecurity, Word::kSetSecurity},
  };
  for (const auto& [form, word] : forms) {
    const std::string_view prefix = script::command_prefix(form);
    bool present = false;
    for (const std::string& line : lines)
      present = present || (line.rfind(prefix, 0) == 0 && read_line(line, 1).word == word);
    EXPECT_TRUE(present) << prefix;
  }
}

}  // namespace
}  // namespace vantrel::questionnaire
