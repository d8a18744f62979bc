/*
 * Sorts the command line into an Invocation, takes apart the arguments of each command and holds
 * the help and usage texts. parse_arguments looks at little more than the first argument; the
 * command's own parser then gets the same whole list and starts its loop at index 1, past the
 * command word. The parsers print nothing: a refused list comes back with usage_error filled, so
 * help and usage_error are to be looked at before the other fields. The help of check and play is
 * kept in two constants that serve both the full help and the command's own.
 */
#include "app/arguments.h"

#include <string_view>

#include "script/commands.h"

namespace vantrel::app {

// The empty list is dealt with first because the later tests read args[0]. --help and --version
// count only when they stand alone: {"--help", "x"} matches nothing and gives kUsageError, while
// {"check", "--help"} gives kCheck and leaves the --help to parse_check_arguments.
Invocation parse_arguments(const std::vector<std::string>& args) {
  if (args.empty()) return Invocation::kRun;
  if (args.size() == 1 && args[0] == "--help") return Invocation::kHelp;
  if (args.size() == 1 && args[0] == "--version") return Invocation::kVersion;
  if (args[0] == "check") return Invocation::kCheck;
  if (args[0] == "play") return Invocation::kPlay;
  if (args[0] == "edit") return Invocation::kEdit;
  return Invocation::kUsageError;
}

// Walks the list once, from left to right; options may also follow file names, so {"check", "a",
// "--strict"} gives strict with the one file "a". The first --help or unknown option ends the
// walk, so whichever stands first decides.
CheckArguments parse_check_arguments(const std::vector<std::string>& args) {
  constexpr std::string_view kUsage = " (usage: vantrel check [--strict] FILE...)\n";
  CheckArguments parsed;
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options && a == "--") {
      // Each option test needs this flag, so a second "--" is taken as a file name.
      options = false;
    } else if (options && a == "--help") {
      parsed.help = true;
      return parsed;
    } else if (options && a == "--strict") {
      parsed.strict = true;
    } else if (options && a.size() > 1 && a[0] == '-') {
      parsed.usage_error = "vantrel check: unknown option '" + a + "'" + std::string(kUsage);
      return parsed;
    } else {
      // Besides plain names this takes everything after "--", a lone "-" (the size test above lets
      // it pass) and an empty argument.
      parsed.files.push_back(a);
    }
  }
  if (parsed.files.empty())
    parsed.usage_error = "vantrel check: no script named" + std::string(kUsage);
  return parsed;
}

