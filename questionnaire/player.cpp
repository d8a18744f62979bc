#include "questionnaire/player.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "console/letter_case.h"
#include "console/reason_words.h"
#include "questionnaire/ansi_screen.h"
#include "questionnaire/dos_names.h"
#include "questionnaire/text_file.h"

namespace vantrel::questionnaire {
namespace {

using console::same_without_case;
using console::upper;

using script::kAskLengths;
using script::kBackgrounds;
using script::kForegrounds;
using script::kSecurityLevels;
using script::kVariables;

// A text file larger than this is shown only up to here.
constexpr std::size_t kMaxTextFile = 1 << 20;
constexpr std::uint8_t kEnter = 13;
constexpr int kNoteColor = 7;

// A parameter without its double quotes (the closing one may be missing).
std::string_view unquote(std::string_view text) {
  if (text.empty() || text.front() != '"') return text;
  text.remove_prefix(1);
  if (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return text;
}

std::string two_digits(int n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

std::string read_text_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  bytes.resize(kMaxTextFile);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

bool is_regular_file(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string post_info_line(std::string_view caller, const ClockTime& time) {
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int month = time.month >= 1 && time.month <= 12 ? time.month : 1;
  return "*** " + std::string(caller) + " completed questionnaire at " + two_digits(time.hour) +
         ":" + two_digits(time.minute) + " on " + two_digits(time.day) + "-" + kMonths[month - 1] +
         "-" + two_digits(time.year % 100) + " ***";
}

std::string CallerRecord::flags_text() const {
  std::string text;
  for (std::size_t set = 0; set < flags.size(); ++set) {
    if (set > 0) text += ' ';
    text += static_cast<char>(script::kFirstFlagSet + set);
    text += ": ";
    for (std::uint32_t n = 0; n < script::kFlagNumbers.most; ++n)
      text += (flags[set] >> n & 1) != 0 ? static_cast<char>('1' + n) : '-';
  }
  return text;
}

Player::Player(std::string_view script, const PlayOptions& options, CallerConsole& console,
               AnswersFile& answers)
    : script_(script), options_(options), console_(console), answers_(answers) {
  record_.security = options.security;
  Reader reader(script);
  for (;;) {
    const std::size_t start = reader.offset();
    const std::optional<ScriptLine> command = reader.next();
    if (!command) break;
    starts_.push_back(static_cast<std::uint32_t>(start));
    words_.push_back(command->word);
    if (command->word == Word::kLabel) labels_.add(command->rest, words_.size() - 1);
  }
}

ScriptLine Player::command_at(std::size_t index) const {
  Reader reader(script_);
  reader.seek(starts_[index], index);
  return *reader.next();
}

std::string_view Player::variable(std::uint32_t n) const {
  return kVariables.holds(n) ? std::string_view(variables_[n - 1]) : std::string_view();
}

ScriptEnd Player::run() {
  std::size_t index = 0;
  bool stopped = false;
  while (index < line_count() && !quit_) {
    const std::size_t line = index + 1;
    console_.begin_step(line);
    // Lines that do nothing are no steps: only a loop of commands is stopped.
    const Word word = words_[index];
    const bool does_nothing =
        word == Word::kEmpty || word == Word::kComment || word == Word::kLabel;
    if (!does_nothing && ++steps_without_key_ > kMaxStepsWithoutKey) {
      note("stopped at line " + std::to_string(line) + " after " +
           std::to_string(kMaxStepsWithoutKey) +
           " commands without a key to wait for: a caller would have hung up");
      stopped = true;
      break;
    }
    index = step(index);
  }
  show_record();
  if (stopped) return ScriptEnd::kStopped;
  return quit_ ? ScriptEnd::kQuit : ScriptEnd::kEndOfFile;
}

void Player::show_record() {
  // The script is over: what follows is the player's, in its own colours.
  fg_ = kNoteColor;
  bg_ = 0;
  note("end of the script; caller " + options_.caller + ", security " +
       std::to_string(record_.security));
  note("flags " + record_.flags_text());
  for (const AnswersFile::Written& file : answers_.written())
    note("answers file " + file.path + ": " + std::to_string(file.lines) +
         (file.lines == 1 ? " line added" : " lines added"));
}

void Player::show(std::string_view text) {
  // A script's control bytes (an escape sequence, a form feed) reach no
  // terminal: line breaks and tabs are all the text keeps.
  std::string shown;
  shown.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 32 || c == '\n' || c == '\t') shown += c;
  }
  if (shown.empty()) return;
  console_.show(shown);
  at_line_start_ = shown.back() == '\n';
}

void Player::note(std::string_view text) {
  if (!at_line_start_) show("\n");
  // The player's own words stand apart from the script's colours.
  if (options_.colors) console_.set_color(kNoteColor, 0);
  show("(" + std::string(text) + ")\n");
  if (options_.colors) console_.set_color(fg_, bg_);
}

std::uint32_t Player::variable_number(const ScriptLine& command, std::string_view text) {
  const std::optional<std::uint32_t> n = read_number(text);
  if (n && kVariables.holds(*n)) return *n;
  note("line " + std::to_string(command.line) + " skipped: variable '" + std::string(text) +
       "' is not a number in " + kVariables.text("-"));
  return 0;
}

std::size_t Player::skip_false_if(std::size_t index) const {
  std::size_t depth = 1;
  for (std::size_t i = index + 1; i < line_count(); ++i) {
    if (words_[i] == Word::kIf) ++depth;
    if (words_[i] == Word::kEndIf && --depth == 0) return i + 1;
  }
  return line_count();
}

void Player::write_answer(const ScriptLine& command, const std::string& line) {
  const int error = answers_.append_line(line);
  if (error != 0)
    note("line " + std::to_string(command.line) + ": the answer could not be written to " +
         answers_.path() + ": " + console::reason_words(error));
}

void Player::display_file(const ScriptLine& command) {
  const std::string name(unquote(command.parameter(0)));
  if (!is_plain_file_name(name)) {
    note("DisplayFile '" + name + "' refused: only a plain file name is shown");
    return;
  }
  // A caller with ANSI gets the .ANS file first, one without it the .ASC;
  // either is found whatever the case of its name.
  static constexpr const char* kWithColors[] = {".ANS", ".ASC"};
  static constexpr const char* kWithout[] = {".ASC", ".ANS"};
  const std::string folder = options_.text_folder.empty() ? "." : options_.text_folder;
  for (const char* extension : options_.colors ? kWithColors : kWithout) {
    const std::optional<std::string> found = find_without_case(folder, name + extension);
    if (!found) continue;
    const std::string path = folder + "/" + *found;
    if (!is_regular_file(path)) continue;
    const std::string bytes = read_text_file(path);
    const TextFileParts file = split_text_file(bytes);
    AnsiScreen drawing(console_.screen(), options_.colors);
    drawing.feed(file.shown);
    DrawnScreen drawn = drawing.drawn();
    // The file's record decides how the top bit of its colours shows.
    drawn.screen.bright_backgrounds = options_.colors && file.ice_colors;
    console_.put_screen(drawn);
    at_line_start_ = drawn.screen.col == 1;
    // The script's own colour again after the file's.
    if (options_.colors) console_.set_color(fg_, bg_);
    return;
  }
  note("no " + name + ".ANS or " + name + ".ASC in " + folder);
}

std::size_t Player::step(std::size_t index) {
  const ScriptLine command = command_at(index);
  const std::size_t next = index + 1;
  switch (command.word) {
    case Word::kAsk: {
      const std::optional<std::uint32_t> length = read_number(command.parameter(0));
      if (!length || !kAskLengths.holds(*length)) {
        note("line " + std::to_string(command.line) + " skipped: length '" +
             std::string(command.parameter(0)) + "' is not a number in " + kAskLengths.text("-"));
        return next;
      }
      const std::uint32_t n = variable_number(command, command.parameter(1));
      if (n == 0) return next;
      variables_[n - 1] = console_.ask(*length, capitalise_);
      steps_without_key_ = 0;
      at_line_start_ = true;
      return next;
    }
    case Word::kAssign: {
      const std::uint32_t n = variable_number(command, command.parameter(0));
      if (n == 0) return next;
      std::string_view text = command.rest.substr(command.parameter(0).size());
      while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
      variables_[n - 1] = std::string(text);
      return next;
    }
    case Word::kCapitalise:
      capitalise_ = same_without_case(command.parameter(0), "ON");
      return next;
    case Word::kChangeColor: {
      const std::optional<std::uint32_t> fg = read_number(command.parameter(0));
      const std::optional<std::uint32_t> bg = read_number(command.parameter(1));
      // Colours past the palette change nothing.
      if (!options_.colors || !fg || !bg || !kForegrounds.holds(*fg) || !kBackgrounds.holds(*bg))
        return next;
      fg_ = static_cast<int>(*fg);
      bg_ = static_cast<int>(*bg);
      console_.set_color(fg_, bg_);
      return next;
    }
    case Word::kClearScreen:
      console_.clear_screen();
      at_line_start_ = true;
      return next;
    case Word::kDefineOutput: {
      const std::string_view name = unquote(command.parameter(0));
      OpenFailure failure;
      switch (answers_.define_output(name, failure)) {
        case AnswersFile::Switch::kDone:
          break;
        case AnswersFile::Switch::kRefused:
          note("DefineOutput '" + std::string(name) +
               "' refused: answers go only to a plain file name in the answers file's folder");
          break;
        case AnswersFile::Switch::kCannotOpen:
          note("DefineOutput '" + std::string(name) +
               "' cannot be opened: " + open_failure_text(failure));
          break;
      }
      return next;
    }
    case Word::kDisplay: {
      std::string text(unquote(command.parameter(0)));
      for (char& c : text)
        if (c == '|') c = '\n';
      show(text);
      return next;
    }
    case Word::kDisplayFile:
      display_file(command);
      return next;
    case Word::kExec:
      note("the BBS would run: " + std::string(command.rest));
      return next;
    case Word::kGetChoice: {
      const std::string_view keys = unquote(command.parameter(0));
      std::uint32_t n = 0;
      if (command.parameter_count > 1) {
        n = variable_number(command, command.parameter(1));
        if (n == 0) return next;
      }
      if (keys.empty()) {
        note("line " + std::to_string(command.line) + " skipped: GetChoice names no keys");
        return next;
      }
      for (;;) {
        const console::Key key = console_.next_key();
        steps_without_key_ = 0;
        if (key.extended || key.is_glyph || key.code < 32) continue;
        const char pressed = upper(static_cast<char>(key.code));
        bool listed = false;
        for (char k : keys) listed = listed || upper(k) == pressed;
        if (!listed) continue;
        if (n != 0) variables_[n - 1] = std::string(1, pressed);
        show(std::string(1, pressed) + "\n");
        return next;
      }
    }
    case Word::kGoto: {
      // On after the label's line, which may be the line just above: then
      // the Goto runs itself again, as the BBS would, for ever.
      if (const std::optional<std::size_t> label = labels_.find(command.parameter(0)))
        return *label + 1;
      note("Goto " + std::string(command.parameter(0)) + ": no such label; the script goes on");
      return next;
    }
    case Word::kIf: {
      const std::uint32_t n = variable_number(command, command.parameter(0));
      if (n == 0) return skip_false_if(index);
      const std::string_view op = command.parameter(1);
      const bool same = same_without_case(variables_[n - 1], unquote(command.parameter(2)));
      const bool holds = op == "=" || op == "==" ? same : op == "<>" ? !same : false;
      return holds ? next : skip_false_if(index);
    }
    case Word::kListAnswer: {
      const std::uint32_t n = variable_number(command, command.parameter(0));
      if (n != 0) show(variables_[n - 1] + "\n");
      return next;
    }
    case Word::kMenuCmnd: {
      const std::string_view type = command.parameter(0);
      std::string_view data = command.rest.substr(type.size());
      while (!data.empty() && (data.front() == ' ' || data.front() == '\t')) data.remove_prefix(1);
      note("menu function " + std::string(type) +
           (data.empty() ? std::string() : " with " + std::string(unquote(data))));
      return next;
    }
    case Word::kOutputAnswer: {
      const bool with_text = !command.parameter(0).empty() && command.parameter(0).front() == '"';
      const std::string_view text = with_text ? unquote(command.parameter(0)) : std::string_view();
      const std::uint32_t n = variable_number(command, command.parameter(with_text ? 1 : 0));
      if (n != 0) write_answer(command, std::string(text) + variables_[n - 1]);
      return next;
    }
    case Word::kPostInfo:
      write_answer(command, post_info_line(options_.caller, options_.time));
      return next;
    case Word::kQuit:
      quit_ = true;
      return next;
    case Word::kSetFlag: {
      const std::string_view flag = command.parameter(0);
      const std::string_view state = command.parameter(1);
      const std::optional<script::Flag> named = script::read_flag(flag);
      if (!named) {
        note("line " + std::to_string(command.line) + " skipped: flag '" + std::string(flag) +
             "' is not one of " + script::flags_text("-"));
        return next;
      }
      std::uint8_t& bits = record_.flags[named->set];
      const auto bit = static_cast<std::uint8_t>(1u << (named->number - 1));
      if (same_without_case(state, "ON")) {
        bits = static_cast<std::uint8_t>(bits | bit);
      } else if (same_without_case(state, "OFF")) {
        bits = static_cast<std::uint8_t>(bits & ~bit);
      } else {
        note("line " + std::to_string(command.line) + " skipped: flag state '" +
             std::string(state) + "' is neither ON nor OFF");
      }
      return next;
    }
    case Word::kSetSecurity: {
      const std::optional<std::uint32_t> level = read_number(command.parameter(0));
      if (level && kSecurityLevels.holds(*level)) {
        record_.security = *level;
      } else {
        note("line " + std::to_string(command.line) + " skipped: security level '" +
             std::string(command.parameter(0)) + "' is not a number in " +
             kSecurityLevels.text("-"));
      }
      return next;
    }
    case Word::kWaitEnter:
      show("Press [Enter] to continue");
      for (;;) {
        const console::Key key = console_.next_key();
        steps_without_key_ = 0;
        if (!key.extended && !key.is_glyph && key.code == kEnter) break;
      }
      show("\n");
      return next;
    case Word::kCommit:  // every answer is written at once
    case Word::kEndIf:   // a true IF's end, or one with no IF: nothing to do
    case Word::kEmpty:
    case Word::kComment:
    case Word::kLabel:
    case Word::kUnknown:  // the BBS skips a word it does not know
      return next;
  }
  return next;
}

}  // namespace vantrel::questionnaire
