// `vantrel edit` with both standard streams redirected: the dialogue at
// "Edit?" compared byte for byte, and the script and its backup left on
// disk, byte for byte, for each command.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "script/document.h"
#include "tests/support/process.h"
#include "tests/support/tmpfs_mount.h"

namespace vantrel::testing {
namespace {

namespace fs = std::filesystem;

// A script as found in the wild: LF-only lines among CR LF ones, lines no
// form knows (a label, a Goto, an unclosed Display) and the end-of-file mark.
const std::string kScript =
    "ClearScreen\r\n"
    "ChangeColor 10 0\r\n"
    "Ask 30 1\n"
    ":Q1\r\n"
    "Goto Q1\r\n"
    "Display \"unclosed\n"
    "Quit \r\n"
    "\x1a";

const std::string kOpening =
    "SURVEY.Q-A: 7 lines.\r\n"
    "Commands: E n edit, I n insert, D n delete, M n m move, U undo, R redo, L [n] list, C "
    "check, Q quit.\r\n";
const std::string kBackedUp = " The script as it was is kept as SURVEY.BAK.";
const std::string kNotConfirmed = "Not confirmed: nothing written.\r\n";

std::string at_prompt(const std::string& typed) {
  return "Edit? " + typed + "\r\n";
}

// The editor's confirmation of a line, answered.
std::string confirmation(const std::string& line, const std::string& answer) {
  return "\r\n" + line + "\r\n\r\nCORRECT? " + answer + "\r\n";
}

// The options menu for a new line, as it reaches the stream, up to its prompt.
std::string new_line_menu() {
  const std::string rule(50, '\xC4');
  const std::string bar = "              \xBA   ";
  return "\xD6" + rule + "\xB7 \r\n" +
         "              \xBA\xB0\xB0\xB0\xB0\xB1\xB1\xB1\xB1\xB2\xB2\xB2\xB2\xDB\xDB\xDB\xDB"
         "   OPTIONS MENU   "
         "\xDB\xDB\xDB\xDB\xB2\xB2\xB2\xB2\xB1\xB1\xB1\xB1\xB0\xB0\xB0\xB0\xBA \r\n" +
         "              \xC7" + rule + "\xB6 \r\n" + bar +
         "[A]sk                   [P]ostInfo             \xBA \r\n" + bar +
         "[C]hangeColor           [Q]uit                 \xBA \r\n" + bar +
         "[D]isplay               [S]etFlag              \xBA \r\n" + bar +
         "[E]ndIF                 [*] DisplayFile        \xBA \r\n" + bar +
         "[G]etChoice             [#] SetSecurity        \xBA \r\n" + bar +
         "[I]f                    [@] ClearScreen        \xBA \r\n" + bar +
         "[L]istAnswer            [!] Refresh Screen     \xBA \r\n" + bar +
         "[O]utputAnswer          [T] Text  [DONE] Back  \xBA \r\n" + "              \xD3" + rule +
         "\xBD \r\n" + "                  Input? ";
}

// The script with line n (from 1) replaced by `line` (with its own end).
std::string with_line(std::size_t n, const std::string& line) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < kScript.size()) {
    const std::size_t end = kScript.find('\n', at);
    const std::size_t next = end == std::string::npos ? kScript.size() : end + 1;
    lines.push_back(kScript.substr(at, next - at));
    at = next;
  }
  lines.at(n - 1) = line;
  std::string out;
  for (const std::string& l : lines) out += l;
  return out;
}

std::string printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n\n";
    } else if (c < 32 || c >= 127) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

