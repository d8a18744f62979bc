/*
 * Checks a script in one forward pass and gives its errors and warnings in line order.
 * check_script hands each line from the Reader to take, which looks at the line's shape, then its
 * command, then at a Goto that would loop on itself. The checks share what earlier lines left
 * behind: variables set, IFs still open, labels seen and Gotos waiting for a label. finish reports
 * what only the end of the script can settle, and must come last, as it moves the diagnostics out.
 */
#include "questionnaire/checker.h"

#include <algorithm>
#include <iterator>

#include "console/cp437.h"
#include "console/letter_case.h"

namespace vantrel::questionnaire {
namespace {

using console::same_without_case;
using console::upper;

using namespace std::string_literals;
using script::kAskLengths;
using script::kBackgrounds;
using script::kForegrounds;
using script::kMaxLineLength;
using script::kSecurityLevels;
using script::kVariables;

constexpr std::size_t kShownLength = 40;

// Text of the script as a message shows it: code page 437 glyphs in UTF-8
// (no control byte reaches the terminal), cut after kShownLength bytes.
std::string shown(std::string_view text) {
  std::string out = "'";
  // Counts bytes of the script, not of the result: one glyph can take several bytes in UTF-8, so
  // the text returned can be longer than kShownLength.
  const std::size_t n = std::min(text.size(), kShownLength);
  for (std::size_t i = 0; i < n; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 32 && byte < 127) {
      out += static_cast<char>(byte);
    } else {
      out += console::cp437_utf8(byte);
    }
  }
  if (n < text.size()) out += "...";
  return out + "'";
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper(c);
  return out;
}

// The length test keeps a lone double quote from counting as both the opening and the closing one.
// Quotes in between are not looked at.
bool quoted(std::string_view text) {
  return text.size() >= 2 && text.front() == '"' && text.back() == '"';
}

// Command words of other BBS packages' dialects, in upper case; the BBS
// skips them like any word it does not know.
constexpr std::string_view kDialectWords[] = {
    "ASCII",
    "BEEP",
    "BREAK",
    "CALC",
    "CFG_FILEOPEN",
    "CFG_FILEERROR",
    "CFG_FILESEEK",
    "CFG_FILEGETINFO",
    "CFG_FILESETINFO",
    "CFG_FILEREAD",
    "CFG_FILEWRITE",
    "CFG_FILECLOSE",
    "CONCAT",
    "CONVERTAREA",
    "CURSOR",
    "DEC",
    "DELAY",
    "DELETEMSG",
    "DELIMIT",
    "DISPLAYLOCAL",
    "DOCONTINUE",
    "ELSE",
    "EMULATEINPUT",
    "EMULATEVAR",
    "EMULATESYSINPUT",
    "EMULATESYSVAR",
    "ENDWHILE",
    "EXTRACTWORD",
    "FILECLOSE",
    "FILEDELETE",
    "FILEEXIST",
    "FILEOPEN",
    "FILEREAD",
    "FILERESULT",
    "FILEWRITE",
    "GETARROWKEY",
    "GETBBSOS",
    "GETENV",
    "GETFLAG",
    "GETGRAPH",
    "GETPARAMETER",
    "GETRAWKEY",
    "GETRECORDINFO",
    "GETSYSTEMNAME",
    "GETTELNET",
    "GETVOLUMELABEL",
    "GETXY",
    "GOSUB",
    "INC",
    "INCLUDEQA",
    "KEYPRESS",
    "LENGTH",
    "LOWERCASE",
    "ORD",
    "PAGEMODE",
    "POPCOLOR",
    "POPX",
    "POPY",
    "PUSHCOLOR",
    "PUSHX",
    "PUSHY",
    "RANDOM",
    "RAWDISPLAY",
    "RETURN",
    "SETCHATREASON",
    "SETCHATWANTED",
    "SETCOMMENT",
    "SETEDITOR",
    "SETOLM",
    "SETRESULT",
    "SETRESULTVAR",
    "SETSTATUSBAR",
    "SETTIME",
    "SETUSERON",
    "SETUSERVAR",
    "SETX",
    "SETY",
    "SUBSTRING",
    "SUBSTRINGVAR",
    "UPPERCASE",
    "WASSYSOPKEY",
    "WHILE",
    "YIELD",
    "SETANSI",
    "PRESSENTER",
};

// What to add to the message of an unknown word, when there is anything.
std::string unknown_word_note(std::string_view name) {
  // The words compared with are all in capitals, so a new entry in kDialectWords must be too, or
  // it will not be found.
  const std::string word = upper_case(name);
  if (word == "CHANGECOLOUR")
    return " (RemoteAccess's manual spells it so once, but whether the BBS takes that "
           "spelling is not known; write ChangeColor)";
  if (word == "MENUCMD") return " (another BBS package's spelling; write MenuCmnd)";
  if (std::find(std::begin(kDialectWords), std::end(kDialectWords), word) !=
      std::end(kDialectWords))
    return " (it belongs to another BBS package's dialect)";
  return {};
}

}  // namespace

