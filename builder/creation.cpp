// The script made under its name, its header and starting colours written.
#include "builder/session.h"
#include "console/console.h"

namespace vantrel::builder {

namespace {

constexpr int kLineCreate = 65;
constexpr int kLineHeader[] = {66, 67};
constexpr int kLineCredit[] = {68, 69, 70, 71};
constexpr int kLineForeground = 95;
constexpr int kLineBackground = 105;
constexpr int kLineStartingColor = 115;

// Asks until the answer is not empty; each repeat on the next row, as it stands.
std::string ask_not_empty(console::Console& c, std::string_view prompt, int line) {
  for (;;) {
    std::string answer = ask(c, prompt, line);
    if (!answer.empty()) return answer;
  }
}

}  // namespace

Step run_creation(Session& s) {
  console::Console& c = s.console;
  c.begin_step(kLineCreate);
  check(c, s.file.create(s.script_name));

  const auto header = script::script_header();
  for (int i = 0; i < 2; ++i) {
    c.begin_step(kLineHeader[i]);
    check(c, s.file.write_line(header[i]));
  }
  // The credit line goes out in four pieces that form one line.
  const std::string credit = std::string(script::kCreditText) + "|";
  const std::string_view pieces[] = {"Display ", "\"", credit};
  for (int i = 0; i < 3; ++i) {
    c.begin_step(kLineCredit[i]);
    check(c, s.file.write(pieces[i]));
  }
  c.begin_step(kLineCredit[3]);
  check(c, s.file.write_line("\""));

  c.set_color(12, 0);
  const std::string foreground = ask_not_empty(c, "Starting Color (Foreground)", kLineForeground);
  const std::string background = ask_not_empty(c, "Starting Color (Background)", kLineBackground);
  c.begin_step(kLineStartingColor);
  check(c, s.file.write_line(script::starting_color_line(foreground, background)));
  c.set_color(11, 0);
  return Step::kOptionsMenu;
}

}  // namespace vantrel::builder
