// The closing menu: quit and save, continue, or redo from the title screen.
#include <string_view>

#include "builder/session.h"
#include "console/console.h"

namespace vantrel::builder {

namespace {

constexpr int kLineMenuDraw = 1030;
constexpr int kLineOption = 1035;
constexpr int kLineQuit = 1036;
constexpr int kLineRedo = 1038;
constexpr int kLineDeleteQuestion = 20010;
constexpr int kLineDelete = 30000;

constexpr std::string_view kRule = "====================================";
// The hidden answer to the delete question: delete, as for "y".
constexpr std::string_view kDeleteAnyway = "Mq&!x42P";
// How long the farewell stands before the screen is cleared.
constexpr int kFarewellMs = 750;

}  // namespace

Step run_closing_menu(Session& s) {
  console::Console& c = s.console;
  c.set_color(15, 0);
  for (;;) {
    c.begin_step(kLineMenuDraw);
    c.clear_screen();
    c.set_color(14, 0);
    c.print("OPTIONS:", true);
    c.set_color(3, 0);
    c.print(kRule, true);
    c.set_color(15, 0);
    c.print("<Q>uit and SAVE ", false);
    c.print(s.script_name, true);
    c.print("<C>ontinue to ADD to ", false);
    c.print(s.script_name, true);
    c.print("<R>edo the WHOLE questionnaire", true);
    c.set_color(3, 0);
    c.print(kRule, true);
    c.set_color(10, 0);
    const std::string answer = ask(c, "Option", kLineOption);
    if (answer_is(answer, 'q')) return Step::kQuit;
    if (answer_is(answer, 'c')) return Step::kOptionsMenu;
    if (answer_is(answer, 'r')) return Step::kRedo;
    c.print("Invalid Resopnse! Try Again!", true);
  }
}

Step run_quit(Session& s) {
  // One step from here to the end: no break check inside it.
  console::Console& c = s.console;
  c.begin_step(kLineQuit);
  c.clear_screen();
  c.set_color(15, 0);
  c.print("Writing ", false);
  c.print(s.script_name, false);
  c.print(".......", true);
  check(c, s.file.close_all());
  c.print("", true);
  c.set_color(10, 0);
  c.print("Thank's For Using Vantrel", true);
  // Nobody watches a redirected run: the pause is for the eye only.
  if (c.stdout_is_console()) c.pause_ms(kFarewellMs);
  c.clear_screen();
  return Step::kEnd;
}

Step run_redo(Session& s) {
  console::Console& c = s.console;
  c.begin_step(kLineRedo);
  check(c, s.file.close_all());
  c.set_color(13, 0);
  for (;;) {
    c.begin_step(kLineDeleteQuestion);
    c.clear_screen();
    const std::string answer = ask(c, "Delete the ABORTED file", kLineDeleteQuestion);
    if (answer_is(answer, 'y') || answer == kDeleteAnyway) {
      c.begin_step(kLineDelete);
      check(c, s.file.remove(s.script_name));
      break;
    }
    if (answer_is(answer, 'n')) break;
  }
  return Step::kTitle;
}

}  // namespace vantrel::builder