// Lines need not come in ascending order here: finish adds messages for IFs and Gotos far above
// the end, and sorts afterwards.
void Checker::add(std::size_t line, Severity severity, std::string text) {
  diagnostics_.push_back({line, severity, std::move(text)});
}

// Must be given the lines in file order, each once, because "set above", "open above" and "label
// above" all mean "seen by an earlier call". Messages for one line keep the order of these three
// checks, since the sort in finish is stable.
void Checker::take(const ScriptLine& command) {
  check_line_shape(command);
  check_command(command);
  check_goto_to_itself(command);
}

void Checker::check_goto_to_itself(const ScriptLine& command) {
  const bool does_nothing = command.word == Word::kLabel || command.word == Word::kEmpty ||
                            command.word == Word::kComment;
  if (does_nothing) {
    // Remembers where the current stretch of do-nothing lines began. 0 stands for no stretch, so
    // line numbers have to start at 1.
    if (idle_since_ == 0) idle_since_ = command.line;
    return;
  }
  if (command.word == Word::kGoto && idle_since_ != 0) {
    // The BBS goes on after the label's first line: when only lines that do
    // nothing stand between it and the Goto, the Goto comes again at once.
    const auto label = labels_.find(command.parameter(0));
    if (label != labels_.end() && label->second >= idle_since_)
      add(command.line, Severity::kError,
          "Goto jumps back to itself: label " + shown(command.parameter(0)) +
              " stands just above it with no command between, so the BBS runs this line for "
              "ever and the caller is stuck; put the lines to repeat between the label and the "
              "Goto");
  }
  // Any line that does something ends the stretch, the Goto itself included.
  idle_since_ = 0;
}

void Checker::check_line_shape(const ScriptLine& command) {
  if (command.length > kMaxLineLength)
    add(command.line, Severity::kWarning,
        "the line is " + std::to_string(command.length) +
            " characters long: a compatible BBS cuts lines at " + std::to_string(kMaxLineLength) +
            " and what RemoteAccess does is not known; shorten it");
  // A line classed as empty is left alone: it has no command that the BBS could skip.
  if (command.tab_indented && command.word != Word::kEmpty)
    add(command.line, Severity::kWarning,
        "the line is indented with a tab: a compatible BBS does not recognise such a line and "
        "skips it; indent with spaces or not at all");
}

// Gives the number only when it lies in the range of answer variables; otherwise it reports the
// error itself and returns nothing. note_set and note_read ignore nothing, so a bad number gets
// one message and not a second about an unset variable. They also use the number as an index into
// set_, so it must have come through here.
std::optional<std::uint32_t> Checker::check_variable(const ScriptLine& command,
                                                     std::string_view text) {
  const std::string word(word_name(command.word));
  if (text.empty()) {
    add(command.line, Severity::kError,
        word + " names no answer variable: give a number from " + kVariables.text(" to "));
    return std::nullopt;
  }
  const std::optional<std::uint32_t> n = read_number(text);
  if (!n || !kVariables.holds(*n)) {
    add(command.line, Severity::kError,
        word + "'s variable " + shown(text) + " is not a number from " + kVariables.text(" to ") +
            ": RemoteAccess keeps answers in variables " + kVariables.text(" to ") +
            " (the limit of 1.10; that of 2.x is not known), use one of them");
    return std::nullopt;
  }
  return n;
}

// Follows the order of lines, not the flow of the run: an Ask inside an IF counts as setting its
// variable for every line below, even though the IF may be false.
void Checker::note_set(std::optional<std::uint32_t> variable) {
  if (variable) set_.set(*variable);
}

// Does not mark the variable as seen, so each line that reads it before it is set gets its own
// warning.
void Checker::note_read(const ScriptLine& command, std::optional<std::uint32_t> variable) {
  if (variable && !set_.test(*variable))
    add(command.line, Severity::kWarning,
        "variable " + std::to_string(*variable) +
            " is read here but no line above sets it (Ask, GetChoice, Assign): it is empty "
            "unless a Goto comes back here; set it first or read another");
}

