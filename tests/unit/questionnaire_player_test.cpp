// The player on a fake console whose screen is the program's own screen
// model, put up as the program's console puts it: DisplayFile's screen
// among the script's other output, and the Goto that jumps to its label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/caller_screen.h"
#include "console/text_screen.h"
#include "questionnaire/answers_file.h"
#include "questionnaire/player.h"
#include "tests/support/process.h"

namespace vantrel::questionnaire {
namespace {

using console::make_attr;
using console::TextScreen;

// The end of the steps a test lets a script take.
struct Stop {};

// Sends the player's output to a TextScreen that the tests can inspect and records the line of
// each step. Input is answered at once, an empty string for ask and character 13 for next_key, so
// no script waits.
class ScreenConsole final : public CallerConsole {
 public:
  ScreenConsole() { screen_.set_whole_screen(true); }

  void begin_step(std::size_t line) override {
    // Tested before the line is recorded: with a limit of 8, steps_ holds eight lines and the
    // ninth call throws, which unwinds out of Player::run.
    if (steps_.size() == step_limit_) throw Stop{};
    steps_.push_back(line);
  }
  void set_color(int fg, int bg) override { screen_.set_color(fg, bg); }
  void clear_screen() override { screen_.clear(); }
  void show(std::string_view text) override {
    for (char c : text) screen_.put_byte(static_cast<std::uint8_t>(c));
  }
  std::string ask(std::size_t, bool) override { return {}; }
  console::Key next_key() override { return console::Key::character(13); }
  CallerScreen screen() override { return app::caller_screen_of(screen_); }
  void put_screen(const DrawnScreen& drawn) override {
    app::put_caller_screen(screen_, drawn.screen);
  }

