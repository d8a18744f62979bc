// The command forms: each clears the screen, asks its questions, echoes and
// builds the pending line. Thirteen share one course, told by a table; the
// Display form has its own.
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "builder/session.h"
#include "console/console.h"

namespace vantrel::builder {

namespace {

using script::Word;

enum class Echo {
  kNone,
  kLabelAndAnswer,  // the label, then the answer, a line end
  kPrefix,          // the command word, a line end
  kFlag,            // "Flag set to:", letter, number, " ", state, a line end
  kCondition,       // between the questions: the command word, the condition, "="
};

// What the builder's screens add to a command's line form (its questions
// are the vocabulary's): the line of each question, for a failure, and the
// echo.
struct Form {
  Word command;
  std::array<int, 3> question_lines;
  Echo echo;
  std::string_view label;
  bool empty_row_first;  // the question stands on row 2
};

constexpr Form kForms[] = {
    {Word::kAsk, {445, 455}, Echo::kNone, "", false},
    {Word::kChangeColor, {365, 375}, Echo::kNone, "", false},
    {Word::kClearScreen, {}, Echo::kNone, "", false},
    {Word::kDisplayFile, {8002}, Echo::kNone, "", true},
    {Word::kEndIf, {}, Echo::kNone, "", false},
    {Word::kGetChoice, {2001}, Echo::kLabelAndAnswer, "Choices", false},
    {Word::kIf, {525, 545}, Echo::kCondition, "", false},
    {Word::kListAnswer, {901}, Echo::kLabelAndAnswer, "Answer #", false},
    {Word::kOutputAnswer, {3001}, Echo::kLabelAndAnswer, "Answer #", false},
    {Word::kPostInfo, {}, Echo::kPrefix, "", false},
    {Word::kQuit, {}, Echo::kPrefix, "", false},
    {Word::kSetFlag, {4001, 4002, 4006}, Echo::kFlag, "Flag set to:", false},
    {Word::kSetSecurity, {7001}, Echo::kNone, "", false},
};

constexpr int kLineForm = 320;
constexpr int kLineDisplayText = 325;
constexpr int kLinePipe = 327;
constexpr int kLineDisplayCorrect = 337;

// The hidden answer to the pipe question: keep the last choice.
constexpr std::string_view kKeepPipe = "%k@8w~&zb";

const Form& form_of(Word command) {
  for (const Form& form : kForms)
    if (form.command == command) return form;
  return kForms[0];
}

}  // namespace

std::string ask_command_form(console::Console& c, Word command,
                             const std::vector<std::string>* present) {
  const Form& form = form_of(command);
  const std::span<const script::Question> questions = script::line_form(form.command)->asked();
  c.begin_step(kLineForm);
  yellow_clear(c);
  if (form.empty_row_first) c.print("", true);
  std::vector<std::string> answers;
  answers.reserve(questions.size());
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const std::string* offered = present && i < present->size() ? &(*present)[i] : nullptr;
    answers.push_back(ask(c, questions[i].prompt, form.question_lines[i], offered));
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
  return script::command_line(form.command, answers);
}

std::string ask_display_text(console::Console& c, std::string& pipe_suffix,
                             const script::FormAnswers* present) {
  const std::string* text_offered =
      present && !present->answers.empty() ? &present->answers[0] : nullptr;
  const std::string text = ask(c, script::line_form(Word::kDisplay)->questions[0].prompt,
                               kLineDisplayText, text_offered);
  // The present pipe as the answer that keeps it.
  const std::string pipe_offered = present && !present->pipe_suffix.empty() ? "Y" : "N";
  for (;;) {
    const std::string pipe = ask(c, "Add | (PIPE)", kLinePipe, present ? &pipe_offered : nullptr);
    if (answer_is(pipe, 'y'))
      pipe_suffix = "|";
    else if (answer_is(pipe, 'n'))
      pipe_suffix.clear();
    else if (pipe != kKeepPipe)
      continue;
    return text;
  }
}

Step run_command_form(Session& s) {
  s.pending_line = ask_command_form(s.console, s.form);
  return Step::kConfirmation;
}

Step run_display_form(Session& s) {
  console::Console& c = s.console;
  for (;;) {  // a rejected line starts the form over
    c.begin_step(kLineForm);
    yellow_clear(c);
    const std::string text = ask_display_text(c, s.pipe_suffix);
    yellow_clear(c);
    s.pending_line = script::command_line(Word::kDisplay, {text}, s.pipe_suffix);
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
