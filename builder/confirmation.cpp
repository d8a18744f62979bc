// The line confirmation and the append step.
#include "builder/session.h"
#include "console/console.h"

namespace vantrel::builder {

namespace {

constexpr int kLineShow = 290;
constexpr int kLineCorrect = 297;
constexpr int kLineAppend = 304;

}  // namespace

Step run_confirmation(Session& s) {
  console::Console& c = s.console;
  c.begin_step(kLineShow);
  yellow_clear(c);
  c.print("", true);
  c.print(s.pending_line, true);
  c.print("", true);
  // Only y or n leaves the loop; after any other answer the message is printed and the question
  // asked again, with the pending line not printed a second time.
  for (;;) {
    const std::string answer = ask(c, "CORRECT", kLineCorrect);
    if (answer_is(answer, 'y')) return Step::kAppend;
    // Going to the menu skips the append step, so the refused line is not written.
    if (answer_is(answer, 'n')) return Step::kOptionsMenu;
    c.print("", true);
    c.print("Invalid Response! Try Again!", true);
  }
}

Step run_append(Session& s) {
  s.console.begin_step(kLineAppend);
  check(s.console, s.file.write_line(s.pending_line));
  return Step::kOptionsMenu;
}

}  // namespace vantrel::builder
