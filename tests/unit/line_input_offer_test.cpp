// Line input offering a present value, as the editor's forms ask: from
// redirected input (the value in the prompt, an empty line keeps it) and
// typed at a console (the value on the edit line, Enter keeps it).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_input.h"
#include "console/text_screen.h"

namespace vantrel::console {
namespace {

// Keys from a string; what is printed kept as the redirected output has it,
// and on a screen of its own when the keys are typed at a console.
class KeysConsole final : public Console {
 public:
  // One byte of keys is one key press, "\r" being Enter. The flag decides whether there is a
  // screen, whether answers are echoed and what the two is_console questions return.
  KeysConsole(std::string keys, bool at_console)
      : keys_(std::move(keys)), at_console_(at_console) {}

  void set_color(int, int) override {}
  void clear_screen() override { screen_.clear(); }
  void move_cursor(int row, int col) override { screen_.move_to(row, col); }
  // Text goes to both records whatever the mode, so a test may read either one. The output gets
  // "\r\n" for a line end, which the expected strings must spell out.
  void print(std::string_view text, bool line_end, bool) override {
    out_ += text;
    if (line_end) out_ += "\r\n";
    screen_.print(text, line_end);
  }
  // The question mark and blank are added here, so the prompts in the tables come without them. On
  // the screen no line end follows, which leaves the cursor where the answer starts.
  void print_prompt(std::string_view prompt) override {
    out_ += prompt;
    out_ += "? ";
    screen_.print(std::string(prompt) + "? ", false);
  }
  void print_rows(const FixedRows&) override {}
  void function_keys_off() override {}
  void begin_step(int) override {}
  int current_line() const override { return 0; }
  // With the keys used up, at() throws, so a wait that no key can answer fails the test instead of
  // hanging. It moves the same index as next_line_key.
  Key wait_for_key() override { return Key::character(keys_.at(at_++)); }
  Read next_line_key(Key& key) override {
    if (at_ == keys_.size()) return Read::kEndOfInput;
    // The cast keeps bytes above 0x7F from turning negative where char is signed.
    key = Key::character(static_cast<std::uint8_t>(keys_[at_++]));
    return Read::kKey;
  }
  bool take_break_key() override { return false; }
  TextScreen* screen() override { return at_console_ ? &screen_ : nullptr; }
  // Redirected keys leave no trace of their own in the output; this puts the answer and its line
  // end behind the prompt. At a console it adds nothing.
  void echo_answer(std::string_view line) override {
    if (!at_console_) print(line, true, false);
  }
  bool stdout_is_console() const override { return at_console_; }
  bool stdin_is_console() const override { return at_console_; }
  void pause_ms(int) override {}

  const std::string& output() const { return out_; }
  // Row 1 of the screen as text, trailing blanks removed.
  std::string first_row() const {
    std::string row;
    for (int col = 1; col <= kCols; ++col) row += static_cast<char>(screen_.at(1, col).ch);
    // For a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // an empty string. The cut also takes the blank behind a bare prompt, hence "Parameter 1?" in
    // the table.
    return row.substr(0, row.find_last_not_of(' ') + 1);
  }

