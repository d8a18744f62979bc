/*
 * Answers questions about the language from one constant table, kCommands, whose rows lie in the
 * order of Word. Lookups that start from a Word index the table directly, while a lookup by name
 * walks it. Numeric parameters are read with read_number and tested against the header's ranges.
 * What is handed out points into the table or is a fresh value, so nothing here keeps state
 * between calls.
 */
#include "script/commands.h"

#include <limits>

#include "console/letter_case.h"

namespace vantrel::script {
namespace {

using console::same_without_case;
using console::upper;

constexpr LineForm word_only(std::string_view written) {
  return {written, Layout::kWordOnly, {}, 0};
}

constexpr LineForm one(std::string_view written, Question question) {
  return {written, Layout::kOne, {{question}}, 1};
}

// The spellings the builder writes ("EndIF", "Getchoice ", "IF ") are its
// own and differ from the documentation's; the BBS takes words without case.
constexpr CommandEntry kCommands[] = {
    {Word::kAsk, "Ask",
     LineForm{"Ask ",
              Layout::kPair,
              {{{"Parameter 1", Kind::kAskLength}, {"Parameter 2", Kind::kVariable}}},
              2}},
    {Word::kAssign, "Assign", std::nullopt},
    {Word::kCapitalise, "Capitalise", std::nullopt},
    {Word::kChangeColor, "ChangeColor",
     LineForm{"ChangeColor ",
              Layout::kPair,
              {{{"Foreground Color", Kind::kForeground}, {"Background Color", Kind::kBackground}}},
              2}},
    {Word::kClearScreen, "ClearScreen", word_only("ClearScreen")},
    {Word::kCommit, "Commit", std::nullopt},
    {Word::kDefineOutput, "DefineOutput", std::nullopt},
    {Word::kDisplay, "Display",
     LineForm{"Display ", Layout::kQuoted, {{{"Text to Display", Kind::kText}}}, 1}},
    {Word::kDisplayFile, "DisplayFile", one("DisplayFile ", {"Filename to Display", Kind::kText})},
    {Word::kEndIf, "EndIf", word_only("EndIF")},
    {Word::kExec, "Exec", std::nullopt},
    {Word::kGetChoice, "GetChoice", one("Getchoice ", {"Choices", Kind::kText})},
    {Word::kGoto, "Goto", std::nullopt},
    {Word::kIf, "If",
     LineForm{"IF ", Layout::kCondition, {{{"IF-->", Kind::kVariable}, {"", Kind::kText}}}, 2}},
    {Word::kListAnswer, "ListAnswer", one("ListAnswer ", {"Answer #", Kind::kVariable})},
    {Word::kMenuCmnd, "MenuCmnd", std::nullopt},
    {Word::kOutputAnswer, "OutputAnswer", one("OutputAnswer ", {"Answer #", Kind::kVariable})},
    {Word::kPostInfo, "PostInfo", word_only("PostInfo ")},
    {Word::kQuit, "Quit", word_only("Quit ")},
    {Word::kSetFlag, "SetFlag",
     LineForm{"SetFlag ",
              Layout::kFlag,
              {{{"Flag Letter", Kind::kFlagLetter},
                {"Flag Number", Kind::kFlagNumber},
                {"OFF/ON", Kind::kFlagState}}},
              3}},
    {Word::kSetSecurity, "SetSecurity",
     one("SetSecurity ", {"Set to what Level", Kind::kSecurityLevel})},
    {Word::kWaitEnter, "WaitEnter", std::nullopt},
};

// The lookups below use a Word as an index, so row i must hold word i: kAsk is 0, kWaitEnter 21.
// The last test ties kEmpty, 22, to the table's size, so a command word added to the enum without
// a row stops the build.
constexpr bool in_word_order() {
  for (std::size_t i = 0; i < std::size(kCommands); ++i)
    if (static_cast<std::size_t>(kCommands[i].word) != i) return false;
  return static_cast<std::size_t>(Word::kEmpty) == std::size(kCommands);
}
static_assert(in_word_order(), "the table lists every command word once, in the order of Word");

// A number too large for 32 bits arrives here as 4294967295, above every range in the header, so
// it fails rather than wrapping into one.
bool number_in(std::string_view text, Range range) {
  const std::optional<std::uint32_t> n = read_number(text);
  return n && range.holds(*n);
}

}  // namespace

// kEmpty and the kinds after it lie past the table's end and so get the empty name.
std::string_view word_name(Word word) {
  const auto i = static_cast<std::size_t>(word);
  return i < std::size(kCommands) ? kCommands[i].name : std::string_view();
}

Word find_word(std::string_view name) {
  for (const CommandEntry& command : kCommands)
    if (same_without_case(name, command.name)) return command.word;
  return Word::kUnknown;
}

std::optional<std::uint32_t> read_number(std::string_view text) {
  // Without this the loop would not run and an empty text would read as 0, a valid security level.
  if (text.empty()) return std::nullopt;
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint32_t>(c - '0');
    // The test comes before the multiplication, which would wrap. For digit 5 the bound is
    // 429496729, so 4294967295 still fits exactly; for digit 6 it is 429496728 and the value is
    // held at the largest, where further digits leave it.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

std::string Range::text(std::string_view between) const {
  return std::to_string(least) + std::string(between) + std::to_string(most);
}

std::optional<Flag> read_flag(std::string_view text) {
  if (text.size() != 2) return std::nullopt;
  const char set = upper(text[0]);
  if (set < kFirstFlagSet || set > kLastFlagSet) return std::nullopt;
  if (text[1] < '0' || text[1] > '9') return std::nullopt;
  const auto number = static_cast<std::uint32_t>(text[1] - '0');
  // The digits 0 and 9 pass the test above and are refused here; "d8" goes on to give set 3,
  // number 8.
  if (!kFlagNumbers.holds(number)) return std::nullopt;
  return Flag{static_cast<std::size_t>(set - kFirstFlagSet), number};
}

std::string flags_text(std::string_view between) {
  return kFirstFlagSet + std::to_string(kFlagNumbers.least) + std::string(between) + kLastFlagSet +
         std::to_string(kFlagNumbers.most);
}

bool holds(Kind kind, std::string_view text) {
  switch (kind) {
    case Kind::kVariable:
      return number_in(text, kVariables);
    case Kind::kAskLength:
      return number_in(text, kAskLengths);
    case Kind::kSecurityLevel:
      return number_in(text, kSecurityLevels);
    case Kind::kForeground:
      return number_in(text, kForegrounds);
    case Kind::kBackground:
      return number_in(text, kBackgrounds);
    case Kind::kFlagLetter:
      return text.size() == 1 && upper(text[0]) >= kFirstFlagSet && upper(text[0]) <= kLastFlagSet;
    case Kind::kFlagNumber:
      // The length test refuses "01", which read_number would take as 1.
      return text.size() == 1 && number_in(text, kFlagNumbers);
    case Kind::kFlagState:
      return text == "ON" || text == "OFF";
    case Kind::kText:
      return true;
  }
  return false;
}

std::span<const CommandEntry> commands() {
  return kCommands;
}

const LineForm* line_form(Word word) {
  const auto i = static_cast<std::size_t>(word);
  // The size test must come first, as it guards the index; the pointer handed out leads into the
  // constant table and stays valid for the whole run.
  if (i >= std::size(kCommands) || !kCommands[i].form) return nullptr;
  return &*kCommands[i].form;
}

}  // namespace vantrel::script
