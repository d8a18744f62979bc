// The vocabulary of the questionnaire language in one place: the command
// words, the kinds of value a parameter stands for and the values each kind
// holds, and for the commands the builder offers, the line its form writes
// and the questions that ask for the line's pieces. The reader, the checker,
// the player and the line forms all read it, so that a limit is stated once.
//
// The limits are RemoteAccess 1.10's where it states them (variables 1-20,
// Ask lengths 1-255, security levels 0-64000, flags A1-D8) and the text
// palette's for colours (foreground 0-15, background 0-7), which is inferred.
// The builder writes its answers as typed; the limits say what the BBS takes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantrel::script {

// What a line is: one of the command words of the BBS's language, or
// something that is no command.
enum class Word : std::uint8_t {
  kAsk,
  kAssign,
  kCapitalise,
  kChangeColor,
  kClearScreen,
  kCommit,
  kDefineOutput,
  kDisplay,
  kDisplayFile,
  kEndIf,
  kExec,
  kGetChoice,
  kGoto,
  kIf,
  kListAnswer,
  kMenuCmnd,
  kOutputAnswer,
  kPostInfo,
  kQuit,
  kSetFlag,
  kSetSecurity,
  kWaitEnter,
  kEmpty,    // nothing but blanks
  kComment,  // starts with ";"
  kLabel,    // ":NAME"
  kUnknown,  // a word the BBS does not know; it skips the line
};

// The command word of `word` as the BBS's documentation spells it; empty for
// the kinds of line that are no command.
std::string_view word_name(Word word);

// The command word `name` is, matched without case; kUnknown for none.
Word find_word(std::string_view name);

// A whole number of decimal digits only, or nothing; values past the
// largest that fits are held at that largest.
std::optional<std::uint32_t> read_number(std::string_view text);

// The numbers a numeric parameter may be, both ends included.
struct Range {
  std::uint32_t least = 0;
  std::uint32_t most = 0;

  constexpr bool holds(std::uint32_t n) const { return n >= least && n <= most; }
  // "1 to 20" with between " to ", as a message states the range.
  std::string text(std::string_view between) const;
};

inline constexpr Range kVariables{1, 20};
inline constexpr Range kAskLengths{1, 255};
inline constexpr Range kSecurityLevels{0, 64000};
inline constexpr Range kForegrounds{0, 15};
inline constexpr Range kBackgrounds{0, 7};
// A flag is a set's letter and a number: A1 to D8.
inline constexpr char kFirstFlagSet = 'A';
inline constexpr char kLastFlagSet = 'D';
inline constexpr std::size_t kFlagSets = kLastFlagSet - kFirstFlagSet + 1;
inline constexpr Range kFlagNumbers{1, 8};
// The longest line a compatible BBS keeps whole.
inline constexpr std::size_t kMaxLineLength = 255;

struct Flag {
  std::size_t set = 0;       // 0 for A up to 3 for D
  std::uint32_t number = 0;  // 1 to 8
};

// The flag a parameter names ("A1", "d8": the letter in either case), or
// nothing when it names none.
std::optional<Flag> read_flag(std::string_view text);

// "A1 to D8" with between " to ".
std::string flags_text(std::string_view between);

// What a parameter stands for; each kind holds its own values (see holds).
enum class Kind : std::uint8_t {
  kVariable,       // an answer variable, kVariables
  kAskLength,      // the longest answer Ask reads, kAskLengths
  kSecurityLevel,  // kSecurityLevels
  kForeground,     // a text colour, kForegrounds
  kBackground,     // kBackgrounds
  kFlagLetter,     // a flag's set, one letter A to D in either case
  kFlagNumber,     // a flag's number within its set, one digit 1 to 8
  kFlagState,      // ON or OFF, in capitals
  kText,           // any text: a Display text, keys, a file name, a value
};

// Whether text is a value of the kind as a line holds it: for a number,
// digits only (leading zeros allowed) within its range. Letter case is
// taken as the checker takes it: a lower-case flag letter still names its
// flag (the checker only warns of it), a state in lower case is neither ON
// nor OFF.
bool holds(Kind kind, std::string_view text);

// How a builder's form lays out its answers behind the written word.
enum class Layout : std::uint8_t {
  kWordOnly,   // nothing behind it: "EndIF", "PostInfo "
  kOne,        // the answer: "ListAnswer 7"
  kPair,       // two answers a blank apart: "Ask 30 1"
  kQuoted,     // the text and the pipe suffix in double quotes: "Display \"Hi|\""
  kCondition,  // "IF 1=\"Y\"": the variable, "=", the value in double quotes
  kFlag,       // "SetFlag A1 ON": letter and number joined, a blank, the state
};

// One question of a form: what it asks and what the answer stands for.
struct Question {
  std::string_view prompt;
  Kind kind = Kind::kText;
};

// The line a builder's form writes, and its questions in the order asked.
// The Display form asks its pipe question besides: the suffix is no piece
// any question answers.
struct LineForm {
  std::string_view written;  // the command word as written, its blank included
  Layout layout = Layout::kWordOnly;
  std::array<Question, 3> questions{};
  std::size_t question_count = 0;

  std::span<const Question> asked() const { return {questions.data(), question_count}; }
};

// One row of the table.
struct CommandEntry {
  Word word = Word::kUnknown;
  std::string_view name;         // as the BBS's documentation spells it
  std::optional<LineForm> form;  // the builder's, for the commands it offers
};

// Every command word of the language, in the order of Word.
std::span<const CommandEntry> commands();

// The builder's form of a command, or null for one the builder does not
// offer (and for the kinds of line that are no command).
const LineForm* line_form(Word word);

}  // namespace vantrel::script
