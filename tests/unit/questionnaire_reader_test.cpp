/*
 * Checks the reading of scripts from both ends: read_line takes one line apart into its command
 * word, parameters and rest, and Reader cuts a whole script into numbered lines and hands each out
 * in the same form. The number parser is tested by itself. Quotes and lengths are compared
 * exactly, since they show where one piece ends and the next begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "questionnaire/reader.h"

namespace vantrel::questionnaire {
namespace {

// Goes by the full count, so for a line with more parameters than are kept the surplus would
// appear as empty strings.
std::vector<std::string> parameters_of(const ScriptLine& c) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < c.parameter_count; ++i) out.emplace_back(c.parameter(i));
  return out;
}

TEST(ReadLine, WordsAndParametersAsTheBbsSplitsThem) {
  struct Case {
    std::string line;
    Word word;
    std::vector<std::string> parameters;
  };
  // An IF is split around its comparison even without blanks, and a missing variable leaves an
  // empty first parameter so that the operator stays second. Quotes remain part of a parameter,
  // and an unclosed one runs to the end of the line.
  const Case cases[] = {
      {"Ask 30 1", Word::kAsk, {"30", "1"}},
      {"  ask 30 1  ", Word::kAsk, {"30", "1"}},
      {"ASK\t30 \t 1", Word::kAsk, {"30", "1"}},
      {"IF 1=\"yes\"", Word::kIf, {"1", "=", "\"yes\""}},
      {"If 1 = \"yes\"", Word::kIf, {"1", "=", "\"yes\""}},
      {"if 12<>\"a b\"", Word::kIf, {"12", "<>", "\"a b\""}},
      {"IF 1 IN \"abc\"", Word::kIf, {"1", "IN", "\"abc\""}},
      {"IF =\"x\"", Word::kIf, {"", "=", "\"x\""}},
      {"IF 3", Word::kIf, {"3"}},
      {"IF", Word::kIf, {}},
      {"Display \"Hello, you|\"", Word::kDisplay, {"\"Hello, you|\""}},
      {"Display \"a\"b c", Word::kDisplay, {"\"a\"", "b", "c"}},
      {"Display \"say \"hi\"\"", Word::kDisplay, {"\"say \"", "hi\"\""}},
      {"Display \"open to the end", Word::kDisplay, {"\"open to the end"}},
      {"Display Hello there", Word::kDisplay, {"Hello", "there"}},
      {"OutputAnswer \"Name: \" 1", Word::kOutputAnswer, {"\"Name: \"", "1"}},
      {"PostInfo ", Word::kPostInfo, {}},
      {"Getchoice YN", Word::kGetChoice, {"YN"}},
      {"SetFlag A1 ON", Word::kSetFlag, {"A1", "ON"}},
      {"MenuCmnd 12 NEWUSER", Word::kMenuCmnd, {"12", "NEWUSER"}},
      {"Frobnicate 1", Word::kUnknown, {"1"}},
      {"ChangeColour 1 2", Word::kUnknown, {"1", "2"}},
      {"", Word::kEmpty, {}},
      {" \t ", Word::kEmpty, {}},
      {"; Ask 30 1", Word::kComment, {}},
      {":END", Word::kLabel, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ScriptLine command = read_line(c.line, 7);
    EXPECT_EQ(command.line, 7u);
    EXPECT_EQ(command.word, c.word);
    EXPECT_EQ(parameters_of(command), c.parameters);
    // The length covers the whole line, outer blanks included: 12 for "  ask 30 1  ".
    EXPECT_EQ(command.length, c.line.size());
  }
}

TEST(ReadLine, RestIsTheTextAfterTheWordOrTheLabelsName) {
  // Blanks at the end are dropped while those inside stay as written. A label's rest is just its
  // first word, so ":  top of it" gives "top".
  const std::pair<std::string, std::string> cases[] = {
      {"Exec prog.exe /a  /b ", "prog.exe /a  /b"},
      {"Assign 3 two words", "3 two words"},
      {":END", "END"},
      {":  top of it", "top"},
      {"ClearScreen", ""},
  };
  for (const auto& [line, rest] : cases) EXPECT_EQ(read_line(line, 1).rest, rest) << line;
}

TEST(ReadLine, ParametersPastTheKeptOnesAreCounted) {
  // Six parameters are counted but four are kept: the last kept index gives "4" and the next one
  // an empty string, not a fault.
  const ScriptLine command = read_line("MenuCmnd 1 2 3 4 5 6", 1);
  EXPECT_EQ(command.parameter_count, 6u);
  EXPECT_EQ(command.parameter(kMaxParameters - 1), "4");
  EXPECT_EQ(command.parameter(kMaxParameters), "");
}

TEST(ReadLine, OnlyATabAmongTheLeadingBlanksCountsAsTabIndented) {
  // Neither a tab behind the word nor one at the end of the line counts, and a label is treated
  // like a command.
  const std::pair<std::string, bool> cases[] = {
      {"\tAsk 1 1", true}, {" \tAsk 1 1", true}, {"  Ask 1 1", false},
      {"Ask\t1 1", false}, {"Ask 1 1\t", false}, {"\t:label", true},
  };
  for (const auto& [line, tab] : cases) EXPECT_EQ(read_line(line, 1).tab_indented, tab) << line;
}

TEST(Reader, LinesEndWithLfOrCrLfAndAreNumberedFromOne) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> names;  // the command word of each line
  };
  // A line end closes a line and does not open another, so "Quit\n" is one line. A CR without LF
  // is ordinary text, and the end-of-file mark forms a line of its own with an empty name, which
  // is counted.
  const Case cases[] = {
      {"empty file", "", {}},
      {"crlf", "Ask 1 1\r\nQuit\r\n", {"Ask", "Quit"}},
      {"lf", "Ask 1 1\nQuit\n", {"Ask", "Quit"}},
      {"no end on the last line", "Ask 1 1\r\nQuit", {"Ask", "Quit"}},
      {"mixed", "A\nB\r\nC", {"A", "B", "C"}},
      {"empty lines count", "\n\r\nQuit", {"", "", "Quit"}},
      {"lone CR stays in the line", "Quit\rAsk\n", {"Quit\rAsk"}},
      {"end-of-file mark", "Quit\r\n\x1a", {"Quit", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reader reader(c.bytes);
    std::vector<std::string> names;
    while (const std::optional<ScriptLine> command = reader.next()) {
      // names grows by one entry per line, so its size plus one is the number the next line must
      // carry.
      EXPECT_EQ(command->line, names.size() + 1);
      names.emplace_back(command->name);
    }
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(reader.lines_read(), c.names.size());
  }
}

TEST(Reader, CrBeforeLfIsNoPartOfTheLine) {
  Reader reader("Display \"x\"\r\n");
  const std::optional<ScriptLine> command = reader.next();
  ASSERT_TRUE(command);
  // Seven letters, a blank and three characters for the quoted x make 11; a CR left in would make
  // it 12.
  EXPECT_EQ(command->length, 11u);
  EXPECT_EQ(command->parameter(0), "\"x\"");
}

TEST(ReadNumber, DigitsOnlyAndHeldAtTheLargest) {
  // A number too large is held at the largest 32-bit value instead of wrapping, so a later range
  // check still sees it as too big. Empty text is no number rather than 0, and signs and blanks
  // are refused.
  const std::pair<std::string, std::optional<std::uint32_t>> cases[] = {
      {"0", 0u},
      {"20", 20u},
      {"007", 7u},
      {"", std::nullopt},
      {"1a", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"99999999999999999999", 4294967295u},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(read_number(text), value) << text;
}

}  // namespace
}  // namespace vantrel::questionnaire