// Works in two stages: the shape test settles where the digits stand, then the numbers are tested
// against the calendar. A text that fails either gives nullopt, with no word on which part was
// wrong.
std::optional<questionnaire::ClockTime> parse_clock_time(const std::string& text) {
  // YYYY-MM-DD HH:MM: digits at every place but the four separators.
  constexpr std::string_view kShape = "dddd-dd-dd dd:dd";
  // The lengths must be equal before the loop, which indexes both strings with the same i.
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A 'd' in the shape asks for a digit, anything else for that very character: "2024/02/29
    // 18:05" fails at i = 4, where the shape has '-'.
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  // Needs no checks of its own, since the loop above has proved the digits and four of them cannot
  // pass 9999. For "2024-02-29 18:05", number(5, 2) goes from 0 to 0 * 10 + 2 = 2.
  const auto number = [&](std::size_t at, std::size_t n) {
    int value = 0;
    for (std::size_t i = at; i < at + n; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  questionnaire::ClockTime t{number(0, 4), number(5, 2), number(8, 2), number(11, 2),
                             number(14, 2)};
  // February has its longest length here; the leap test below takes the 29th away in other years.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  // The month must be proved to be 1 to 12 before the next line uses month - 1 as an index; month
  // 00 would read before the table. Hour and minute need no lower bound, as they are built from
  // digits alone.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59) return std::nullopt;
  // 2023-02-29 passes the table (29 is not over 29) and is refused by the leap test; 2023-04-31
  // fails on the table, 31 against 30.
  if (t.day > kDays[t.month - 1] || (t.month == 2 && t.day == 29 && !leap)) return std::nullopt;
  return t;
}

// Reads options and the one script name in whatever order they come, until "--" turns the options
// off. A repeated option overwrites the earlier value.
PlayArguments parse_play_arguments(const std::vector<std::string>& args) {
  constexpr std::string_view kUsage =
      " (usage: vantrel play [--no-color] [--answers PATH] [--caller NAME] [--time \"YYYY-MM-DD "
      "HH:MM\"] [--security N] [--textfiles DIR] FILE)\n";
  PlayArguments parsed;
  // Returns a copy of parsed as it stands, so the fields read before the refusal are still set in
  // it; only usage_error tells that the list was refused.
  const auto refuse = [&](const std::string& why) {
    parsed.usage_error = "vantrel play: " + why + std::string(kUsage);
    return parsed;
  };
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Must name every option whose branch below reads args[++i]; the next test relies on it to
    // keep that index inside the list.
    const bool takes_value = a == "--answers" || a == "--caller" || a == "--time" ||
                             a == "--security" || a == "--textfiles";
    // With {"play", "--time"}, i is 1 and i + 1 equals the size 2, so the list is refused before a
    // branch could read past its end. After "--" the same word is a script name and needs no
    // value.
    if (options && takes_value && i + 1 == args.size()) return refuse(a + " needs a value");
    if (options && a == "--") {
      options = false;
    } else if (options && a == "--help") {
      parsed.help = true;
      return parsed;
    } else if (options && a == "--no-color") {
      parsed.colors = false;
    } else if (options && a == "--answers") {
      // The next argument is taken whatever it looks like, so "--answers --help" sets the path to
      // "--help". The increment also keeps the loop from reading the value as an argument of its
      // own.
      parsed.answers = args[++i];
      // An empty path already means the default place, so one given on purpose is refused rather
      // than mistaken for it.
      if (parsed.answers.empty()) return refuse("--answers needs a path");
    } else if (options && a == "--caller") {
      parsed.caller = args[++i];
      if (parsed.caller.empty()) return refuse("--caller needs a name");
    } else if (options && a == "--time") {
      parsed.time = parse_clock_time(args[++i]);
      // The index has moved on, so args[i] is now the value, while a still refers to the option.
      if (!parsed.time) return refuse("--time '" + args[i] + "' is not YYYY-MM-DD HH:MM");
    } else if (options && a == "--security") {
      const std::string& level = args[++i];
      const std::optional<std::uint32_t> n = script::read_number(level);
      // The test of n comes first because *n may be read only when there is a number.
      if (!n || !script::kSecurityLevels.holds(*n))
        return refuse("--security '" + level + "' is not a number in " +
                      script::kSecurityLevels.text("-"));
      parsed.security = *n;
    } else if (options && a == "--textfiles") {
      parsed.text_folder = args[++i];
      if (parsed.text_folder.empty()) return refuse("--textfiles needs a folder");
    } else if (options && a.size() > 1 && a[0] == '-') {
      return refuse("unknown option '" + a + "'");
    } else if (!parsed.script.empty()) {
      return refuse("one script only ('" + a + "' is a second)");
    } else {
      // An empty argument also lands here and leaves script empty, so it does not count as a
      // script: without a real name after it, the list ends in the refusal below.
      parsed.script = a;
    }
  }
  if (parsed.script.empty()) return refuse("no script named");
  return parsed;
}

namespace {

// The command's lines of the help, as usage_text shows them.
constexpr std::string_view kCheckHelp =
    "  check FILE...  report the lines of scripts that the BBS would reject\n"
    "                 (error) or might misread (warning), as FILE:LINE:\n"
    "                 severity: text; exit status 0 without errors, 1 with\n"
    "                 errors, 2 when a file cannot be read\n"
    "    --strict     count warnings as errors\n";
// The defaults shown here, Sysop and 10, are those of PlayArguments written out as text; a change
// there has to be made here too.
constexpr std::string_view kPlayHelp =
    "  play FILE      run a script as the BBS runs it for a caller, writing\n"
    "                 the answers to FILE's base name with .ASW beside it;\n"
    "                 exit status 0 at the script's end or Quit, 1 when the\n"
    "                 input ends (or a break comes) before, 2 when the\n"
    "                 script cannot be read, 3 when an answer could not be\n"
    "                 written\n"
    "    --no-color          show what a caller without ANSI colour sees\n"
    "    --answers PATH      write the answers to PATH instead\n"
    "    --caller NAME       the caller's name (default Sysop)\n"
    "    --time \"YYYY-MM-DD HH:MM\"  the clock PostInfo reads\n"
    "    --security N        the caller's security level (default 10)\n"
    "    --textfiles DIR     where DisplayFile looks (default: the script's folder)\n";

}  // namespace

// The editor has no options but --help, so the loop serves only "--", the refusals and the single
// file name.
EditArguments parse_edit_arguments(const std::vector<std::string>& args) {
  constexpr std::string_view kUsage = " (usage: vantrel edit FILE)\n";
  EditArguments parsed;
  const auto refuse = [&](const std::string& why) {
    parsed.usage_error = "vantrel edit: " + why + std::string(kUsage);
    return parsed;
  };
  // Help is given only when it is the sole argument: in "edit --help FILE" the loop meets --help
  // as an unknown option.
  if (args.size() == 2 && args[1] == "--help") {
    parsed.help = true;
    return parsed;
  }
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options && a == "--") {
      options = false;
    } else if (options && a.size() > 1 && a[0] == '-') {
      return refuse("unknown option '" + a + "'");
    } else if (!parsed.script.empty()) {
      return refuse("one script only ('" + a + "' is a second)");
    } else if (a.empty()) {
      // An empty name is refused at once, because script.empty() is how the loop and the last test
      // tell that no name has come yet.
      return refuse("an empty name is no script");
    } else {
      parsed.script = a;
    }
  }
  if (parsed.script.empty()) return refuse("no script named");
  return parsed;
}

