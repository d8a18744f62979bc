// The player: runs a questionnaire script as the BBS runs it for a caller,
// on a console seen through a small interface (the program's console, or a
// test's fake), writing the answers file as it goes.
//
// Where the BBS's own behaviour is unknown the player makes a choice (the
// manual page lists them): IF nests and compares without case; "|" in a
// Display text is a line break; GetChoice takes its keys without case and
// stores the upper-case letter; Capitalise raises the first letter of each
// word; an unquoted Display text shows its first word; Assign drops one pair
// of enclosing quotes; a command naming a variable outside 1-20 is skipped
// with a note; Goto to a missing label is a note and the script goes on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "questionnaire/ansi_screen.h"
#include "questionnaire/answers_file.h"
#include "questionnaire/labels.h"
#include "questionnaire/reader.h"
#include "script/commands.h"

namespace vantrel::questionnaire {

// What the player needs of a console. A break and the end of the input are
// the console's to act on: they leave next_key() and ask() as thrown ends.
class CallerConsole {
 public:
  virtual ~CallerConsole() = default;
  // Each command starts here (the console's break check).
  virtual void begin_step(std::size_t line) = 0;
  virtual void set_color(int fg, int bg) = 0;
  virtual void clear_screen() = 0;
  // Code page 437 text; "\n" ends a line. The player sends no other
  // control byte but the tab.
  virtual void show(std::string_view text) = 0;
  // Reads a line of at most max_length characters, echoed, with a beep for
  // each key past it; ends the line on the screen. With capitalise, the
  // first letter of each word is raised as it is typed.
  virtual std::string ask(std::size_t max_length, bool capitalise) = 0;
  // The next key pressed.
  virtual console::Key next_key() = 0;
  // A text file for DisplayFile draws with the PC's escape sequences on the
  // whole screen: screen() is the caller's screen as it stands (cells,
  // cursor, colours), put_screen() puts up what the file drew on it.
  virtual CallerScreen screen() = 0;
  virtual void put_screen(const DrawnScreen& drawn) = 0;
};

// A fixed clock reading, for PostInfo.
struct ClockTime {
  int year = 1996;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
};

// "*** NAME completed questionnaire at HH:MM on DD-Mon-YY ***".
std::string post_info_line(std::string_view caller, const ClockTime& time);

struct PlayOptions {
  bool colors = true;  // false: a caller without ANSI (ChangeColor does nothing)
  std::string caller = "Sysop";
  std::uint32_t security = 10;
  ClockTime time;           // the clock PostInfo reads
  std::string text_folder;  // where DisplayFile looks
};

// The simulated caller record that SetSecurity and SetFlag change.
struct CallerRecord {
  std::uint32_t security = 10;
  std::array<std::uint8_t, script::kFlagSets> flags{};  // sets A-D, bit n-1 for flag n

  // "A: 1-3----- B: -------- ..." with the digit of each flag that is on.
  std::string flags_text() const;
};

// The ways a script ends that the player sees (the console's ends are thrown).
// kStopped: the script ran kMaxStepsWithoutKey commands without waiting for
// a key, as a loop that asks nothing does; a caller would have hung up.
enum class ScriptEnd { kEndOfFile, kQuit, kStopped };
inline constexpr std::size_t kMaxStepsWithoutKey = 100000;

class Player {
 public:
  // script must outlive the player: it is read again as the commands run.
  Player(std::string_view script, const PlayOptions& options, CallerConsole& console,
         AnswersFile& answers);

  // Runs the script from its first line to its end or Quit, then shows the
  // caller record and the answers files with the lines added to each.
  ScriptEnd run();

  const CallerRecord& caller() const { return record_; }
  // The value of variable 1-20 (empty when unset or out of range).
  std::string_view variable(std::uint32_t n) const;

 private:
  // Runs one command; the index of the next one.
  std::size_t step(std::size_t index);
  std::size_t skip_false_if(std::size_t index) const;
  // A variable parameter in 1-20, or 0 after a note that the line is skipped.
  std::uint32_t variable_number(const ScriptLine& command, std::string_view text);
  void show(std::string_view text);
  void note(std::string_view text);
  void display_file(const ScriptLine& command);
  void show_record();
  void write_answer(const ScriptLine& command, const std::string& line);

  // The command of line index + 1, read again from the script: a script of
  // many lines is kept as little more than where each line starts.
  ScriptLine command_at(std::size_t index) const;
  std::size_t line_count() const { return words_.size(); }

  std::string_view script_;
  std::vector<std::uint32_t> starts_;  // where each line starts
  std::vector<Word> words_;            // each line's command word
  LabelTable labels_;
  const PlayOptions& options_;
  CallerConsole& console_;
  AnswersFile& answers_;
  CallerRecord record_;
  std::array<std::string, script::kVariables.most> variables_;
  bool capitalise_ = false;
  bool at_line_start_ = true;
  bool quit_ = false;
  std::size_t steps_without_key_ = 0;
  int fg_ = 7;
  int bg_ = 0;
};

}  // namespace vantrel::questionnaire
