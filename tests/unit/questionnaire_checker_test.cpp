/*
 * Feeds short scripts to check_script and compares the line number and severity of what it
 * reports. Most tests are tables handed to expect_cases, which runs each script through found and
 * compares the whole list, so the number and the order of the diagnostics count as much as their
 * content. An empty list means the script must pass without a remark. Message texts matter just in
 * the two tests about messages, and the last test checks a script put together by the script
 * builder's own functions.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "questionnaire/checker.h"
#include "script/line_forms.h"

namespace vantrel::questionnaire {
namespace {

using Found = std::pair<std::size_t, Severity>;

// Lines count from 1, so E(1) is an error on the script's first line.
Found E(std::size_t line) {
  return {line, Severity::kError};
}
Found W(std::size_t line) {
  return {line, Severity::kWarning};
}

// Keeps the checker's order and its duplicates: two errors on one line come out as two equal
// entries, which is why a table can ask for {E(1), E(1)}.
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
  // Borrowed, not copied. The line length test passes c_str() of temporary strings, which live
  // until its expect_cases call ends, so a Case must not be kept beyond that call.
  const char* script;
  std::vector<Found> expected;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const std::vector<Found> got = found(c.script);
    // EXPECT rather than ASSERT, so one failing script does not hide the results of those after
    // it.
    EXPECT_EQ(got, c.expected) << "got " << described(got);
  }
}

// The two numbers are judged separately, so "Ask 0 21" gives two errors, yet a bare "Ask" gives
// one. The twenty-digit variable must count as too large and not wrap round into the valid range.
// A surplus word is just a warning.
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

// Where a variable is valid, a line above sets it or the command sets it itself; otherwise the
// warning about unset variables would join the expected list.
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

// A bad variable is an error, while an odd comparison is a warning. The EndIF in each script, and
// the Ask where the variable is valid, keep the pairing and unset variable rules out of the
// result.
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

// Flag and state are checked independently, so a bare "SetFlag" gives an error for the flag and
// then a warning for the state. Lower case is milder than a wrong name: a1 warns where E1 is an
// error.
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

// Each colour above its limit gets a warning of its own, so "ChangeColor 16 8" has two. A missing
// or non-numeric colour gives a single error for the line, even when both are absent.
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

// The command word may be in any case, but its parameter must be in capitals.
TEST(Checker, CapitaliseTakesOnOrOff) {
  expect_cases({
      {"Capitalise ON", {}},
      {"CAPITALISE OFF", {}},
      {"Capitalise on", {W(1)}},
      {"Capitalise YES", {W(1)}},
      {"Capitalise", {W(1)}},
  });
}

// The text has to be one quoted parameter with nothing behind it. Inner quotes break this: a quote
// ends at the next one, so "say "hi"" falls apart into two parameters.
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

// Labels match whatever their case and may stand below the Goto, so a Goto can be judged only when
// every label is known. A second definition warns at the later line. The last script mixes three
// rules to show their findings merged in line order.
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

// Comments, empty lines and other labels between label and Goto do not break the loop, since
// nothing runs there; a Display does, and the checker then stays silent.
TEST(Checker, AGotoRightBelowItsLabelJumpsToItselfForEver) {
  expect_cases({
      {":top\nGoto TOP", {E(2)}},
      {":top\n; nothing to do\n\n:other\nGoto top", {E(5)}},
      {":top\nDisplay \"again\"\nGoto top", {}},
      // The BBS goes to a label's first line, which is further up.
      {":a\nDisplay \"x\"\n:A\nGoto a", {W(3)}},
  });
}

// The command word must stand bare: "Display" in quotes is unknown. The long script holds known
// commands whose parameters draw no remark here.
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
  // The semicolon counts towards the length, so this line has exactly kMaxLineLength characters
  // and one more x must bring the warning.
  const std::string longest = ";" + std::string(script::kMaxLineLength - 1, 'x');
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
  // ASSERT, because diagnostics[0] is read next and would be out of bounds on an empty list.
  ASSERT_EQ(result.diagnostics.size(), 1u);
  const std::string& text = result.diagnostics[0].text;
  // Without the cast a byte such as 0xb0 would be negative where char is signed, and would fail
  // the comparison although it is no control code.
  for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 32u) << text;
  // The printable rest of the escape sequence stays in the message.
  EXPECT_NE(text.find("[2J"), std::string::npos) << text;
}

// The limits a message states are the ones its rule checks: each text in full.
TEST(Checker, MessagesStateTheLimitsTheyCheck) {
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"ListAnswer", {"ListAnswer names no answer variable: give a number from 1 to 20"}},
      {"ListAnswer 21",
       {"ListAnswer's variable '21' is not a number from 1 to 20: RemoteAccess keeps answers in "
        "variables 1 to 20 (the limit of 1.10; that of 2.x is not known), use one of them"}},
      {"Ask 256 1",
       {"Ask's length '256' is not a number from 1 to 255, the longest answers RemoteAccess "
        "reads; give one"}},
      {"GetChoice YN",
       {"GetChoice has no answer variable: the BBS waits for one of the keys, but where it keeps "
        "the key is not known; add a variable from 1 to 20 after the keys (e.g. GetChoice YN 1)"}},
      {"SetFlag E1 ON",
       {"SetFlag's flag 'E1' is not one of A1 to D8 (four sets A to D of eight flags): write a "
        "letter A to D and a digit 1 to 8, e.g. SetFlag A1 ON"}},
      {"SetSecurity 64001",
       {"SetSecurity's level '64001' is not a number from 0 to 64000, RemoteAccess's security "
        "levels; give one"}},
      {"ChangeColor 16 8",
       {"ChangeColor's foreground 16 is above 15: the colours are taken to be the 16 of the text "
        "palette, and what the BBS shows for more is not known; use 0 to 15",
        "ChangeColor's background 8 is above 7: backgrounds are taken to be the 8 dark colours of "
        "the text palette, and what the BBS shows for more is not known; use 0 to 7"}},
      {";" + std::string(256, 'x'),
       {"the line is 257 characters long: a compatible BBS cuts lines at 255 and what "
        "RemoteAccess does is not known; shorten it"}},
  };
  for (const auto& [script, texts] : cases) {
    std::vector<std::string> found_texts;
    for (const Diagnostic& d : check_script(script).diagnostics) found_texts.push_back(d.text);
    EXPECT_EQ(found_texts, texts) << script;
  }
}

// A script the builder writes from well-chosen answers, every command form
// in it, as the builder writes it (CR LF line ends).
TEST(Checker, TheBuildersLinesCheckCleanButGetchoiceWithoutAVariable) {
  using script::command_line;
  using script::Word;
  std::vector<std::string> lines;
  for (const std::string& line : script::script_header()) lines.push_back(line);
  lines.push_back(script::starting_color_line("15", "1"));
  lines.push_back(command_line(Word::kClearScreen, {}));
  lines.push_back(command_line(Word::kDisplay, {"Welcome!"}, "|"));
  lines.push_back(command_line(Word::kChangeColor, {"14", "1"}));
  // Sets variable 1 before the If, ListAnswer and OutputAnswer below read it; without this line
  // they would each add a warning.
  lines.push_back(command_line(Word::kAsk, {"30", "1"}));
  lines.push_back(command_line(Word::kIf, {"1", "yes"}));
  lines.push_back(command_line(Word::kDisplay, {"Thank you"}));
  lines.push_back(command_line(Word::kEndIf, {}));
  lines.push_back(command_line(Word::kListAnswer, {"1"}));
  lines.push_back(command_line(Word::kOutputAnswer, {"1"}));
  // Taken before the push, so it is the 1-based number of the line about to be added.
  const std::size_t getchoice_line = lines.size() + 1;
  lines.push_back(command_line(Word::kGetChoice, {"YN"}));
  lines.push_back(command_line(Word::kPostInfo, {}));
  lines.push_back(command_line(Word::kSetFlag, {"A", "1", "ON"}));
  lines.push_back(command_line(Word::kSetFlag, {"D", "8", "OFF"}));
  lines.push_back(command_line(Word::kSetSecurity, {"10"}));
  lines.push_back(command_line(Word::kDisplayFile, {"NEWS"}));
  lines.push_back(command_line(Word::kQuit, {}));
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";

  const CheckResult result = check_script(bytes);
  // The line end after the last line must not count as the start of another one.
  EXPECT_EQ(result.lines, lines.size());
  EXPECT_EQ(found(bytes), std::vector<Found>{W(getchoice_line)}) << bytes;

  // Every command form of the builder is among them, and each is read as
  // the command it stands for.
  for (const script::CommandEntry& command : script::commands()) {
    // Entries without a form are not written by the builder, so no line is expected for them.
    if (!command.form) continue;
    const std::string_view prefix = script::command_prefix(command.word);
    bool present = false;
    // A matching beginning is not enough, as one command's name can begin another's (Display and
    // DisplayFile); the line must also be read back as the same word.
    for (const std::string& line : lines)
      present = present || (line.rfind(prefix, 0) == 0 && read_line(line, 1).word == command.word);
    EXPECT_TRUE(present) << prefix;
  }
}

}  // namespace
}  // namespace vantrel::questionnaire