// The exit statuses described at the end are the kEdit constants of edit_command.h put into words,
// so the two have to change together.
std::string edit_usage_text() {
  return "Usage: vantrel edit FILE\n"
         "Changes an existing questionnaire script line by line with the builder's\n"
         "forms; every confirmed change is on disk at once (the whole script written\n"
         "anew and renamed over the old), and the script as it was before the first\n"
         "change is kept as NAME.BAK beside it.\n"
         "\n"
         "FILE is a path; when it does not exist and has no extension, FILE.Q-A is\n"
         "tried, then the same with the name in upper case.\n"
         "\n"
         "On a terminal: Up/Down, PgUp/PgDn, Home/End, Ctrl+Home/Ctrl+End move;\n"
         "Enter edits the current line in its form (Enter keeps a present value);\n"
         "Ins adds a line before it; Del deletes it; Alt+Up/Alt+Down or F7/F8 move\n"
         "it; Ctrl+Z/Ctrl+Y undo and redo; Esc or Q leaves.\n"
         "With standard input or output redirected, commands at the prompt Edit?:\n"
         "  E n      edit line n (an empty answer keeps the present value)\n"
         "  I n      insert before line n (one past the last appends); T at the\n"
         "           menu for a line of plain text\n"
         "  D n      delete line n       M n m  move line n to become line m\n"
         "  U, R     undo, redo          L [n]  list a screen of lines from n\n"
         "  C        the diagnostics of vantrel check\n"
         "  Q        leave\n"
         "\n"
         "Exit status: 0 when left (Q, Esc, or the end of the input at Edit?), 1\n"
         "when the input ended inside a question or a break came (that change is\n"
         "dropped; every confirmed one is on disk), 2 when the script cannot be\n"
         "opened or is open in a builder or another edit, 3 when a confirmed\n"
         "change could not be written (the script kept the one before).\n";
}

// The literals on each side join at compile time; turning the constants into std::string is what
// makes the + between the pieces possible.
std::string usage_text() {
  return "Usage: vantrel\n"
         "       vantrel check [--strict] FILE...\n"
         "       vantrel play [OPTION]... FILE\n"
         "       vantrel edit FILE\n"
         "Builds a questionnaire script (NAME.Q-A) for the RemoteAccess BBS, one\n"
         "confirmed line at a time, on an 80x25 colour terminal or through\n"
         "redirected standard input and output.\n"
         "\n" +
         std::string(kCheckHelp) + std::string(kPlayHelp) +
         "  edit FILE      change a script line by line with the builder's forms,\n"
         "                 every change on disk at once (FILE.BAK keeps the old);\n"
         "                 exit status 0 when left, 1 when the input ends inside a\n"
         "                 question, 2 when it cannot be opened or is in use, 3\n"
         "                 when a change could not be written (see edit --help)\n"
         "  --help         show this help and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "See vantrel(1) for the screens, the keys, the script file, the checks,\n"
         "the player's choices and the editor.\n";
}

// Shows the same kCheckHelp as usage_text, and adds the --help line that the full help lists only
// once for the whole program.
std::string check_help_text() {
  return "Usage: vantrel check [--strict] FILE...\n"
         "\n" +
         std::string(kCheckHelp) +
         "    --help       show this help and exit\n"
         "\n"
         "See vantrel(1) for the checks.\n";
}

std::string play_help_text() {
  return "Usage: vantrel play [OPTION]... FILE\n"
         "\n" +
         std::string(kPlayHelp) +
         "    --help              show this help and exit\n"
         "\n"
         "See vantrel(1) for the player's choices.\n";
}

// VANTREL_VERSION has to be a string literal, as it is joined to its neighbours by the compiler.
std::string version_text() {
  return "vantrel " VANTREL_VERSION "\n";
}

std::string usage_error_text(const std::string& argument) {
  return "vantrel: unknown argument '" + argument + "' (usage: vantrel [--help | --version])\n";
}

// The null test must come before the string_view is made, since building one from a null pointer
// is undefined. An empty TERM counts like a missing one.
bool terminal_lacks_screen(const char* term) {
  if (term == nullptr) return true;
  const std::string_view name(term);
  return name.empty() || name == "dumb" || name == "unknown";
}

}  // namespace vantrel::app