  const TextScreen& text_screen() const { return screen_; }
  // The lines of the steps taken, and how many it may take.
  const std::vector<std::size_t>& steps() const { return steps_; }
  void limit_steps(std::size_t n) { step_limit_ = n; }
  // Rows and columns count from 1. Trailing blanks are dropped, so a blank the script printed at
  // the end of a row cannot be seen here.
  std::string row(int r) const {
    std::string text;
    for (int c = 1; c <= console::kCols; ++c) text += static_cast<char>(screen_.at(r, c).ch);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

 private:
  TextScreen screen_;
  std::vector<std::size_t> steps_;
  // Bounds a script that loops by mistake. play does not catch Stop, so reaching this limit fails
  // the test instead of hanging it.
  std::size_t step_limit_ = 1000;
};

class PlayerOnAScreen : public ::testing::Test {
 protected:
  // Each call makes a new Player but keeps console_, so a second play in one test starts with the
  // screen the first one left.
  void play(const std::string& script) {
    PlayOptions options;
    options.text_folder = dir_.path();
    AnswersFile answers;
    // A false result from open means success. A failing ASSERT here returns from play only, and
    // the calling test carries on.
    ASSERT_FALSE(answers.open(dir_.file("Q.ASW")));
    Player player(script, options, console_, answers);
    player.run();
  }
  testing::ScratchDir dir_;
  ScreenConsole console_;
};

TEST_F(PlayerOnAScreen, DisplayFileDrawsWhereTheScriptStoppedAndTheScriptGoesOnBehindIt) {
  // "Hi " leaves the cursor in column 4, where X lands in bright red (4 + 8 = 12). The cursor then
  // moves from column 5 to 8 for Y. Z opens row 2 on blue, so "more" follows from column 2.
  ASSERT_TRUE(testing::write_file(dir_.file("ART.ANS"), "\x1b[1;31mX\x1b[3CY\r\n\x1b[44mZ"));
  play("ChangeColor 14 0\r\nDisplay \"Hi \"\r\nDisplayFile ART\r\nDisplay \"more\"\r\nQuit\r\n");
  EXPECT_EQ(console_.row(1), "Hi X   Y");
  EXPECT_EQ(console_.row(2), "Zmore");
  EXPECT_EQ(console_.text_screen().at(1, 1).attr, make_attr(14, 0));
  EXPECT_EQ(console_.text_screen().at(1, 4).attr, make_attr(12, 0)) << "the file's colours";
  EXPECT_EQ(console_.text_screen().at(2, 1).attr, make_attr(12, 1));
  EXPECT_EQ(console_.text_screen().at(2, 2).attr, make_attr(14, 0))
      << "the script's own colours again after the file";
}

TEST_F(PlayerOnAScreen, TheFilesRecordTurnsBlinkIntoBrightBackgrounds) {
  // With the parts added below, the record comes to 128 bytes: 94 here, 11 on the next line, then
  // one flag byte and 22 zeros. The zeros are built by count because a literal passed as a C
  // string would end at its first one.
  std::string record = "SAUCE00" + std::string(75, ' ') + "19960204" + std::string(4, '\0');
  record += "\x01\x01" + std::string(8, '\0') + std::string(1, '\0');
  // The two records differ in this single byte, 1 here and 0 in the other, so the differing
  // results can come from nothing else.
  const std::string ice = record + "\x01" + std::string(22, '\0');
  const std::string blink = record + std::string(1, '\0') + std::string(22, '\0');
  ASSERT_TRUE(testing::write_file(dir_.file("ICE.ANS"), "\x1b[5;44mA\x1a" + ice));
  ASSERT_TRUE(testing::write_file(dir_.file("BLINK.ANS"), "\x1b[5;44mB\x1a" + blink));
  play("DisplayFile ICE\r\nQuit\r\n");
  EXPECT_EQ(console_.row(1), "A");
  EXPECT_TRUE(console_.text_screen().bright_backgrounds());
  // Blue is background 1; with blink read as brightness it becomes 1 + 8 = 9.
  EXPECT_EQ(console::shown_bg(console_.text_screen().at(1, 1).attr, true), 9);
  // The console still has bright backgrounds on from the first file, so this shows that the second
  // one switches them off.
  play("DisplayFile BLINK\r\nQuit\r\n");
  EXPECT_FALSE(console_.text_screen().bright_backgrounds()) << "each file says for itself";
}

TEST_F(PlayerOnAScreen, GotoGoesOnAfterItsLabelWhereverItStands) {
  // The name and security level come from PlayOptions left at its defaults.
  const std::string kRecord = "(end of the script; caller Sysop, security 10)";
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::size_t> steps;  // the lines run, the first 8 at most
    std::string row1;                // what the screen shows first (the record, at the end)
  };
  const Case cases[] = {
      {"forward, on after the label",
       "Goto end\r\nDisplay \"skipped\"\r\n:END\r\nQuit\r\n",
       {1, 4},
       kRecord},
      {"the label on the line just above: the Goto runs again and again",
       ":again\r\nGoto again\r\nDisplay \"never\"\r\n",
       {1, 2, 2, 2, 2, 2, 2, 2},
       ""},
      {"two lines above",
       ":again\r\nDisplay \"x\"\r\nGoto AGAIN\r\n",
       {1, 2, 3, 2, 3, 2, 3, 2},
       "xxxx"},
      {"a label defined twice: the first",
       "Goto a\r\n:a\r\nQuit\r\n:A\r\nDisplay \"the second\"\r\n",
       {1, 3},
       kRecord},
      {"no such label: a note, and on",
       "Goto nowhere\r\nQuit\r\n",
       {1, 2},
       "(Goto nowhere: no such label; the script goes on)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenConsole console;
    console.limit_steps(8);
    PlayOptions options;
    AnswersFile answers;
    ASSERT_FALSE(answers.open(dir_.file("Q.ASW")));
    Player player(c.script, options, console, answers);
    // Scripts that loop leave by Stop, the others return normally; both ways go on to the same
    // comparisons.
    try {
      player.run();
    } catch (const Stop&) {
    }
    EXPECT_EQ(console.steps(), c.steps);
    EXPECT_EQ(console.row(1), c.row1);
  }
}

}  // namespace
}  // namespace vantrel::questionnaire
