// The options menu: the boxed list of commands and the choice.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "builder/session.h"
#include "console/console.h"

namespace vantrel::builder {

namespace {

constexpr int kLineDraw = 205;
constexpr int kLineInput = 215;

// The hidden input that confirms the last built line again.
constexpr std::string_view kReconfirm = "&!KWRtu%";

std::string repeat(char c, int n) {
  return std::string(static_cast<std::size_t>(n), c);
}

// One row of entries: three blanks inside the bar, the left entry in 24
// columns and the right one in 23, so that they start in columns 19 and 43.
std::string entry_row(std::string_view left, std::string_view right) {
  std::string row = "\xBA   ";
  row += left;
  row += repeat(' ', 24 - static_cast<int>(left.size()));
  row += right;
  row += repeat(' ', 23 - static_cast<int>(right.size()));
  row += "\xBA ";
  return row;
}

// The builder's box; the editor's differs in its last entry.
std::array<std::string, 12> menu_box(std::string_view last_entry = "[DONE] Save/Quit/Redo") {
  const std::string rule = repeat('\xC4', 50);
  const std::string shades =
      repeat('\xB0', 4) + repeat('\xB1', 4) + repeat('\xB2', 4) + repeat('\xDB', 4);
  const std::string shades_back =
      repeat('\xDB', 4) + repeat('\xB2', 4) + repeat('\xB1', 4) + repeat('\xB0', 4);
  return {
      "\xD6" + rule + "\xB7 ",
      "\xBA" + shades + "   OPTIONS MENU   " + shades_back + "\xBA ",
      "\xC7" + rule + "\xB6 ",
      entry_row("[A]sk", "[P]ostInfo"),
      entry_row("[C]hangeColor", "[Q]uit"),
      entry_row("[D]isplay", "[S]etFlag"),
      entry_row("[E]ndIF", "[*] DisplayFile"),
      entry_row("[G]etChoice", "[#] SetSecurity"),
      entry_row("[I]f", "[@] ClearScreen"),
      entry_row("[L]istAnswer", "[!] Refresh Screen"),
      entry_row("[O]utputAnswer", last_entry),
      "\xD3" + rule + "\xBD ",
  };
}

using script::Word;

struct Choice {
  std::string_view first;
  std::string_view second;  // the other letter case, or empty
  Step step;
  Word form;  // for kCommandForm
};

// In the order they are tested, for the builder's menu and the editor's
// menu for a new line alike. "!" leads back to the menu itself: a redraw.
constexpr Choice kChoices[] = {
    {"d", "D", Step::kDisplayForm, Word::kDisplay},
    {"!", "", Step::kOptionsMenu, Word::kAsk},
    {"c", "C", Step::kCommandForm, Word::kChangeColor},
    {"e", "E", Step::kCommandForm, Word::kEndIf},
    {"a", "A", Step::kCommandForm, Word::kAsk},
    {"@", "", Step::kCommandForm, Word::kClearScreen},
    {"i", "I", Step::kCommandForm, Word::kIf},
    {"l", "L", Step::kCommandForm, Word::kListAnswer},
    {"*", "", Step::kCommandForm, Word::kDisplayFile},
    {"DONE", "done", Step::kClosingMenu, Word::kAsk},
    {"g", "G", Step::kCommandForm, Word::kGetChoice},
    {"o", "O", Step::kCommandForm, Word::kOutputAnswer},
    {"s", "S", Step::kCommandForm, Word::kSetFlag},
    {"p", "P", Step::kCommandForm, Word::kPostInfo},
    {"q", "Q", Step::kCommandForm, Word::kQuit},
    {"#", "", Step::kCommandForm, Word::kSetSecurity},
};
// Each menu's own last choice, tested after the others.
constexpr Choice kReconfirmChoice = {kReconfirm, "", Step::kConfirmation, Word::kAsk};
constexpr Choice kTextChoice = {"t", "T", Step::kConfirmation, Word::kUnknown};

console::FixedRows box_rows(std::string_view last_entry) {
  // The first row starts at the cursor; the others bring their own indent.
  std::array<std::string, 12> box = menu_box(last_entry);
  for (std::size_t i = 1; i < box.size(); ++i) box[i] = repeat(' ', 14) + box[i];
  return console::FixedRows(std::vector<std::string>(box.begin(), box.end()));
}

// Draws the box and asks until an answer is one of the choices.
const Choice& choose(console::Console& c, const console::FixedRows& rows, const Choice& last) {
  c.begin_step(kLineDraw);
  c.set_color(11, 0);
  c.clear_screen();
  c.move_cursor(7, 15);
  c.print_rows(rows);
  for (;;) {
    c.set_color(10, 0);
    const std::string answer = ask(c, "                  Input", kLineInput);
    // The first letters first: most answers are one letter long.
    auto same = [&answer](std::string_view word) {
      return answer.size() == word.size() &&
             (word.empty() || (answer[0] == word[0] && answer == word));
    };
    const auto chosen = [&same](const Choice& choice) {
      return same(choice.first) || (!choice.second.empty() && same(choice.second));
    };
    for (const Choice& choice : kChoices)
      if (chosen(choice)) return choice;
    if (chosen(last)) return last;
  }
}

}  // namespace

Step run_options_menu(Session& s) {
  static const console::FixedRows rows = box_rows("[DONE] Save/Quit/Redo");
  const Choice& choice = choose(s.console, rows, kReconfirmChoice);
  s.form = choice.form;
  return choice.step;  // "!" is the menu itself: drawn afresh
}

NewLine ask_new_line_kind(console::Console& c) {
  static const console::FixedRows rows = box_rows("[T] Text  [DONE] Back");
  for (;;) {
    const Choice& choice = choose(c, rows, kTextChoice);
    switch (choice.step) {
      case Step::kOptionsMenu:
        continue;               // "!": drawn afresh
      case Step::kClosingMenu:  // "DONE": back, nothing added
        return NewLine{NewLine::Kind::kNone, choice.form};
      case Step::kConfirmation:
        return NewLine{NewLine::Kind::kText, choice.form};
      case Step::kDisplayForm:
        return NewLine{NewLine::Kind::kDisplay, choice.form};
      default:
        return NewLine{NewLine::Kind::kForm, choice.form};
    }
  }
}

}  // namespace vantrel::builder