::testing::AssertionResult same_bytes(std::string_view expected, std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const std::size_t from = at < 80 ? 0 : at - 80;
  return ::testing::AssertionFailure()
         << "first difference at byte " << at << "\n--- expected from byte " << from << ":\n"
         << printable(expected.substr(from, 240)) << "\n--- actual:\n"
         << printable(actual.substr(from, 240));
}

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(write_file(dir.file("SURVEY.Q-A"), kScript)); }
  Redirected edit(std::string_view input, const std::string& name = "survey") {
    return run_redirected(VANTREL_BINARY, dir.path(), input, {}, 20000, {"edit", name});
  }
  std::string script() const { return read_file(dir.file("SURVEY.Q-A")); }
  std::optional<std::string> backup() const {
    if (!file_exists(dir.file("SURVEY.BAK"))) return std::nullopt;
    return read_file(dir.file("SURVEY.BAK"));
  }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      found.push_back(entry.path().filename().string());
    std::sort(found.begin(), found.end());
    return found;
  }

  ScratchDir dir;
};

struct Session {
  const char* name;
  std::string input;
  std::string dialogue;  // what follows the opening lines
  std::string script;    // the script left on disk
  bool backed_up;        // SURVEY.BAK holds the script as it was
  int status;
};

TEST_F(EditTest, EachCommandPrintsAndWritesWhatItShould) {
  const std::string kEditAsk = at_prompt("E 3") + "Line 3: Ask 30 1\r\n";
  const Session sessions[] = {
      {"E: a new answer and a kept one; the changed line ends in CR LF", "E 3\r20\r\ry\rQ\r",
       kEditAsk + "Parameter 1 [30]? 20\r\nParameter 2 [1]? \r\n" + confirmation("Ask 20 1", "y") +
           "Line 3 changed." + kBackedUp + "\r\n" + at_prompt("Q"),
       with_line(3, "Ask 20 1\r\n"), true, 0},
      {"E: not confirmed", "E 3\r20\r\rn\r",
       kEditAsk + "Parameter 1 [30]? 20\r\nParameter 2 [1]? \r\n" + confirmation("Ask 20 1", "n") +
           kNotConfirmed + "Edit? ",
       kScript, false, 0},
      {"E: the same answers are no change, and the LF stays", "E 3\r\r\ry\r",
       kEditAsk + "Parameter 1 [30]? \r\nParameter 2 [1]? \r\n" + confirmation("Ask 30 1", "y") +
           "Line 3 is as it was: nothing written.\r\nEdit? ",
       kScript, false, 0},
      {"E: a label is text", "E 4\r:Q2\ry\r",
       at_prompt("E 4") + "Line 4: :Q1\r\nText [:Q1]? :Q2\r\n" + confirmation(":Q2", "y") +
           "Line 4 changed." + kBackedUp + "\r\nEdit? ",
       with_line(4, ":Q2\r\n"), true, 0},
      {"E: an unclosed Display is text, taken whole", "E 6\rDisplay \"a, b\"\ry\r",
       at_prompt("E 6") + "Line 6: Display \"unclosed\r\nText [Display \"unclosed]? " +
           "Display \"a, b\"\r\n" + confirmation("Display \"a, b\"", "y") + "Line 6 changed." +
           kBackedUp + "\r\nEdit? ",
       with_line(6, "Display \"a, b\"\r\n"), true, 0},
      {"E: a form that asks nothing is text", "E 7\rEndIF\ry\r",
       at_prompt("E 7") + "Line 7: Quit \r\nText [Quit ]? EndIF\r\n" + confirmation("EndIF", "y") +
           "Line 7 changed." + kBackedUp + "\r\nEdit? ",
       with_line(7, "EndIF\r\n"), true, 0},
      {"I: a form's line appended before the end mark", "I 8\ra\r10\r2\ry\r",
       at_prompt("I 8") + new_line_menu() + "a\r\nParameter 1? 10\r\nParameter 2? 2\r\n" +
           confirmation("Ask 10 2", "y") + "Line 8 inserted." + kBackedUp + "\r\nEdit? ",
       with_line(7, "Quit \r\nAsk 10 2\r\n"), true, 0},
      {"I: a line of text at the top", "I 1\rt\r; top, first\ry\r",
       at_prompt("I 1") + new_line_menu() + "t\r\nText? ; top, first\r\n" +
           confirmation("; top, first", "y") + "Line 1 inserted." + kBackedUp + "\r\nEdit? ",
       "; top, first\r\n" + kScript, true, 0},
      {"I: DONE at the menu adds nothing", "I 1\rx\rDONE\r",
       at_prompt("I 1") + new_line_menu() + "x\r\n                  Input? DONE\r\n" +
           kNotConfirmed + "Edit? ",
       kScript, false, 0},
      {"D: the line shown and deleted", "D 5\ry\r",
       at_prompt("D 5") + confirmation("Goto Q1", "y") + "Line 5 deleted." + kBackedUp +
           "\r\nEdit? ",
       with_line(5, ""), true, 0},
      {"D: anything but y keeps it", "D 5\rn\r",
       at_prompt("D 5") + confirmation("Goto Q1", "n") + kNotConfirmed + "Edit? ", kScript, false,
       0},
      {"M: moved lines keep their own ends", "M 3 6\r",
       at_prompt("M 3 6") + "Line 3 moved to 6." + kBackedUp + "\r\nEdit? ",
       "ClearScreen\r\nChangeColor 10 0\r\n:Q1\r\nGoto Q1\r\nDisplay \"unclosed\nAsk 30 1\nQuit "
       "\r\n\x1a",
       true, 0},
      {"M: a move to where it is changes nothing", "M 4 4\r",
       at_prompt("M 4 4") + "Moving line 4 to 4 changes nothing: nothing written.\r\nEdit? ",
       kScript, false, 0},
      {"U and R are changes like the others", "U\rM 1 2\rU\rR\rR\r",
       at_prompt("U") + "Nothing to undo.\r\n" + at_prompt("M 1 2") + "Line 1 moved to 2." +
           kBackedUp + "\r\n" + at_prompt("U") + "Undone: the change at line 1.\r\n" +
           at_prompt("R") + "Redone: the change at line 2.\r\n" + at_prompt("R") +
           "Nothing to redo.\r\nEdit? ",
       "ChangeColor 10 0\r\nClearScreen\r\nAsk 30 1\n:Q1\r\nGoto Q1\r\nDisplay \"unclosed\nQuit "
       "\r\n\x1a",
       true, 0},
      {"L and L n: a screen of lines with the marks", "L\rL 6\r",
       at_prompt("L") +
           "\x10  1   ClearScreen\r\n   2   ChangeColor 10 0\r\n   3   Ask 30 1\r\n"
           "   4   :Q1\r\n   5 E Goto Q1\r\n   6 W Display \"unclosed\r\n   7   Quit \r\n"
           "Lines 1 to 7 of 7.\r\n" +
           at_prompt("L 6") +
           "\x10  6 W Display \"unclosed\r\n   7   Quit \r\nLines 6 to 7 of 7.\r\n" + "Edit? ",
       kScript, false, 0},
      {"commands that are none, and lines outside", "X\rE 9\rD 0\rM 1 8\rI 9\re5\r",
       at_prompt("X") + "Not a command: E n, I n, D n, M n m, U, R, L [n], C or Q.\r\n" +
           at_prompt("E 9") + "There is no line 9: the script has 7 lines.\r\n" + at_prompt("D 0") +
           "There is no line 0: the script has 7 lines.\r\n" + at_prompt("M 1 8") +
           "There is no line 8: the script has 7 lines.\r\n" + at_prompt("I 9") +
           "There is no line 9: the script has 7 lines.\r\n" + at_prompt("e5") +
           "Not a command: E n, I n, D n, M n m, U, R, L [n], C or Q.\r\n" + "Edit? ",
       kScript, false, 0},
      {"the end of the input inside a form drops that change", "E 3\r20\r",
       kEditAsk + "Parameter 1 [30]? 20\r\nParameter 2 [1]? \r\nInput past end of file in line "
                  "455 of module VANTREL  at address ",
       kScript, false, 1},
      {"the end of the input at CORRECT drops it, the earlier change stays", "M 1 2\rE 3\r\r\r",
       at_prompt("M 1 2") + "Line 1 moved to 2." + kBackedUp + "\r\n" + kEditAsk +
           "Parameter 1 [30]? \r\nParameter 2 [1]? \r\n\r\nAsk 30 1\r\n\r\nCORRECT? \r\nInput "
           "past end of file in line 9040 of module VANTREL  at address ",
       "ChangeColor 10 0\r\nClearScreen\r\nAsk 30 1\n:Q1\r\nGoto Q1\r\nDisplay \"unclosed\nQuit "
       "\r\n\x1a",
       true, 1},
  };
  for (const Session& s : sessions) {
    SCOPED_TRACE(s.name);
    fs::remove(dir.file("SURVEY.BAK"));
    ASSERT_TRUE(write_file(dir.file("SURVEY.Q-A"), kScript));
    const Redirected run = edit(s.input);
    EXPECT_EQ(run.exit_status, s.status) << run.errors;
    // A failure report ends in an address of the program's own choosing.
    const std::string dialogue = kOpening + s.dialogue;
    const std::string output = s.status == 1 ? run.output.substr(0, dialogue.size()) : run.output;
    EXPECT_TRUE(same_bytes(dialogue, output));
    EXPECT_TRUE(same_bytes(s.script, script()));
    if (s.backed_up) {
      ASSERT_TRUE(backup());
      EXPECT_TRUE(same_bytes(kScript, *backup()));
    } else {
      EXPECT_FALSE(backup()) << "nothing was written, so nothing was backed up";
    }
    EXPECT_EQ(names().size(), s.backed_up ? 2u : 1u) << "no new file is left behind";
  }
}