void Checker::check_display(const ScriptLine& command) {
  const std::string_view text = command.parameter(0);
  // The count comes first because front() below needs a parameter to look at. Of the faults in
  // this chain only the first is reported, so unquoted text of several words is not also blamed
  // for what follows a closing quote.
  if (command.parameter_count == 0) {
    add(command.line, Severity::kWarning,
        "Display has no text: the BBS shows nothing; write Display \"TEXT\"");
  } else if (!quoted(text)) {
    add(command.line, Severity::kWarning,
        text.front() == '"'
            ? "Display's text has no closing double quote: what the BBS shows is not known; "
              "end it with \""s
            : "Display's text is not in double quotes: compatible BBSs show only its first word "
              "or nothing; write Display \"TEXT\""s);
  } else if (command.parameter_count > 1) {
    add(command.line, Severity::kWarning,
        "text behind Display's closing quote " + shown(command.parameter(1)) +
            ": compatible BBSs do not show it (a variable's number there is another BBS "
            "package's dialect); put all the text inside the quotes");
  }
}

void Checker::check_if(const ScriptLine& command) {
  // Looked at before this IF is pushed, so that back() is the IF around it and not the line
  // itself.
  if (!open_ifs_.empty())
    add(command.line, Severity::kWarning,
        "an IF inside the IF of line " + std::to_string(open_ifs_.back()) +
            ": some compatible BBSs cannot nest IFs (a false outer IF then ends at the inner "
            "EndIf) and whether RemoteAccess can is not known; avoid nesting where you can");
  // Pushed whatever the checks below find: an IF with a bad variable or value must still pair with
  // its EndIf, or that EndIf would be reported as having no IF.
  open_ifs_.push_back(command.line);
  const std::optional<std::uint32_t> variable = check_variable(command, command.parameter(0));
  note_read(command, variable);
  const std::string_view op = command.parameter(1);
  const std::string_view value = command.parameter(2);
  // One message at most from this chain: a missing part makes the operator and the quotes
  // meaningless to judge, and a strange operator is reported before an unquoted value.
  if (op.empty() || value.empty()) {
    add(command.line, Severity::kWarning,
        "IF has no value to compare with: what the BBS compares is not known; write "
        "IF 1=\"Y\"");
  } else if (op != "=") {
    add(command.line, Severity::kWarning,
        "IF compares with " + shown(op) +
            ": only = is known (other operators are another BBS package's dialect, and a "
            "compatible BBS takes any of them as =); write IF 1=\"Y\"");
  } else if (!quoted(value)) {
    add(command.line, Severity::kWarning,
        "IF's value " + shown(value) +
            " is not in double quotes: how the BBS reads it is not known; write IF 1=\"Y\"");
  }
}

void Checker::check_no_third_parameter(const ScriptLine& command, std::string_view word) {
  // The two commands that use this have their own parameters in the first two places. Only the
  // third is shown, even when more follow.
  if (command.parameter_count <= 2) return;
  add(command.line, Severity::kWarning,
      std::string(word) + "'s third parameter " + shown(command.parameter(2)) +
          " belongs to another BBS package's dialect and what RemoteAccess does with it "
          "is not known; remove it");
}

