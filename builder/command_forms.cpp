// The command forms: each clears the screen, asks its questions, echoes and
// builds the pending line. Thirteen share one course, told by a table; the
// Display form has its own.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "builder/session.h"
#include "console/console.h"

namespace vantrel::builder {

namespace {

using script::Command;

struct Question {
  std::string_view prompt;
  int line;
};

enum class Echo {
  kNone,
  kLabelAndAnswer,  // the label, then the answer, a line end
  kPrefix,          // the command word, a line end
  kFlag,            // "Flag set to:", letter, number, " ", state, a line end
  kCondition,       // between the questions: the command word, the condition, "="
};

struct Form {
  Command command;
  std::array<Question, 3> questions;
  int question_count;
  Echo echo;
  std::string_view label;
  bool empty_row_first;  // the question stands on row 2
};

constexpr Form kForms[] = {
    {Command::kAsk, {{{"Parameter 1", 445}, {"Parameter 2", 455}}}, 2, Echo::kNone, "", false},
    {Command::kChangeColor,
     {{{"Foreground Color", 365}, {"Background Color", 375}}},
     2,
     Echo::kNone,
     "",
     false},
    {Command::kClearScreen, {}, 0, Echo::kNone, "", false},
    {Command::kDisplayFile, {{{"Filename to Display", 8002}}}, 1, Echo::kNone, "", true},
    {Command::kEndIF, {}, 0, Echo::kNone, "", false},
    {Command::kGetchoice, {{{"Choices", 2001}}}, 1, Echo::kLabelAndAnswer, "Choices", false},
    {Command::kIF, {{{"IF-->", 525}, {"", 545}}}, 2, Echo::kCondition, "", false},
    {Command::kListAnswer, {{{"Answer #", 901}}}, 1, Echo::kLabelAndAnswer, "Answer #", false},
    {Command::kOutputAnswer, {{{"Answer #", 3001}}}, 1, Echo::kLabelAndAnswer, "Answer #", false},
    {Command::kPostInfo, {}, 0, Echo::kPrefix, "", false},
    {Command::kQuit, {}, 0, Echo::kPrefix, "", false},
    {Command::kSetFlag,
     {{{"Flag Letter", 4001}, {"Flag Number", 4002}, {"OFF/ON", 4006}}},
     3,
     Echo::kFlag,
     "Flag set to:",
     false},
    {Command::kSetSecurity, {{{"Set to what Level", 7001}}}, 1, Echo::kNone, "", false},
};

constexpr int kLineForm = 320;
constexpr int kLineDisplayText = 325;
constexpr int kLinePipe = 327;
constexpr int kLineDisplayCorrect = 337;

// The hidden answer to the pipe question: keep the last choice.
constexpr std::string_view kKeepPipe = "%k@8w~&zb";

const Form& form_of(Command command) {
  for (const Form& form : kForms)
    if (form.command == command) return form;
  return kForms[0];
}

}  // namespace

Step run_command_form(Session& s) {
  console::Console& c = s.console;
  const Form& form = form_of(s.form);
  c.begin_step(kLineForm);
  yellow_clear(c);
  if (form.empty_row_first) c.print("", true);
  std::vector<std::string> answers;
  answers.reserve(static_cast<std::size_t>(form.question_count));
  for (int i = 0; i < form.question_count; ++i) {
    answers.push_back(ask(c, form.questions[i].prompt, form.questions[i].line));
    if (form.echo == Echo::kCondition && i == 0) {
      c.print(script::command_prefix(form.command), false);
      c.print(answers[0], false);
      c.print("=", false);
    }
  }
  switch (form.echo) {
    case Echo::kLabelAndAnswer:
      c.print(form.label, false);
      c.print(answers[0], true);
      break;
    case Echo::kPrefix:
      c.print(script::command_prefix(form.command), true);
      break;
    case Echo::kFlag:
      c.print(form.label, false);
      c.print(answers[0], false);
      c.print(answers[1], false);
      c.print(" ", false);
      c.print(answers[2], true);
      break;
    case Echo::kNone:
    case Echo::kCondition:
      break;
  }
  s.pending_line = script::command_line(form.command, answers);
  return Step::kConfirmation;
}

Step run_display_form(Session& s) {
  console::Console& c = s.console;
  for (;;) {  // a rejected line starts the form over
    c.begin_step(kLineForm);
    yellow_clear(c);
    const std::string text = ask(c, "Text to Display", kLineDisplayText);
    for (;;) {
      const std::string pipe = ask(c, "Add | (PIPE)", kLinePipe);
      if (answer_is(pipe, 'y'))
        s.pipe_suffix = "|";
      else if (answer_is(pipe, 'n'))
        s.pipe_suffix.clear();
      else if (pipe != kKeepPipe)
        continue;
      break;
    }
    yellow_clear(c);
    s.pending_line = script::command_line(Command::kDisplay, {text}, s.pipe_suffix);
    c.print(s.pending_line, true);
    c.print("", true);
    for (;;) {
      const std::string answer = ask(c, "CORRECT", kLineDisplayCorrect);
      if (answer_is(answer, 'y')) return Step::kAppend;
      if (answer_is(answer, 'n')) break;
    }
  }
}

}  // namespace vantrel::builder
