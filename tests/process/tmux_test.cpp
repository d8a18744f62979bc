// The program inside tmux, a terminal multiplexer that sits between it and
// the user's terminal: the screens come out the same there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

// Runs the program in a detached session on a tmux server of its own. The socket name carries the
// process id, so a user's server and other test processes are not touched. Destruction kills that
// server and the session with it.
class Tmux {
 public:
  explicit Tmux(const std::string& dir) : socket_("vantrel-test-" + std::to_string(getpid())) {
    // The empty configuration keeps a user's settings out, and the fixed 80 by 25 pane makes row
    // numbers predictable. exec replaces the shell, so the pane's process is the program.
    run("-f /dev/null new-session -d -x 80 -y 25 -s t \"cd " + dir +
        " && TERM=screen LANG=C.UTF-8 exec " + VANTREL_BINARY + "\"");
  }
  ~Tmux() { run("kill-server"); }

  std::string run(const std::string& args) const {
    // Error text is dropped, so a tmux command that fails without output yields an empty string
    // here.
    const std::string command = "tmux -L " + socket_ + " " + args + " 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      pclose(pipe);
    }
    return out;
  }
  // With -l the text is typed as it stands, not looked up as a key name. It must hold no single
  // quote, which would end the shell quoting.
  void keys(const std::string& literal) const { run("send-keys -t t -l '" + literal + "'"); }
  void enter() const { run("send-keys -t t Enter"); }

  // The pane's row (from 1), trailing blanks removed.
  std::string row(int n) const {
    const std::string pane = run("capture-pane -p -t t");
    std::size_t start = 0;
    // Skips n - 1 line ends; a pane with fewer rows gives an empty string.
    for (int i = 1; i < n && start != std::string::npos; ++i) {
      start = pane.find('\n', start);
      if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return "";
    std::string line = pane.substr(start, pane.find('\n', start) - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
  // Redrawing takes time, so the row is polled: 200 tries with 25 ms pauses, at least 5 s before
  // giving up.
  bool wait_row(int n, const std::string& text) const {
    for (int i = 0; i < 200; ++i) {
      if (row(n) == text) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

 private:
  std::string socket_;
};

TEST(Tmux, TitleNamingAndMenuComeOutTheSame) {
  if (std::system("tmux -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  Tmux tmux(dir.path());
  ASSERT_TRUE(tmux.wait_row(20, std::string(29, ' ') + "-> Press Any Key <-")) << tmux.row(20);
  EXPECT_EQ(tmux.row(1).substr(0, 20), std::string(12, ' ') + "Vantrel ");
  tmux.keys("x");
  ASSERT_TRUE(tmux.wait_row(1, "What FILENAME will you use (NO EXTENSION!)?"));
  tmux.keys("quiz");
  tmux.enter();
  tmux.keys("15");
  tmux.enter();
  tmux.keys("1");
  tmux.enter();
  ASSERT_TRUE(tmux.wait_row(19, std::string(18, ' ') + "Input?"));
  EXPECT_EQ(
      tmux.row(7), std::string(14, ' ') + "\u2553" + [] {
        std::string rule;
        for (int i = 0; i < 50; ++i) rule += "\u2500";
        return rule;
      }() + "\u2556");
  EXPECT_EQ(tmux.row(10), std::string(14, ' ') +
                              "\u2551   [A]sk                   [P]ostInfo             \u2551");
  tmux.keys("DONE");
  tmux.enter();
  ASSERT_TRUE(tmux.wait_row(7, "Option?"));
  tmux.keys("q");
  tmux.enter();
  // Waits for the saved line to reach the disk. Existence is tested first, so a missing file ends
  // the wait.
  for (int i = 0; i < 200 && file_exists(dir.file("QUIZ.Q-A")) &&
                  read_file(dir.file("QUIZ.Q-A")).find("ChangeColor 15 1") == std::string::npos;
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_NE(read_file(dir.file("QUIZ.Q-A")).find("ChangeColor 15 1\r\n"), std::string::npos);
}

}  // namespace
}  // namespace vantrel::testing
