// The player's screen after a DisplayFile of an .ANS file, cell by cell
// against the scene's reference renderer (ansilove) drawing the same file.
//
// The reference draws the whole file on a canvas as tall as the drawing;
// the screen shows its last 25 rows once the file has scrolled it. Screen
// row r is compared with canvas row r + s, where s is the number of rows
// the file scrolled off the top (no fixture clears the screen after it has
// scrolled, which would start the reference's canvas again). Canvas rows
// past its end are blank black. A cell is right when its pixels, drawn from
// the reference's own glyphs and palette, are the picture's.
//
// differs.ans holds the cases where the reference departs from the PC's
// driver; the rows it lists in differs.rows are measured apart and not held
// to the bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/caller_screen.h"
#include "console/text_screen.h"
#include "questionnaire/answers_file.h"
#include "questionnaire/player.h"
#include "tests/reference/picture.h"
#include "tests/support/process.h"

namespace vantrel::reference {
namespace {

using console::TextScreen;

constexpr double kBar = 0.99;

std::string find_ansilove() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/ansilove";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The end of the one command the fixtures' script runs before the next.
struct Stop {};

// A caller's console whose screen is the program's own screen model, as
// the program's console puts the caller's screen on it.
class ScreenConsole final : public questionnaire::CallerConsole {
 public:
  ScreenConsole() { screen_.set_whole_screen(true); }

  void begin_step(std::size_t line) override {
    if (line > 1) throw Stop{};
  }
  void set_color(int fg, int bg) override { screen_.set_color(fg, bg); }
  void clear_screen() override { screen_.clear(); }
  void show(std::string_view text) override {
    for (char c : text) screen_.put_byte(static_cast<std::uint8_t>(c));
  }
  std::string ask(std::size_t, bool) override { throw Stop{}; }
  console::Key next_key() override { throw Stop{}; }
  questionnaire::CallerScreen screen() override { return app::caller_screen_of(screen_); }
  void put_screen(const questionnaire::DrawnScreen& drawn) override {
    app::put_caller_screen(screen_, drawn.screen);
    scrolled_ += static_cast<int>(drawn.scrolled);
  }

  const TextScreen& text_screen() const { return screen_; }
  // Rows scrolled off the top so far.
  int scrolled() const { return scrolled_ + static_cast<int>(screen_.scroll_count()); }

 private:
  TextScreen screen_;
  int scrolled_ = 0;
};

ScreenCell shown(const TextScreen& screen, int row, int col) {
  const console::Cell cell = screen.at(row, col);
  return ScreenCell{cell.ch, console::attr_fg(cell.attr),
                    console::shown_bg(cell.attr, screen.bright_backgrounds())};
}

// The screen rows whose cells are measured apart (differs.rows: a number
// at the start of each line, then why).
std::set<int> rows_apart(const std::string& path) {
  std::set<int> rows;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] >= '0' && line[0] <= '9') rows.insert(std::stoi(line));
  return rows;
}

class Reference : public ::testing::TestWithParam<const char*> {
 protected:
  static void SetUpTestSuite() {
    ansilove_ = new std::string(find_ansilove());
    if (ansilove_->empty()) return;
    testing::ScratchDir dir;
    ASSERT_TRUE(testing::write_file(dir.file("glyphs.bin"), Glyphs::calibration_file()));
    const testing::Redirected drawn = testing::run_with_arguments(
        *ansilove_, dir.path(),
        {"-q", "-i", "-c", "80", "-t", "bin", "-o", "glyphs.png", "glyphs.bin"});
    ASSERT_EQ(drawn.exit_status, 0) << drawn.errors;
    const std::optional<Picture> picture = read_png(dir.file("glyphs.png"));
    ASSERT_TRUE(picture) << "the calibration's picture cannot be read";
    const std::optional<Glyphs> glyphs = Glyphs::from_calibration(*picture);
    ASSERT_TRUE(glyphs) << "the calibration's picture is not the one written";
    glyphs_ = new Glyphs(*glyphs);
  }
  static void TearDownTestSuite() {
    delete ansilove_;
    delete glyphs_;
  }
  static std::string* ansilove_;
  static Glyphs* glyphs_;
};

std::string* Reference::ansilove_ = nullptr;
Glyphs* Reference::glyphs_ = nullptr;

TEST_P(Reference, TheScreenShowsTheFileAsTheReferenceDrawsIt) {
  if (ansilove_ == nullptr || ansilove_->empty())
    GTEST_SKIP() << "ansilove is not installed: the player's screen is not measured against it";
  ASSERT_NE(glyphs_, nullptr);
  const std::string name = GetParam();
  const std::string fixtures = REFERENCE_FIXTURES;
  testing::ScratchDir dir;
  const testing::Redirected drawn = testing::run_with_arguments(
      *ansilove_, dir.path(), {"-q", "-S", "-o", "drawn.png", fixtures + "/" + name + ".ans"});
  ASSERT_EQ(drawn.exit_status, 0) << drawn.errors;
  const std::optional<Picture> picture = read_png(dir.file("drawn.png"));
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->width, kColumns * kCellWidth);

  questionnaire::PlayOptions options;
  options.text_folder = fixtures;
  questionnaire::AnswersFile answers;
  ASSERT_FALSE(answers.open(dir.file("Q.ASW")));
  ScreenConsole console;
  const std::string script = "DisplayFile " + name + "\r\nQuit\r\n";
  questionnaire::Player player(script, options, console, answers);
  EXPECT_THROW(player.run(), Stop);

  const std::set<int> apart = rows_apart(fixtures + "/" + name + ".rows");
  int right = 0, counted = 0, right_apart = 0, counted_apart = 0;
  std::map<int, int> right_in_row;  // of the rows apart
  std::string wrong;
  int wrong_shown = 0;
  for (int row = 1; row <= console::kRows; ++row) {
    const int canvas_row = row + console.scrolled();
    for (int col = 1; col <= kColumns; ++col) {
      const ScreenCell want = shown(console.text_screen(), row, col);
      const bool same = glyphs_->looks_like(*picture, canvas_row, col, want);
      if (apart.count(row) != 0) {
        ++counted_apart;
        right_apart += same ? 1 : 0;
        right_in_row[row] += same ? 1 : 0;
        continue;
      }
      ++counted;
      if (same) {
        ++right;
      } else if (++wrong_shown <= 12) {
        const ReadCell got = glyphs_->read(*picture, canvas_row, col);
        char line[160];
        std::snprintf(line, sizeof line,
                      "  %d,%d: the screen %02x %d on %d, the reference %s %02x %d on %d\n", row,
                      col, want.ch, want.fg, want.bg, got.known ? "" : "(unread)", got.ch, got.fg,
                      got.bg);
        wrong += line;
      }
    }
  }
  const double share = static_cast<double>(right) / counted;
  std::printf("%s: %d of %d cells as the reference draws them (%.2f%%)\n", name.c_str(), right,
              counted, 100.0 * share);
  if (counted_apart > 0)
    std::printf("%s: rows where the reference departs from the PC's driver: %d of %d cells\n",
                name.c_str(), right_apart, counted_apart);
  // A row on the list must still be one where the two part ways.
  for (const auto& [row, n] : right_in_row)
    EXPECT_LT(n, kColumns) << "row " << row
                           << " is listed as one where the reference departs, but it draws the "
                              "row as the screen shows it: take it off the list";
  EXPECT_GE(share, kBar) << wrong;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Reference,
                         ::testing::Values("moves", "colours", "ice", "glyphs", "erase", "tall",
                                           "differs"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
}  // namespace vantrel::reference
