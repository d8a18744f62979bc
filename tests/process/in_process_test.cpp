// The builder's flow run inside the test, on a console of the test's own
// that takes its keys from a string and prints through the program's stream
// output into a file: what it prints and the script it leaves must be the
// real program's, byte for byte, with both streams redirected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "builder/session.h"
#include "console/console.h"
#include "console/stream_output.h"
#include "platform/files.h"
#include "script/script_file.h"
#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

using console::EndReason;
using console::Key;
using console::ProgramEnd;

// Keys from a string, output through the program's own stream output.
class StringConsole final : public console::Console {
 public:
  // The handle stays the caller's: in_process opens it and closes it once this console is gone.
  StringConsole(platform::Handle out, std::string keys)
      : out_(out, nullptr), keys_(std::move(keys)) {}

  // A refused colour ends the run as a ProgramEnd that carries the line last given to begin_step;
  // move_cursor does the same for a refused position.
  void set_color(int fg, int bg) override {
    if (!out_.set_color(fg, bg))
      throw ProgramEnd{EndReason::kFailure, console::Failure::kIllegalFunctionCall, line_};
  }
  void clear_screen() override { out_.clear_screen(); }
  void move_cursor(int row, int col) override {
    if (!out_.move_cursor(row, col))
      throw ProgramEnd{EndReason::kFailure, console::Failure::kIllegalFunctionCall, line_};
  }
  void print(std::string_view text, bool line_end, bool fit) override {
    out_.print(text, line_end, fit);
  }
  void print_prompt(std::string_view prompt) override { out_.print_prompt(prompt); }
  void print_rows(const console::FixedRows& rows) override { out_.print_rows(rows); }
  void function_keys_off() override { out_.function_keys_off(); }
  void begin_step(int line) override { line_ = line; }
  int current_line() const override { return line_; }
  // Running out of keys throws instead of waiting, so a key string that stops before the quit
  // fails in_process's EXPECT_NO_THROW rather than hanging the test.
  Key wait_for_key() override {
    Key key;
    if (next_line_key(key) == Read::kEndOfInput)
      throw ProgramEnd{EndReason::kEndOfInput, std::nullopt, line_};
    return key;
  }
  Read next_line_key(Key& key) override {
    if (at_ == keys_.size()) return Read::kEndOfInput;
    // Each byte is one key, so " quiz\r15\r1\rDONE\rq\r" gives 18. The cast keeps bytes above 127
    // from turning negative where char is signed.
    key = Key::character(static_cast<std::uint8_t>(keys_[at_++]));
    return Read::kKey;
  }
  bool take_break_key() override { return false; }
  console::TextScreen* screen() override { return nullptr; }
  void echo_answer(std::string_view line) override { out_.echo_answer(line); }
  // Both answers are false because the real program is run with its streams redirected, and the
  // two outputs must match.
  bool stdout_is_console() const override { return false; }
  bool stdin_is_console() const override { return false; }
  void pause_ms(int) override {}

  void finish() { out_.give_back(true, 1000); }

 private:
  console::StreamOutput out_;
  std::string keys_;
  std::size_t at_ = 0;
  int line_ = 0;
};

// A session that ends with the quit, so that only the builder speaks.
struct Session {
  std::string output;
  std::string script;
};

Session in_process(const std::string& keys) {
  ScratchDir dir;
  const std::filesystem::path before = std::filesystem::current_path();
  // The working directory belongs to the whole process, so it is put back before returning; until
  // then relative names such as the script's land in the scratch directory.
  std::filesystem::current_path(dir.path());
  const std::string transcript = dir.file("transcript");
  const platform::OpenedFile out = platform::open_for_writing(transcript);
  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_NE(out.handle, platform::kNoHandle);
  {
    // The inner block destroys the session, the script file and the console, in that order, before
    // the handle is closed.
    StringConsole c(out.handle, keys);
    script::ScriptFile file;
    builder::Session session(c, file);
    EXPECT_NO_THROW(builder::run_builder(session));
    EXPECT_FALSE(file.close_all());
    c.finish();
  }
  platform::close_file(out.handle);
  std::filesystem::current_path(before);
  // Read only after the handle is closed and the old directory restored, so the paths from
  // dir.file must not depend on the current directory.
  return {read_file(transcript), read_file(dir.file("QUIZ.Q-A"))};
}

Session real_program(const std::string& keys) {
  ScratchDir dir;
  const Redirected run = run_redirected(VANTREL_BINARY, dir.path(), keys);
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  return {run.output, read_file(dir.file("QUIZ.Q-A"))};
}

// Every key string names its script quiz, because both helpers read back QUIZ.Q-A.
TEST(InProcessBuilder, PrintsAndWritesWhatTheProgramDoes) {
  const struct {
    const char* name;
    std::string keys;
  } sessions[] = {
      {"a quit at once", " quiz\r15\r1\rDONE\rq\r"},
      {"every form once",
       " quiz\r15\r1\r"
       "a\r20\r1\ry\rc\r14\r1\ry\rd\rHello there\ry\ry\re\ry\rg\rYN\r2\ry\r"
       "i\r2\rY\ry\rl\r1\ry\ro\rYour name: \r1\ry\rp\ry\rq\ry\rs\rA1\rON\ry\r"
       "*\rnews\ry\r#\r100\ry\r@\ry\r!\rxyz\rDONE\rq\r"},
      {"a line dropped, a redo", " quiz\r15\r1\ra\r20\r1\rn\rDONE\rr\ry\r quiz\r7\r0\rDONE\rq\r"},
  };
  for (const auto& s : sessions) {
    SCOPED_TRACE(s.name);
    const Session mine = in_process(s.keys);
    const Session program = real_program(s.keys);
    // Two empty scripts would compare equal, so the program must first be seen to have written
    // one.
    EXPECT_FALSE(program.script.empty());
    EXPECT_EQ(mine.output, program.output);
    EXPECT_EQ(mine.script, program.script);
  }
}

}  // namespace
}  // namespace vantrel::testing