TEST_F(EditTest, CPrintsTheDiagnosticsAsCheckDoes) {
  const Redirected checked =
      run_redirected(VANTREL_BINARY, dir.path(), {}, {}, 20000, {"check", "SURVEY.Q-A"});
  ASSERT_FALSE(checked.output.empty());
  const Redirected run = edit("C\r");
  EXPECT_EQ(run.exit_status, 0);
  // The same lines, CR LF ended, and the summary that check sends to
  // standard error.
  std::string expected;
  for (char c : checked.output + checked.errors)
    expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(same_bytes(kOpening + at_prompt("C") + expected + "Edit? ", run.output));
}

TEST_F(EditTest, TheDisplayFormOffersItsTextAndPipe) {
  ASSERT_TRUE(write_file(dir.file("SURVEY.Q-A"), "Display \"a, b|\"\r\nDisplay \"x\"\n"));
  const Redirected run = edit("E 1\r\rn\ry\rE 2\r\"  y  \"\r\ry\r");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(same_bytes(
      "SURVEY.Q-A: 2 lines.\r\n" + kOpening.substr(kOpening.find("Commands")) + at_prompt("E 1") +
          "Line 1: Display \"a, b|\"\r\nText to Display [a, b]? \r\nAdd | (PIPE) [Y]? n\r\n" +
          confirmation("Display \"a, b\"", "y") + "Line 1 changed." + kBackedUp + "\r\n" +
          at_prompt("E 2") + "Line 2: Display \"x\"\r\nText to Display [x]? \"  y  \"\r\n" +
          "Add | (PIPE) [N]? \r\n" + confirmation("Display \"  y  \"", "y") +
          "Line 2 changed.\r\nEdit? ",
      run.output));
  EXPECT_TRUE(same_bytes("Display \"a, b\"\r\nDisplay \"  y  \"\r\n", script()));
}

