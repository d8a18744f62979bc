// The title screen and the naming of the script.
#include <array>
#include <string_view>

#include "builder/session.h"
#include "console/console.h"

namespace vantrel::builder {

namespace {

// The numbers the steps pass to begin_step, or to ask for the file name prompt; a failure report
// names the number of the step it happened in.
constexpr int kLineStart = 5;
constexpr int kLineTitle = 10;
constexpr int kLineFileName = 45;

// Twelve blanks, then 42 characters from the name to the closing parenthesis,
// a blank and the credit: 69 in all.
constexpr std::string_view kTitleLine1 =
    "            Vantrel (RemoteAccess Questionnaire Maker) by the authors";
constexpr std::string_view kTitleLine2 =
    "                   Copyright (C) 2026 the Vantrel authors";

// Ten rows of 54 columns; the drawing stands in columns 25 to 53.
constexpr std::array<std::string_view, 10> kLogo = {
    "                        \xDC\xDC\xDC\xDC                     \xDC\xDC\xDC\xDC ",
    "                         \xDB\xDB\xDB\xDB                   \xDB\xDB\xDB\xDB  ",
    "                           \xDB\xDB\xDB\xDB               \xDB\xDB\xDB\xDB    ",
    "                            \xDB\xDB\xDB\xDB             \xDB\xDB\xDB\xDB     ",
    "                              \xDB\xDB\xDB\xDB         \xDB\xDB\xDB\xDB       ",
    "                               \xDB\xDB\xDB\xDB       \xDB\xDB\xDB\xDB        ",
    "                                \xDB\xDB\xDB\xDB     \xDB\xDB\xDB\xDB         ",
    "                                  \xDB\xDB\xDB\xDB \xDB\xDB\xDB\xDB           ",
    "                                   \xDB\xDB\xDB\xDB\xDB\xDB\xDB            ",
    "                                   \xDF\xDF\xDF\xDF\xDF\xDF\xDF            ",
};

}  // namespace

// Like the other steps here, it does its work on the session's console and returns the step to run
// next. begin_step comes first, so a waiting break is seen before anything changes.
Step run_start(Session& s) {
  console::Console& c = s.console;
  c.begin_step(kLineStart);
  c.function_keys_off();
  return Step::kTitle;
}

Step run_title(Session& s) {
  console::Console& c = s.console;
  c.begin_step(kLineTitle);
  c.set_color(10, 1);
  c.clear_screen();
  c.print(kTitleLine1, true);
  c.print(kTitleLine2, true);
  c.print("", true);
  c.set_color(14, 1);
  for (int i = 0; i < 3; ++i) c.print("", true);
  // With the two title lines, the blank lines around it and its own ten rows, the logo ends the
  // first 19 lines, and the prompt goes on the twentieth.
  for (std::string_view row : kLogo) c.print(row, true);
  c.set_color(11, 1);
  for (int i = 0; i < 3; ++i) c.print("", true);
  // Without a line end the cursor stays behind the text, so the three prints share one row while
  // the colour changes between them.
  c.print("                             ->", false);
  c.set_color(12, 1);
  c.print(" Press Any Key ", false);
  c.set_color(11, 1);
  c.print("<-", true);
  c.wait_for_key();  // any key; its value does not matter
  return Step::kNaming;
}

// Asks again until the answer is not empty; that is the only test made on the name here.
Step run_naming(Session& s) {
  console::Console& c = s.console;
  for (;;) {
    yellow_clear(c);
    std::string answer = ask(c, "What FILENAME will you use (NO EXTENSION!)", kLineFileName);
    if (!answer.empty()) {
      // The suffix is added to whatever was typed: TEST becomes TEST.Q-A, and TEST.BAK would
      // become TEST.BAK.Q-A. The answer may be moved from because the step returns at once.
      s.script_name = std::move(answer) + ".Q-A";
      return Step::kCreation;
    }
    c.set_color(13, 0);
    c.print("You MUST use a FILENAME!", true);
    c.print("", true);
  }
}

}  // namespace vantrel::builder
