/*
 * Checks the script language's tables and small parsers against each other and against written-out
 * cases. The tests on names and line forms walk the list that commands() returns, so an entry
 * added there is covered without a new case, though the number of forms is fixed. The tests on
 * kinds of value and on flags go through local tables of accepted and refused text. No state
 * passes from one test to the next.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "script/commands.h"

namespace vantrel::script {
namespace {

TEST(Words, EachNameFindsItsWordInAnyCase) {
  for (const CommandEntry& command : commands()) {
    SCOPED_TRACE(command.name);
    EXPECT_EQ(word_name(command.word), command.name);
    EXPECT_EQ(find_word(command.name), command.word);
    std::string shouted(command.name);
    // Plain arithmetic on a to z keeps the locale out of it: 'k' becomes 'K', and other characters
    // stay as they are.
    for (char& c : shouted) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    EXPECT_EQ(find_word(shouted), command.word);
  }
}

TEST(Words, KindsOfLineAreNoCommandWords) {
  for (Word kind : {Word::kEmpty, Word::kComment, Word::kLabel, Word::kUnknown}) {
    EXPECT_EQ(word_name(kind), "");
    EXPECT_EQ(line_form(kind), nullptr);
  }
  // The lookup takes the whole text or nothing. Display with a quote stuck to its end is unknown,
  // not the command Display.
  for (const char* name : {"", "Ask2", "As", "ChangeColour", "MenuCmd", "Display\""})
    EXPECT_EQ(find_word(name), Word::kUnknown) << name;
}

// The builder spells three words its own way; each must still be read as
// the command it writes.
TEST(LineForms, TheWrittenWordIsTheCommandsOwn) {
  int forms = 0;
  for (const CommandEntry& command : commands()) {
    if (!command.form) continue;
    ++forms;
    const std::string_view written = command.form->written;
    SCOPED_TRACE(written);
    // Where the written text has no blank, find gives npos and substr takes all of it.
    const std::string_view word = written.substr(0, written.find(' '));
    EXPECT_EQ(find_word(word), command.word);
    // A word with answers behind it stands a blank apart from them.
    if (command.form->layout != Layout::kWordOnly) {
      EXPECT_EQ(written.back(), ' ');
    }
    EXPECT_EQ(command.form->asked().size(), command.form->question_count);
    // Addresses are compared here, so line_form must hand out the form held in the table and not a
    // copy.
    EXPECT_EQ(line_form(command.word), &*command.form);
  }
  // Entries without a form were skipped above. Giving a form to one more command, or taking one
  // away, has to be matched here.
  EXPECT_EQ(forms, 14) << "the options menu offers fourteen forms";
}

TEST(Kinds, EachHoldsItsOwnValuesAndNoOther) {
  struct Case {
    Kind kind;
    const char* text;
    bool held;
  };
  // Numbers are tried at the top of their range and one past it, such as 20 and 21. A leading zero
  // passes for a variable, 07, but not for a flag number, 01. The long run of nines must be
  // refused, not wrapped into the range.
  const Case cases[] = {
      {Kind::kVariable, "1", true},
      {Kind::kVariable, "20", true},
      {Kind::kVariable, "07", true},
      {Kind::kVariable, "0", false},
      {Kind::kVariable, "21", false},
      {Kind::kVariable, "", false},
      {Kind::kVariable, " 1", false},
      {Kind::kVariable, "1 ", false},
      {Kind::kVariable, "-1", false},
      {Kind::kVariable, "99999999999999999999", false},
      {Kind::kAskLength, "1", true},
      {Kind::kAskLength, "255", true},
      {Kind::kAskLength, "0", false},
      {Kind::kAskLength, "256", false},
      {Kind::kSecurityLevel, "0", true},
      {Kind::kSecurityLevel, "64000", true},
      {Kind::kSecurityLevel, "64001", false},
      {Kind::kSecurityLevel, "ten", false},
      {Kind::kForeground, "0", true},
      {Kind::kForeground, "15", true},
      {Kind::kForeground, "16", false},
      {Kind::kBackground, "7", true},
      {Kind::kBackground, "8", false},
      {Kind::kFlagLetter, "A", true},
      {Kind::kFlagLetter, "D", true},
      {Kind::kFlagLetter, "d", true},
      {Kind::kFlagLetter, "E", false},
      {Kind::kFlagLetter, "@", false},
      {Kind::kFlagLetter, "", false},
      {Kind::kFlagLetter, "AB", false},
      {Kind::kFlagNumber, "1", true},
      {Kind::kFlagNumber, "8", true},
      {Kind::kFlagNumber, "0", false},
      {Kind::kFlagNumber, "9", false},
      {Kind::kFlagNumber, "01", false},
      {Kind::kFlagState, "ON", true},
      {Kind::kFlagState, "OFF", true},
      {Kind::kFlagState, "on", false},
      {Kind::kFlagState, "", false},
      {Kind::kText, "", true},
      {Kind::kText, "any \"text\", at all", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(holds(c.kind, c.text), c.held)
        << "kind " << static_cast<int>(c.kind) << " '" << c.text << "'";
}

TEST(Flags, ALetterAToDInEitherCaseAndADigit1To8) {
  struct Case {
    const char* text;
    std::optional<std::size_t> set;
    std::uint32_t number;
  };
  // The set counts from 0 and the number is kept as written, so B5 gives set 1 and number 5. An
  // empty set marks text to be refused, and its number is not compared.
  const Case cases[] = {
      {"A1", 0, 1},  {"B5", 1, 5},  {"D8", 3, 8},  {"c3", 2, 3},   {"E1", {}, 0},
      {"A0", {}, 0}, {"A9", {}, 0}, {"A", {}, 0},  {"A10", {}, 0}, {"", {}, 0},
      {"1A", {}, 0}, {"@1", {}, 0}, {"A:", {}, 0}, {" A1", {}, 0},
  };
  for (const Case& c : cases) {
    const std::optional<Flag> flag = read_flag(c.text);
    // A mismatch has to end the test here, or *c.set below could read an empty optional.
    ASSERT_EQ(flag.has_value(), c.set.has_value()) << c.text;
    if (!flag) continue;
    EXPECT_EQ(flag->set, *c.set) << c.text;
    EXPECT_EQ(flag->number, c.number) << c.text;
  }
}

TEST(Ranges, StatedAsTheMessagesStateThem) {
  EXPECT_EQ(kVariables.text(" to "), "1 to 20");
  EXPECT_EQ(kSecurityLevels.text("-"), "0-64000");
  EXPECT_EQ(flags_text(" to "), "A1 to D8");
  EXPECT_EQ(flags_text("-"), "A1-D8");
}

}  // namespace
}  // namespace vantrel::script