TEST_F(EditTest, TheBackupIsTheScriptAsThisRunFoundIt) {
  ASSERT_TRUE(write_file(dir.file("SURVEY.BAK"), "older\r\n"));
  ASSERT_EQ(edit("M 1 2\rM 2 3\rQ\r").exit_status, 0);
  EXPECT_TRUE(same_bytes(kScript, *backup())) << "the older backup is replaced";
  const std::string after_first = script();
  ASSERT_EQ(edit("D 1\ry\r").exit_status, 0);
  EXPECT_TRUE(same_bytes(after_first, *backup())) << "a second run keeps what it found";
}

TEST_F(EditTest, TheScriptIsFoundByItsNameAsTheBuilderWritesIt) {
  ASSERT_TRUE(write_file(dir.file("notes.Q-A"), "Quit \r\n"));
  ASSERT_TRUE(write_file(dir.file("plain"), "Quit \r\n"));
  const struct {
    const char* given;
    const char* opening;
  } found[] = {
      {"survey", "SURVEY.Q-A: 7 lines."},
      {"SURVEY", "SURVEY.Q-A: 7 lines."},
      {"SURVEY.Q-A", "SURVEY.Q-A: 7 lines."},
      {"notes", "notes.Q-A: 1 line."},
      {"plain", "plain: 1 line."},
  };
  for (const auto& f : found) {
    SCOPED_TRACE(f.given);
    const Redirected run = edit("Q\r", f.given);
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_EQ(run.output.substr(0, run.output.find("\r\n")), f.opening);
  }
}

