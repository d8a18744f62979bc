/*
 * Turns one typed line into an editor command or an error, without touching any state. The line is
 * split into at most three words, the first is looked up in a table that gives how many numbers
 * its command takes, and the rest are read as numbers. Form is judged before range, so a line
 * outside the script is reported only for a well-formed command.
 */
#include "builder/edit_command.h"

#include <array>
#include <optional>

#include "script/commands.h"

namespace vantrel::builder {
namespace {

using Kind = EditCommandError::Kind;

struct Letter {
  char letter;  // in upper case
  EditAction action;
  std::size_t least_numbers;
  std::size_t most_numbers;
  bool appends;  // its line may be one past the last
};

constexpr Letter kLetters[] = {
    {'E', EditAction::kEdit, 1, 1, false},   {'I', EditAction::kInsert, 1, 1, true},
    {'D', EditAction::kDelete, 1, 1, false}, {'M', EditAction::kMove, 2, 2, false},
    {'U', EditAction::kUndo, 0, 0, false},   {'R', EditAction::kRedo, 0, 0, false},
    {'L', EditAction::kList, 0, 1, false},   {'C', EditAction::kCheck, 0, 0, false},
    {'Q', EditAction::kQuit, 0, 0, false},
};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The line's first words; more than the longest command has are counted
// as one more, which no command takes.
constexpr std::size_t kMostWords = 3;
struct Words {
  std::array<std::string_view, kMostWords> word{};
  std::size_t count = 0;
};

Words split_words(std::string_view typed) {
  Words words;
  std::size_t i = 0;
  while (i < typed.size()) {
    while (i < typed.size() && is_blank(typed[i])) ++i;
    if (i == typed.size()) break;
    const std::size_t start = i;
    while (i < typed.size() && !is_blank(typed[i])) ++i;
    if (words.count == kMostWords) {
      // The count becomes 4 while the array holds 3 words, so it must be checked before it serves
      // as an index; for "M 1 2 3" the caller gets 3 numbers, over the 2 that M takes.
      ++words.count;
      break;
    }
    words.word[words.count++] = typed.substr(start, i - start);
  }
  return words;
}

const Letter* find_letter(std::string_view word) {
  if (word.size() != 1) return nullptr;
  for (const Letter& letter : kLetters)
    if (letter.letter == upper(word[0])) return &letter;
  return nullptr;
}

}  // namespace

EditCommandResult read_edit_command(std::string_view typed, std::size_t lines) {
  constexpr EditCommandError kNotACommand{Kind::kNotACommand, 0};
  const Words words = split_words(typed);
  if (words.count == 0) return kNotACommand;
  const Letter* letter = find_letter(words.word[0]);
  // The empty case has returned by now, or this subtraction would wrap round.
  const std::size_t numbers = words.count - 1;
  if (!letter || numbers < letter->least_numbers || numbers > letter->most_numbers)
    return kNotACommand;
  std::array<std::size_t, 2> given{};
  for (std::size_t i = 0; i < numbers; ++i) {
    const std::optional<std::uint32_t> n = script::read_number(words.word[i + 1]);
    if (!n) return kNotACommand;
    given[i] = *n;
  }
  const std::size_t last = letter->appends ? lines + 1 : lines;
  for (std::size_t i = 0; i < numbers; ++i)
    if (given[i] < 1 || given[i] > last) return EditCommandError{Kind::kLineOutside, given[i]};
  return EditCommand{letter->action, given[0], given[1]};
}

}  // namespace vantrel::builder