void Checker::check_command(const ScriptLine& command) {
  const std::size_t line = command.line;
  switch (command.word) {
    case Word::kAsk: {
      // Leaves at once, because with one parameter it is unclear which of the two is missing, and
      // check_variable would add a second error for the same gap.
      if (command.parameter_count < 2) {
        add(line, Severity::kError,
            "Ask needs a length and an answer variable (Ask LENGTH VARIABLE, e.g. Ask 30 1): "
            "without both the BBS has nowhere to keep the answer");
        break;
      }
      const std::optional<std::uint32_t> length = read_number(command.parameter(0));
      if (!length || !kAskLengths.holds(*length))
        add(line, Severity::kError,
            "Ask's length " + shown(command.parameter(0)) + " is not a number from " +
                kAskLengths.text(" to ") + ", the longest answers RemoteAccess reads; give one");
      // Done even after a bad length: the variable is still named as the answer's place, and
      // without this each later read of it would bring a misleading warning.
      note_set(check_variable(command, command.parameter(1)));
      check_no_third_parameter(command, "Ask");
      break;
    }
    case Word::kGetChoice: {
      if (command.parameter_count == 0) {
        add(line, Severity::kWarning,
            "GetChoice has no keys: the caller can press nothing that answers it; list the "
            "keys, e.g. GetChoice YN 1");
        break;
      }
      // Marks no variable as set, so a later line that reads the answer is warned about as well.
      if (command.parameter_count == 1) {
        add(line, Severity::kWarning,
            "GetChoice has no answer variable: the BBS waits for one of the keys, but where it "
            "keeps the key is not known; add a variable from " +
                kVariables.text(" to ") + " after the keys (e.g. GetChoice YN 1)");
        break;
      }
      note_set(check_variable(command, command.parameter(1)));
      check_no_third_parameter(command, "GetChoice");
      break;
    }
    case Word::kAssign:
      // Assign names its variable first, where Ask and GetChoice name theirs second.
      note_set(check_variable(command, command.parameter(0)));
      break;
    case Word::kListAnswer:
      note_read(command, check_variable(command, command.parameter(0)));
      break;
    case Word::kOutputAnswer: {
      // A text in quotes may stand before the variable and moves it one place on: with "Name: "
      // and 3 the variable is parameter 1, with 3 alone it is parameter 0. The test for empty
      // comes first, since front() on empty text is undefined.
      const bool with_text = !command.parameter(0).empty() && command.parameter(0).front() == '"';
      note_read(command, check_variable(command, command.parameter(with_text ? 1 : 0)));
      break;
    }
    case Word::kIf:
      check_if(command);
      break;
    case Word::kEndIf:
      // Tested first because pop_back on an empty vector is undefined. Otherwise the EndIf closes
      // the innermost IF, the last one pushed.
      if (open_ifs_.empty()) {
        add(line, Severity::kError,
            "EndIf with no IF open above it: remove it, or add the IF it is meant to close");
      } else {
        open_ifs_.pop_back();
      }
      break;
    case Word::kSetFlag: {
      const std::string_view flag = command.parameter(0);
      // A flag that read_flag turns down gets only the error; the letter's case is judged just for
      // one it takes, and is worth no more than a warning.
      if (!script::read_flag(flag)) {
        add(line, Severity::kError,
            "SetFlag's flag " + shown(flag) + " is not one of " + script::flags_text(" to ") +
                " (four sets " + script::kFirstFlagSet + " to " + script::kLastFlagSet +
                " of eight flags): write a letter " + script::kFirstFlagSet + " to " +
                script::kLastFlagSet + " and a digit " + script::kFlagNumbers.text(" to ") +
                ", e.g. SetFlag A1 ON");
      } else if (flag[0] != upper(flag[0])) {
        add(line, Severity::kWarning,
            "SetFlag's flag " + shown(flag) +
                " is in lower case: whether the BBS takes it is not known; write it in "
                "capitals");
      }
      const std::string_view state = command.parameter(1);
      // Compared exactly, so "on" is warned about, and so is an empty state. This check is
      // separate from the flag's, and one line can bring a message for each.
      if (state != "ON" && state != "OFF")
        add(line, Severity::kWarning,
            "SetFlag's state " + shown(state) +
                " is neither ON nor OFF: what RemoteAccess does with it is not known (compatible "
                "BBSs clear the flag or leave it); write ON or OFF in capitals");
      break;
    }
    case Word::kSetSecurity: {
      const std::optional<std::uint32_t> level = read_number(command.parameter(0));
      if (!level || !kSecurityLevels.holds(*level))
        add(line, Severity::kError,
            "SetSecurity's level " + shown(command.parameter(0)) + " is not a number from " +
                kSecurityLevels.text(" to ") + ", RemoteAccess's security levels; give one");
      break;
    }
    case Word::kChangeColor: {
      const std::optional<std::uint32_t> fg = read_number(command.parameter(0));
      const std::optional<std::uint32_t> bg = read_number(command.parameter(1));
      // One error covers a missing number and a word in its place. Leaving here is also what
      // allows *fg and *bg to be read below.
      if (!fg || !bg) {
        add(line, Severity::kError,
            "ChangeColor needs two numbers, a foreground and a background colour (e.g. "
            "ChangeColor 15 1)");
        break;
      }
      // A number out of range is a warning, unlike a missing one. The wording "is above" here and
      // for the background holds only while both ranges start at 0.
      if (!kForegrounds.holds(*fg))
        add(line, Severity::kWarning,
            "ChangeColor's foreground " + std::to_string(*fg) + " is above " +
                std::to_string(kForegrounds.most) +
                ": the colours are taken to be the 16 of the text palette, and what the BBS "
                "shows for more is not known; use " +
                kForegrounds.text(" to "));
      if (!kBackgrounds.holds(*bg))
        add(line, Severity::kWarning,
            "ChangeColor's background " + std::to_string(*bg) + " is above " +
                std::to_string(kBackgrounds.most) +
                ": backgrounds are taken to be the 8 dark colours of the text palette, and what "
                "the BBS shows for more is not known; use " +
                kBackgrounds.text(" to "));
      break;
    }
    case Word::kCapitalise: {
      const std::string_view state = command.parameter(0);
      if (state != "ON" && state != "OFF")
        add(line, Severity::kWarning,
            "Capitalise's " + shown(state) +
                " is neither ON nor OFF: compatible BBSs take anything but ON (one of them only "
                "ON in capitals) as OFF; write ON or OFF in capitals");
      break;
    }
    case Word::kDisplay:
      check_display(command);
      break;
    case Word::kGoto:
      // A label above settles it now; one below, when it comes.
      if (labels_.find(command.parameter(0)) == labels_.end())
        gotos_.emplace(command.parameter(0), line);
      break;
    case Word::kLabel: {
      // A nameless label must stay out of labels_: a Goto without a name looks up the empty name,
      // and finding it there would hide the error that finish gives for it.
      if (command.rest.empty()) {
        add(line, Severity::kWarning,
            "a colon with no label name after it: no Goto can jump here; write :NAME");
        break;
      }
      // try_emplace leaves an existing entry as it is, so at->second is the first definition's
      // line. check_goto_to_itself relies on that too, as it compares with the label a jump goes
      // to.
      const auto [at, added] = labels_.try_emplace(command.rest, line);
      // Gotos above the label were waiting for it and are settled now. A repeated label has none
      // to settle, because Gotos after the first definition found it in labels_.
      if (added) gotos_.erase(command.rest);
      if (!added)
        add(line, Severity::kWarning,
            "label " + shown(command.rest) + " is defined again (first at line " +
                std::to_string(at->second) +
                "): a compatible BBS goes to the first; rename one of them");
      break;
    }
    case Word::kUnknown:
      add(line, Severity::kWarning,
          shown(command.name) +
              " is no command of RemoteAccess's language: the BBS skips the "
              "line" +
              unknown_word_note(command.name));
      break;
    // Words with nothing to check are listed by name instead of falling under a default, so that a
    // compiler which warns about unhandled enumerators can point here when Word gains one.
    case Word::kClearScreen:
    case Word::kCommit:
    case Word::kDefineOutput:
    case Word::kDisplayFile:
    case Word::kExec:
    case Word::kMenuCmnd:
    case Word::kPostInfo:
    case Word::kQuit:
    case Word::kWaitEnter:
    case Word::kEmpty:
    case Word::kComment:
      break;
  }
}