TEST_F(EditTest, AScriptItCannotHaveIsRefusedWithItsReason) {
  fs::create_directory(dir.file("FOLDER.Q-A"));
  ASSERT_TRUE(write_file(dir.file("RO.Q-A"), kScript));
  ::chmod(dir.file("RO.Q-A").c_str(), 0444);
  const struct {
    const char* given;
    const char* message;
  } refused[] = {
      {"missing", "vantrel edit: missing: cannot be opened: No such file or directory\n"},
      {"missing.txt", "vantrel edit: missing.txt: cannot be opened: No such file or directory\n"},
      {"folder", "vantrel edit: FOLDER.Q-A: cannot be opened: not a plain file\n"},
      {"RO.Q-A", "vantrel edit: RO.Q-A: cannot be changed: it is read-only\n"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.given);
    const Redirected run = edit("Q\r", r.given);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.errors, r.message);
    EXPECT_EQ(run.output, "") << "nothing is started";
  }
}

TEST_F(EditTest, ArgumentsItDoesNotTakeAreUsageErrors) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* start;  // of standard output, or of standard error
  } cases[] = {
      {{"edit", "--help"}, 0, "Usage: vantrel edit FILE\n"},
      {{"edit"}, 2, "vantrel edit: no script named (usage: vantrel edit FILE)\n"},
      {{"edit", "a", "b"}, 2, "vantrel edit: one script only ('b' is a second)"},
      {{"edit", "--force", "a"}, 2, "vantrel edit: unknown option '--force'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "none");
    const Redirected run = run_with_arguments(VANTREL_BINARY, dir.path(), c.args);
    EXPECT_EQ(run.exit_status, c.status);
    const std::string& said = c.status == 0 ? run.output : run.errors;
    EXPECT_EQ(said.rfind(c.start, 0), 0u) << said;
  }
  // "--" lets a script's name start with a dash.
  ASSERT_TRUE(write_file(dir.file("-odd"), "Quit \r\n"));
  const Redirected run =
      run_redirected(VANTREL_BINARY, dir.path(), "Q\r", {}, 20000, {"edit", "--", "-odd"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
}

TEST_F(EditTest, ABreakInsideAFormEndsTheRunWithStatusOne) {
  const Redirected run = edit("M 1 2\rE 3\r2\x03");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.output.find("*Break*"), std::string::npos) << printable(run.output);
  EXPECT_EQ(script().rfind("ChangeColor 10 0\r\nClearScreen\r\n", 0), 0u)
      << "the move confirmed before is on disk";
}

TEST_F(EditTest, AChangeTheDiskRefusesIsTakenBackAndTheStatusSaysSo) {
  TmpfsMount disk(dir.path(), "size=12k");
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs: " << disk.why_not();
  // One page of script: its backup fits beside it, a longer script does not.
  const std::string page = "; " + std::string(4000, 'x') + "\r\nQuit \r\n";
  ASSERT_TRUE(write_file(dir.file("SURVEY.Q-A"), page));
  const std::string long_line = "; " + std::string(200, 'y');
  const Redirected run = edit("I 1\rt\r" + long_line + "\ry\rU\rR\rM 1 2\rQ\r");
  EXPECT_EQ(run.exit_status, 3) << run.errors;
  EXPECT_NE(run.output.find("Not written (No space left on device): the script is as it was."),
            std::string::npos)
      << printable(run.output);
  EXPECT_NE(run.output.find(at_prompt("U") + "Nothing to undo."), std::string::npos)
      << "the refused change was taken back";
  EXPECT_NE(run.output.find(at_prompt("M 1 2") + "Line 1 moved to 2."), std::string::npos)
      << "a change that fits is written after one that did not";
  EXPECT_TRUE(same_bytes("Quit \r\n; " + std::string(4000, 'x') + "\r\n", script()));
  EXPECT_TRUE(same_bytes(page, *backup()));
}

// Killed at random moments of a run of 300 changes, again and again: the
// script on disk is always one that a change left, byte for byte, never a
// mix, and the backup is the script as it was.
TEST(EditKilled, TheScriptIsAlwaysTheOldOrTheNewOne) {
  ScratchDir dir;
  const std::string path = dir.file("SURVEY.Q-A");
  const std::string backup = dir.file("SURVEY.BAK");
  script::Document document(kScript);
  std::set<std::string> states{kScript};
  std::string input;
  for (int k = 1; k <= 150; ++k) {
    input += "E 3\r" + std::to_string(k) + "\r\ry\rM 4 5\r";
    document.replace(3, "Ask " + std::to_string(k) + " 1");
    states.insert(document.bytes());
    document.move(4, 5);
    states.insert(document.bytes());
  }
  input += "Q\r";
  const auto edit = [&](int limit_ms) {
    return run_redirected(VANTREL_BINARY, dir.path(), input, {}, limit_ms, {"edit", "SURVEY.Q-A"});
  };

  // How long a whole run takes, the shorter of two, so that the kills fall
  // within a run however the machine's load moves.
  long whole_ms = 0;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(write_file(path, kScript));
    const auto started = std::chrono::steady_clock::now();
    const Redirected whole = edit(60000);
    const long took = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - started)
                                            .count());
    whole_ms = i == 0 ? took : std::min(whole_ms, took);
    ASSERT_EQ(whole.exit_status, 0) << whole.errors;
    ASSERT_TRUE(same_bytes(document.bytes(), read_file(path)));
  }

  std::mt19937 random(20261221);
  int killed = 0;
  std::set<std::string> seen;
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(write_file(path, kScript));
    fs::remove(backup);
    const int at = 1 + static_cast<int>(random() % static_cast<unsigned>(whole_ms * 4 / 5 + 1));
    const Redirected run = edit(at);
    killed += run.killed_by == SIGKILL ? 1 : 0;
    const std::string left = read_file(path);
    EXPECT_TRUE(states.count(left) == 1) << "killed after " << at << " ms:\n" << printable(left);
    seen.insert(left);
    if (file_exists(backup)) {
      EXPECT_TRUE(same_bytes(kScript, read_file(backup)));
    }
  }
  EXPECT_GE(killed, 20) << "most runs were cut off";
  EXPECT_GE(seen.size(), 10u) << "the kills fell all over the run";
  // Whatever a kill left beside the script goes with the next run.
  ASSERT_EQ(edit(60000).exit_status, 0);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SURVEY.BAK", "SURVEY.Q-A"}));
}

}  // namespace
}  // namespace vantrel::testing
