// The checker of questionnaire scripts: commands in, in line order; the lines
// the BBS would reject or misread out, each with its line, its severity and
// a text saying what the BBS does and what to write instead. Pure: no I/O.
//
// An error is a line RemoteAccess's own limits or the script's structure
// make wrong: Ask without a length and a variable, a length outside 1-255, a
// variable outside 1-20 (Ask, ListAnswer, OutputAnswer, IF, GetChoice,
// Assign), a flag other than A1-D8, a security level outside 0-64000,
// ChangeColor without two numbers, an EndIf with no open IF, an IF with no
// EndIf before the end (reported at the IF), a Goto to a label no line
// defines, a Goto to a label with no command between them (it jumps to
// itself for ever).
//
// A warning is a line whose reading by RemoteAccess is not known, or that
// the BBS skips: an unknown command word (with a note where another BBS
// package's dialect has it), Display text out of double quotes or with text
// behind them, colours above 15 / 7, a SetFlag state or a Capitalise word
// other than ON or OFF, GetChoice without keys or without an answer
// variable, a third parameter of Ask or GetChoice, an IF nested in another,
// an IF comparison that is not `="VALUE"`, a variable read (ListAnswer,
// OutputAnswer, IF) that no line above sets, a label defined twice, a line
// longer than 255 characters, a line indented with a tab.
//
// The limits are the vocabulary's (script/commands.h), where the messages
// state them too.
//
// Variables are counted set by the lines above (Ask, GetChoice, Assign),
// whatever the IFs and Gotos between: a checker cannot know the answers.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "questionnaire/labels.h"
#include "questionnaire/reader.h"
#include "script/commands.h"

namespace vantrel::questionnaire {

enum class Severity : std::uint8_t { kError, kWarning };

struct Diagnostic {
  std::size_t line = 0;
  Severity severity = Severity::kError;
  std::string text;
};

// Labels and Goto targets are kept as the commands' views: the bytes they
// point into must outlive the checker.
class Checker {
 public:
  // Checks one command; commands come in line order.
  void take(const ScriptLine& command);
  // Ends the file: the diagnostics of every line, in line order (those of one
  // line in the order found).
  std::vector<Diagnostic> finish();

 private:
  void add(std::size_t line, Severity severity, std::string text);
  void check_line_shape(const ScriptLine& command);
  void check_command(const ScriptLine& command);
  // Checks a variable parameter; its number when it is valid.
  std::optional<std::uint32_t> check_variable(const ScriptLine& command, std::string_view text);
  void note_set(std::optional<std::uint32_t> variable);
  void note_read(const ScriptLine& command, std::optional<std::uint32_t> variable);
  void check_if(const ScriptLine& command);
  // Ask and GetChoice take two parameters; a third is another dialect's.
  void check_no_third_parameter(const ScriptLine& command, std::string_view word);
  void check_display(const ScriptLine& command);
  void check_goto_to_itself(const ScriptLine& command);

  std::vector<Diagnostic> diagnostics_;
  std::bitset<script::kVariables.most + 1> set_;
  std::vector<std::size_t> open_ifs_;  // lines of the IFs not yet closed
  std::unordered_map<std::string_view, std::size_t, LabelHash, LabelEqual> labels_;  // first line
  // The Gotos whose label no line so far defines: label as written, line.
  std::unordered_multimap<std::string_view, std::size_t, LabelHash, LabelEqual> gotos_;
  // The first of the lines just above that do nothing (labels, comments,
  // empty lines); 0 after a command.
  std::size_t idle_since_ = 0;
};

struct CheckResult {
  std::vector<Diagnostic> diagnostics;  // in line order
  std::size_t lines = 0;                // lines in the script
};

// Reads and checks a whole script.
CheckResult check_script(std::string_view bytes);

// A diagnostic as the check prints it, "FILE:LINE: error: TEXT" (no line end).
std::string diagnostic_text(std::string_view file, const Diagnostic& diagnostic);

// A file's summary, "FILE: 2 errors, 1 warning in 30 lines" (no line end).
std::string summary_text(std::string_view file, std::size_t errors, std::size_t warnings,
                         std::size_t lines);

}  // namespace vantrel::questionnaire