std::vector<Diagnostic> Checker::finish() {
  // What is left in open_ifs_ was closed by no EndIf, and each such IF gets its own error at its
  // own line.
  for (std::size_t line : open_ifs_)
    add(line, Severity::kError,
        "this IF has no EndIf before the end of the file: when it is false the BBS skips "
        "everything after it; add the EndIf");
  open_ifs_.clear();
  // Only Gotos whose label came neither above nor below are left. An empty name means that the
  // Goto gave none, and gets its own wording.
  for (const auto& [label, goto_line] : gotos_)
    add(goto_line, Severity::kError,
        label.empty() ? "Goto names no label: write Goto NAME and a line :NAME"s
                      : "Goto's label " + shown(label) +
                            " is defined by no line (a line :NAME): the BBS cannot jump there; "
                            "add the label or correct the name");
  gotos_.clear();
  std::stable_sort(diagnostics_.begin(), diagnostics_.end(),
                   [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; });
  // A member is not moved by a plain return, hence the explicit move. It leaves diagnostics_ in an
  // unspecified state, so the checker is spent after this.
  return std::move(diagnostics_);
}

CheckResult check_script(std::string_view bytes) {
  Reader reader(bytes);
  Checker checker;
  while (const std::optional<ScriptLine> command = reader.next()) checker.take(*command);
  // The line count is asked for only after the loop has run the reader to its end, so that it
  // covers the whole script.
  return {checker.finish(), reader.lines_read()};
}

std::string diagnostic_text(std::string_view file, const Diagnostic& diagnostic) {
  std::string text(file);
  text += ':';
  text += std::to_string(diagnostic.line);
  // Gives the form "T.Q-A:12: error: ..."; a severity other than kError is worded as a warning.
  text += diagnostic.severity == Severity::kError ? ": error: " : ": warning: ";
  text += diagnostic.text;
  return text;
}

std::string summary_text(std::string_view file, std::size_t errors, std::size_t warnings,
                         std::size_t lines) {
  // Only 1 takes the singular, so 0 reads as a plural: "T.Q-A: 1 error, 0 warnings in 12 lines".
  const auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  return std::string(file) + ": " + count(errors, "error", "errors") + ", " +
         count(warnings, "warning", "warnings") + " in " + count(lines, "line", "lines");
}

}  // namespace vantrel::questionnaire
