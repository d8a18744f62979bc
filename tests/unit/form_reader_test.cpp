/*
 * Holds command_line, which writes a script line from a form's answers, and read_form_line, which
 * takes such a line apart, to being inverses of each other. A table fixes line and outcome for
 * chosen answers, two tests cover the header lines and lines that must be refused, and a random
 * run looks for splits the table misses. The main measure is that a line that reads back is
 * written again character for character; the answers themselves may be divided differently where a
 * typed pipe ends a Display text.
 */
#include "script/form_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "script/line_forms.h"

namespace vantrel::script {
namespace {

using script::Word;
using Answers = std::vector<std::string>;

// One set of answers, the line they must produce and what reading that line must give. The last
// three members have defaults, so a plain round trip names only the first five.
struct FormCase {
  const char* name;
  Word command;
  Answers answers;
  std::string pipe;
  std::string line;  // what the form writes for them
  // What reads back: the same answers unless given, nothing for plain text.
  bool reads_back = true;
  // Overrides for an ambiguous line: the answer a| without a suffix and the answer a with the
  // suffix | both write Display "a|", and the reader takes the second view.
  std::optional<Answers> read_answers = std::nullopt;
  std::optional<std::string> read_pipe = std::nullopt;
};

// Both sides of the longest answer that reads back: 255 characters do, also with a pipe added
// after them, and 256 do not.
const std::string k255(255, 'a');
const std::string k256(256, 'a');

// Reading back judges the form of an answer, not its range. Variable 21, colour 16 and security
// 64001 all come back, while a word where a number belongs does not, nor does a digit where
// SetFlag needs its letter.
TEST(ReadFormLine, EveryFormsLineGivesItsAnswersBack) {
  const FormCase cases[] = {
      {"ask", Word::kAsk, {"30", "1"}, "", "Ask 30 1"},
      {"ask at its limits", Word::kAsk, {"255", "20"}, "", "Ask 255 20"},
      {"ask at its lower limits", Word::kAsk, {"1", "1"}, "", "Ask 1 1"},
      {"ask keeps leading zeros", Word::kAsk, {"030", "01"}, "", "Ask 030 01"},
      {"ask length 0, out of range", Word::kAsk, {"0", "1"}, "", "Ask 0 1"},
      {"ask length 256", Word::kAsk, {"256", "1"}, "", "Ask 256 1"},
      {"ask variable 21", Word::kAsk, {"30", "21"}, "", "Ask 30 21"},
      {"ask variable 0", Word::kAsk, {"30", "0"}, "", "Ask 30 0"},
      {"ask empty answers", Word::kAsk, {"", ""}, "", "Ask  ", false},
      {"ask words", Word::kAsk, {"a", "b"}, "", "Ask a b", false},
      {"ask a blank inside", Word::kAsk, {"3 0", "1"}, "", "Ask 3 0 1", false},
      {"change color", Word::kChangeColor, {"15", "7"}, "", "ChangeColor 15 7"},
      {"change color black", Word::kChangeColor, {"0", "0"}, "", "ChangeColor 0 0"},
      {"foreground 16", Word::kChangeColor, {"16", "0"}, "", "ChangeColor 16 0"},
      {"background 8", Word::kChangeColor, {"0", "8"}, "", "ChangeColor 0 8"},
      {"colour as a word", Word::kChangeColor, {"red", "1"}, "", "ChangeColor red 1", false},
      {"clear screen", Word::kClearScreen, {}, "", "ClearScreen"},
      {"display", Word::kDisplay, {"Hello"}, "", "Display \"Hello\""},
      {"display with pipe", Word::kDisplay, {"Hello"}, "|", "Display \"Hello|\""},
      {"display empty", Word::kDisplay, {""}, "", "Display \"\""},
      {"display only the pipe", Word::kDisplay, {""}, "|", "Display \"|\""},
      {"display quotes inside", Word::kDisplay, {"say \"hi\""}, "", "Display \"say \"hi\"\""},
      {"display one quote", Word::kDisplay, {"\""}, "", "Display \"\"\""},
      {"display commas and blanks", Word::kDisplay, {"  a, b ;c  "}, "", "Display \"  a, b ;c  \""},
      {"display a typed pipe reads as the suffix",
       Word::kDisplay,
       {"a|"},
       "",
       "Display \"a|\"",
       true,
       Answers{"a"},
       "|"},
      {"display a typed pipe and the suffix", Word::kDisplay, {"a|"}, "|", "Display \"a||\""},
      {"display 255 characters", Word::kDisplay, {k255}, "|", "Display \"" + k255 + "|\""},
      {"display 256 characters", Word::kDisplay, {k256}, "", "Display \"" + k256 + "\"", false},
      {"display a tab", Word::kDisplay, {"a\tb"}, "", "Display \"a\tb\"", false},
      {"display a control glyph", Word::kDisplay, {"\x01\x1a"}, "", "Display \"\x01\x1a\""},
      {"display an escape", Word::kDisplay, {"\x1b[2J"}, "", "Display \"\x1b[2J\"", false},
      {"display file", Word::kDisplayFile, {"NEWS"}, "", "DisplayFile NEWS"},
      {"display file empty", Word::kDisplayFile, {""}, "", "DisplayFile "},
      {"display file with blanks", Word::kDisplayFile, {"a b"}, "", "DisplayFile a b"},
      {"display file 256", Word::kDisplayFile, {k256}, "", "DisplayFile " + k256, false},
      {"end if", Word::kEndIf, {}, "", "EndIF"},
      {"getchoice", Word::kGetChoice, {"YN"}, "", "Getchoice YN"},
      {"getchoice empty", Word::kGetChoice, {""}, "", "Getchoice "},
      {"getchoice with a variable typed", Word::kGetChoice, {"YN 1"}, "", "Getchoice YN 1"},
      {"if", Word::kIf, {"1", "yes"}, "", "IF 1=\"yes\""},
      {"if empty value", Word::kIf, {"20", ""}, "", "IF 20=\"\""},
      {"if value with quotes", Word::kIf, {"1", "a\"b"}, "", "IF 1=\"a\"b\""},
      {"if value like the operator", Word::kIf, {"1", "=\""}, "", "IF 1=\"=\"\""},
      {"if value 255", Word::kIf, {"1", k255}, "", "IF 1=\"" + k255 + "\""},
      {"if a word for the variable", Word::kIf, {"X", "Y"}, "", "IF X=\"Y\"", false},
      {"if variable 21", Word::kIf, {"21", "a"}, "", "IF 21=\"a\""},
      {"if empty answers", Word::kIf, {"", ""}, "", "IF =\"\"", false},
      {"list answer", Word::kListAnswer, {"20"}, "", "ListAnswer 20"},
      {"list answer empty", Word::kListAnswer, {""}, "", "ListAnswer ", false},
      {"list answer 21", Word::kListAnswer, {"21"}, "", "ListAnswer 21"},
      {"output answer", Word::kOutputAnswer, {"7"}, "", "OutputAnswer 7"},
      {"output answer 0", Word::kOutputAnswer, {"0"}, "", "OutputAnswer 0"},
      {"post info", Word::kPostInfo, {}, "", "PostInfo "},
      {"quit", Word::kQuit, {}, "", "Quit "},
      {"set flag", Word::kSetFlag, {"A", "1", "ON"}, "", "SetFlag A1 ON"},
      {"set flag lower-case letter", Word::kSetFlag, {"d", "8", "OFF"}, "", "SetFlag d8 OFF"},
      {"set flag set E", Word::kSetFlag, {"E", "1", "ON"}, "", "SetFlag E1 ON"},
      {"set flag a digit for the set",
       Word::kSetFlag,
       {"1", "1", "ON"},
       "",
       "SetFlag 11 ON",
       false},
      {"set flag number 9", Word::kSetFlag, {"A", "9", "ON"}, "", "SetFlag A9 ON"},
      {"set flag a letter for the number",
       Word::kSetFlag,
       {"A", "x", "ON"},
       "",
       "SetFlag Ax ON",
       false},
      {"set flag state in lower case", Word::kSetFlag, {"A", "1", "on"}, "", "SetFlag A1 on"},
      {"set flag state of two words",
       Word::kSetFlag,
       {"A", "1", "O N"},
       "",
       "SetFlag A1 O N",
       false},
      {"set flag without letter", Word::kSetFlag, {"", "4", "OFF"}, "", "SetFlag 4 OFF", false},
      {"set flag without state", Word::kSetFlag, {"A", "1", ""}, "", "SetFlag A1 ", false},
      {"set flag two letters", Word::kSetFlag, {"AB", "1", "ON"}, "", "SetFlag AB1 ON", false},
      {"set security", Word::kSetSecurity, {"64000"}, "", "SetSecurity 64000"},
      {"set security 0", Word::kSetSecurity, {"0"}, "", "SetSecurity 0"},
      {"set security 64001", Word::kSetSecurity, {"64001"}, "", "SetSecurity 64001"},
      {"set security a word", Word::kSetSecurity, {"ten"}, "", "SetSecurity ten", false},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = command_line(c.command, c.answers, c.pipe);
    ASSERT_EQ(line, c.line);
    const std::optional<FormAnswers> read = read_form_line(line);
    ASSERT_EQ(read.has_value(), c.reads_back);
    if (!read) continue;
    EXPECT_EQ(read->command, c.command);
    EXPECT_EQ(read->answers, c.read_answers.value_or(c.answers));
    EXPECT_EQ(read->pipe_suffix, c.read_pipe.value_or(c.pipe));
    // Writing the result again must give the same line even where the answers were divided
    // differently: a with the suffix | gives Display "a|" just as a| alone did.
    EXPECT_EQ(command_line(read->command, read->answers, read->pipe_suffix), line);
  }
}

// The header's order is part of the check: clear the screen, then colours 10 and 0, then the
// credit text. Each ASSERT stands before the accesses that need a value in the optional.
TEST(ReadFormLine, TheHeaderAndTheStartingColoursAreFormLines) {
  const auto header = script_header();
  const std::optional<FormAnswers> clear = read_form_line(header[0]);
  ASSERT_TRUE(clear);
  EXPECT_EQ(clear->command, Word::kClearScreen);
  const std::optional<FormAnswers> colours = read_form_line(header[1]);
  ASSERT_TRUE(colours);
  EXPECT_EQ(colours->command, Word::kChangeColor);
  // The parentheses keep the comma inside the braces from splitting the macro's arguments; the
  // one-element list below needs none.
  EXPECT_EQ(colours->answers, (Answers{"10", "0"}));
  const std::optional<FormAnswers> credit = read_form_line(header[2]);
  ASSERT_TRUE(credit);
  EXPECT_EQ(credit->command, Word::kDisplay);
  EXPECT_EQ(credit->answers, Answers{std::string(kCreditText)});
  EXPECT_EQ(credit->pipe_suffix, "|");
  const std::optional<FormAnswers> start = read_form_line(starting_color_line("15", "1"));
  ASSERT_TRUE(start);
  EXPECT_EQ(start->command, Word::kChangeColor);
  EXPECT_EQ(start->answers, (Answers{"15", "1"}));
}

// Many of these are near misses, because reading is exact in letter case and in blanks. EndIF is
// what its form writes, so EndIf is refused. PostInfo and Quit are written with a blank after
// them, so the bare words are refused, while ClearScreen with a blank is refused because its form
// writes none.
TEST(ReadFormLine, LinesNoFormWritesArePlainText) {
  const char* const lines[] = {
      "",
      ":END",
      "; a comment",
      "Goto END",
      "Assign 1 text",
      "WaitEnter",
      "Capitalise ON",
      "Frobnicate 1",
      "Display \"unclosed",
      "Display unquoted",
      "Display \"a\" b",
      "Display \"",
      "Display",
      "Display ",
      "ask 30 1",
      " Ask 30 1",
      "Ask 30 1 ",
      "Ask 30  1",
      "Ask 30\t1",
      "Ask 30 1\r",
      "Ask 30",
      "ChangeColor 1",
      "ClearScreen ",
      "clearscreen",
      "EndIf",
      "EndIF ",
      "PostInfo",
      "Quit",
      "Quit now",
      "GetChoice YN",
      "If 1=\"x\"",
      "IF 1 = \"x\"",
      "IF 1=\"x",
      "IF 1=x",
      "IF 1=\"",
      "SetFlag A1ON",
      "SetFlag A1  ON",
      "SetFlag",
      "DisplayFile",
      "ListAnswer",
      "SetSecurity",
  };
  for (const char* line : lines) EXPECT_FALSE(read_form_line(line)) << '"' << line << '"';
}

// Answers of every form drawn from pieces that make the splits hard (blanks,
// quotes, "=", pipes, digits, bytes no key types): whatever reads back
// writes the same line, and a line of answers each form can be given always
// reads back, to the same answers.
TEST(ReadFormLine, RandomAnswersReadBackToTheSameLine) {
  // The piece made of = and a quote is the IF operator itself, so values that contain it test
  // where the reader splits a line such as IF 1="="".
  const std::vector<std::string> pieces = {
      "1", "20", "0", "7",   "15", "255", "64000", "A",  "d",    "E",    "8", "ON", "OFF",
      " ", "\"", "=", "=\"", "|",  "a",   "Yes",   "\t", "\x1a", "\x1b", ",", "",
  };
  // The fixed seed makes a failing round come up again on the next run, and SCOPED_TRACE below
  // names its line.
  std::mt19937 random(20260415);
  auto piece = [&] { return pieces[random() % pieces.size()]; };
  int read_back = 0;
  for (int round = 0; round < 20000; ++round) {
    const script::CommandEntry& entry = script::commands()[random() % script::commands().size()];
    // A command without a form has no answers to write; a round that draws one ends without a
    // check.
    if (!entry.form) continue;
    Answers answers;
    for (std::size_t i = 0; i < entry.form->question_count; ++i) {
      std::string answer;
      for (int n = static_cast<int>(random() % 3); n > 0; --n) answer += piece();
      answers.push_back(answer);
    }
    const std::string pipe = random() % 2 ? "|" : "";
    const std::string line = command_line(entry.word, answers, pipe);
    SCOPED_TRACE(line);
    // Stays true while each answer is one that its question accepts. holds judges by the
    // question's kind; tab and escape are ruled out separately, since the table above shows that
    // text with them does not read back. A form without questions leaves it true, so its bare
    // command has to read back.
    bool given = true;
    for (std::size_t i = 0; i < answers.size(); ++i) {
      const bool typed = answers[i].find_first_of("\t\x1b") == std::string::npos;
      given = given && typed && script::holds(entry.form->questions[i].kind, answers[i]);
    }
    const std::optional<FormAnswers> read = read_form_line(line);
    // Other answers may still read back, as when their blanks happen to fit the form, so for them
    // neither outcome is demanded.
    if (given) {
      ASSERT_TRUE(read);
    }
    if (!read) continue;
    ++read_back;
    EXPECT_EQ(command_line(read->command, read->answers, read->pipe_suffix), line);
    if (!given) continue;
    EXPECT_EQ(read->command, entry.word);
    // A drawn answer may itself end in a pipe, and the reader then counts that one as the suffix;
    // only text and suffix joined together are sure to match.
    if (entry.word == Word::kDisplay) {
      EXPECT_EQ(read->answers[0] + read->pipe_suffix, answers[0] + pipe);
    } else {
      EXPECT_EQ(read->answers, answers);
    }
  }
  // Guards against a run that checks almost nothing: lines that do not read back skip the
  // comparisons above.
  EXPECT_GT(read_back, 1000) << "too few answers made lines that read back";
}

}  // namespace
}  // namespace vantrel::script
