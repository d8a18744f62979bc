// Fuzzes the questionnaire player: a script and the caller's keys run on a
// fake console, with the answers files in a scratch directory.
//
// Input: the script's bytes, a zero byte, then the keys (one byte each; 13
// ends an Ask). The run stops when the keys are used up or after a bound on
// the steps, since a Goto may loop without asking anything.
//
// Checks: no crash; nothing shown holds a control byte but the line break
// and the tab; every colour set is in the palette; every Ask's length is in
// 1-255 and its answer within it; the answers files are plain files directly
// in the scratch directory.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/key.h"
#include "questionnaire/answers_file.h"
#include "questionnaire/player.h"

namespace {

using vantrel::console::Key;
using vantrel::questionnaire::AnswersFile;
using vantrel::questionnaire::CallerConsole;
using vantrel::questionnaire::CallerScreen;
using vantrel::questionnaire::DrawnScreen;
using vantrel::questionnaire::Player;
using vantrel::questionnaire::PlayOptions;

constexpr std::size_t kMaxSteps = 20000;
constexpr std::uint8_t kEnter = 13;

// The end of the keys or of the steps: the run is over.
struct Stop {};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "player fuzzer: %s\n", what);
  std::abort();
}

class FakeConsole final : public CallerConsole {
 public:
  explicit FakeConsole(std::string_view keys) : keys_(keys) {}

  void begin_step(std::size_t) override {
    if (++steps_ > kMaxSteps) throw Stop{};
  }
  void set_color(int fg, int bg) override {
    if (fg < 0 || fg > 15 || bg < 0 || bg > 7) fail("a colour outside the palette");
  }
  void clear_screen() override {}
  void show(std::string_view text) override {
    for (char c : text)
      if (static_cast<std::uint8_t>(c) < 32 && c != '\n' && c != '\t') fail("a control byte shown");
  }
  std::string ask(std::size_t max_length, bool) override {
    if (max_length < 1 || max_length > 255) fail("an Ask length outside 1-255");
    std::string line;
    for (;;) {
      const Key key = next_key();
      if (key.code == kEnter) break;
      if (key.code >= 32 && line.size() < max_length) line += static_cast<char>(key.code);
    }
    return line;
  }
  Key next_key() override {
    if (keys_.empty()) throw Stop{};
    const Key key = Key::character(static_cast<std::uint8_t>(keys_.front()));
    keys_.remove_prefix(1);
    return key;
  }
  CallerScreen screen() override { return screen_; }
  void put_screen(const DrawnScreen& drawn) override {
    const CallerScreen& s = drawn.screen;
    if (s.row < 1 || s.row > 25 || s.col < 1 || s.col > 80) fail("a cursor off the screen");
    screen_ = s;
  }

 private:
  CallerScreen screen_;
  std::string_view keys_;
  std::size_t steps_ = 0;
};

const std::string& scratch() {
  static const std::string path = [] {
    char name[] = "/tmp/vantrel-player-fuzz-XXXXXX";
    if (mkdtemp(name) == nullptr) fail("no scratch directory");
    return std::string(name);
  }();
  return path;
}

// Every answers file must be a plain file right in the scratch directory;
// they are removed for the next run.
void check_and_empty_scratch() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(scratch(), error)) {
    if (!entry.is_regular_file()) fail("something other than a plain file in the scratch folder");
    std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t zero = input.find('\0');
  const std::string_view script = input.substr(0, zero);
  const std::string_view keys =
      zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);
  PlayOptions options;
  options.colors = size % 2 == 0;
  options.text_folder = scratch();
  {
    AnswersFile answers;
    if (answers.open(scratch() + "/Q.ASW")) fail("the answers file cannot be opened");
    FakeConsole console(keys);
    Player player(script, options, console, answers);
    try {
      player.run();
    } catch (const Stop&) {
    }
    for (std::uint32_t n = 1; n <= 20; ++n)
      if (player.variable(n).size() > 255) fail("a variable longer than any Ask");
  }
  check_and_empty_scratch();
  return 0;
}