 private:
  std::string keys_;
  std::size_t at_ = 0;
  bool at_console_;
  std::string out_;
  TextScreen screen_;
};

// The keys may hold several lines, as when a refused answer is followed by a second try. With
// whole_line set, commas, quotes and blanks in a typed line belong to the answer.
struct Case {
  const char* name;
  const char* prompt;
  std::string present;
  bool whole_line;
  std::string keys;
  std::string answer;
  std::string shown;  // redirected: the output; at a console: row 1 of the screen
};

// Since an empty line keeps the value, two double quotes are the way to answer with nothing.
// Control bytes change in the prompt alone: the tab behind one character becomes seven blanks, so
// b stands eight places after the start of the value, and "\r" shows as ^M, while the answer still
// has the original bytes.
TEST(LineInputOffer, FromRedirectedInputTheValueStandsInThePrompt) {
  const Case cases[] = {
      {"an empty line keeps it", "Parameter 1", "30", false, "\r", "30", "Parameter 1 [30]? \r\n"},
      {"a new answer replaces it", "Parameter 1", "30", false, "20\r", "20",
       "Parameter 1 [30]? 20\r\n"},
      {"two double quotes give the empty answer", "Text to Display", "Hi", false, "\"\"\r", "",
       "Text to Display [Hi]? \"\"\r\n"},
      {"a value with a comma is kept as it is", "Text to Display", "a, b", false, "\r", "a, b",
       "Text to Display [a, b]? \r\n"},
      {"a line of two answers is asked again, with the offer", "Parameter 1", "30", false,
       "a,b\r\r", "30", "Parameter 1 [30]? a,b\r\n\r\nRedo from start\r\nParameter 1 [30]? \r\n"},
      {"an empty prompt shows the value alone", "", "yes", false, "\r", "yes", "[yes]? \r\n"},
      {"bytes that would act on the output are shown, and kept", "Text", "a\tb\rc\x0c", true, "\r",
       "a\tb\rc\x0c", "Text [a       b^Mc^L]? \r\n"},
      {"a whole line is taken as typed", "Text", "Goto X", true, "Display \"a, b\"  \r",
       "Display \"a, b\"  ", "Text [Goto X]? Display \"a, b\"  \r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh console, because the key index, output and screen carry on from call
    // to call.
    KeysConsole console(c.keys, false);
    EXPECT_EQ(line_input(console, c.prompt, Offer{c.present, c.whole_line}), c.answer);
    EXPECT_EQ(console.output(), c.shown);
  }
}

// Enter on an untouched line returns the offered value itself, not what the screen shows: a tab
// appears as one blank yet comes back as a tab. Once a key changes the line, the shown text
// counts, so typing x gives "a bx" with a blank. Values with a comma or outer blanks are offered
// in quotes so that the line reads back as one answer.
TEST(LineInputOffer, AtAConsoleTheValueStandsOnTheEditLine) {
  const std::string kBackspace = "\x08";
  const std::string kEsc = "\x1b";
  const Case cases[] = {
      {"Enter keeps it", "Parameter 1", "30", false, "\r", "30", "Parameter 1? 30"},
      {"the cursor stands behind it", "Parameter 1", "30", false, kBackspace + "5\r", "35",
       "Parameter 1? 35"},
      {"Esc and Enter give the empty answer", "Parameter 1", "30", false, kEsc + "\r", "",
       "Parameter 1?"},
      {"blanks at the ends are offered in double quotes", "Text to Display", " lead ", false, "\r",
       " lead ", "Text to Display? \" lead \""},
      {"a comma is offered in double quotes", "Text to Display", "a, b", false, "\r", "a, b",
       "Text to Display? \"a, b\""},
      {"a value no typed line gives is kept as offered", "Text to Display", "say \"hi\", ok", false,
       "\r", "say \"hi\", ok", "Text to Display? say \"hi\", ok"},
      {"a tab of a whole line is kept as offered", "Text", "a\tb", true, "\r", "a\tb", "Text? a b"},
      {"a whole line typed on is taken as it stands", "Text", "a\tb", true, "x\r", "a bx",
       "Text? a bx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeysConsole console(c.keys, true);
    EXPECT_EQ(line_input(console, c.prompt, Offer{c.present, c.whole_line}), c.answer);
    EXPECT_EQ(console.first_row(), c.shown);
  }
}

// The edit line takes 255 of the 300 characters. Enter alone still returns the full 300, but one
// backspace makes the cut line the answer, and 255 - 1 leaves 254.
TEST(LineInputOffer, ALongValueIsOfferedCutToTheLineLimit) {
  const std::string present(300, 'x');
  KeysConsole kept(std::string("\r"), true);
  EXPECT_EQ(line_input(kept, "Text", Offer{present, true}), present);
  KeysConsole edited(std::string("\x08\r"), true);
  EXPECT_EQ(line_input(edited, "Text", Offer{present, true}), std::string(254, 'x'));
}

// No offer is different from an offered empty string: nullopt leaves the brackets out of the
// prompt. The whole_line flag still holds, so "a,b" is one answer here and is not asked again.
TEST(LineInputOffer, NothingOfferedAsksAsTheBuilderDoes) {
  KeysConsole offered_nothing(std::string("a,b\r"), false);
  EXPECT_EQ(line_input(offered_nothing, "Text", Offer{std::nullopt, true}), "a,b");
  EXPECT_EQ(offered_nothing.output(), "Text? a,b\r\n");
  // The call without an Offer has nothing to keep, so an empty line is itself the answer.
  KeysConsole builder(std::string("\r"), false);
  EXPECT_EQ(line_input(builder, "Input"), "");
  EXPECT_EQ(builder.output(), "Input? \r\n");
}

}  // namespace
}  // namespace vantrel::console
