// Faults of the file system made for real: each ends the program with its
// exact report and line number, exit status 0, and a file that holds what
// reached the disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "tests/support/process.h"
#include "tests/support/tmpfs_mount.h"

namespace vantrel::testing {
namespace {

const std::string kHeader =
    "ClearScreen\r\nChangeColor 10 0\r\n"
    "Display \"Vantrel Questionnaire Generator by the Vantrel authors, 2026|\"\r\n"
    "ChangeColor 15 1\r\n";
const std::string kNamePrompt = "What FILENAME will you use (NO EXTENSION!)? ";

// Expects the output to end in the report for this message and line.
void expect_report_at_end(const std::string& output, const std::string& message, int line) {
  const std::regex report("\r\n" + message + " in line " + std::to_string(line) +
                          " of module VANTREL  at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$");
  EXPECT_TRUE(std::regex_search(output, report))
      << "expected the report of \"" << message << "\" at line " << line
      << ", output ends: " << output.substr(output.size() > 160 ? output.size() - 160 : 0);
}

// A name, the colours, and Ask lines whose first parameter is `width` long.
std::string session_input(int lines, int width) {
  std::string input = " \rquiz\r15\r1\r";
  for (int i = 0; i < lines; ++i) input += "a\r" + std::string(width, 'p') + "\r1\ry\r";
  return input + "DONE\rq\r";
}

std::string session_file(int lines, int width) {
  std::string file = kHeader;
  for (int i = 0; i < lines; ++i) file += "Ask " + std::string(width, 'p') + " 1\r\n";
  return file;
}

class FileFaultTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

TEST_F(FileFaultTest, DiskFullAtABlockWriteOutKeepsTheBlocksThatFitted) {
  TmpfsMount disk(dir.path(), "size=4k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why_not();
  const Redirected run = run_redirected(VANTREL_BINARY, dir.path(), session_input(40, 200));
  EXPECT_EQ(run.exit_status, 0);
  expect_report_at_end(run.output, "Disk full", 304);
  const std::string file = read_file(dir.file("QUIZ.Q-A"));
  EXPECT_EQ(file.size() % 512, 0u);
  EXPECT_GT(file.size(), 0u);
  EXPECT_EQ(file, session_file(40, 200).substr(0, file.size()));
}

TEST_F(FileFaultTest, DiskFullAtTheStartingColourLineWithLongColours) {
  // A full disk, and colours long enough that their line finds the header's
  // block full: the first write-out happens at that line.
  TmpfsMount disk(dir.path(), "size=4k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why_not();
  write_file(dir.file("FILLER"), std::string(4096, 'f'));
  const std::string colour(250, '9');
  const Redirected run =
      run_redirected(VANTREL_BINARY, dir.path(), " \rquiz\r" + colour + "\r" + colour + "\r");
  EXPECT_EQ(run.exit_status, 0);
  expect_report_at_end(run.output, "Disk full", 115);
  EXPECT_EQ(read_file(dir.file("QUIZ.Q-A")), "") << "nothing reached the full disk";
}

TEST_F(FileFaultTest, DiskFullAtTheCloseOfQuit) {
  TmpfsMount disk(dir.path(), "size=4k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why_not();
  // Twenty lines bring the script to a little over 4096 bytes: the last
  // part block goes out only at the close.
  const std::string full = session_file(20, 200);
  ASSERT_GT(full.size(), 4096u);
  ASSERT_LT(full.size(), 4608u);
  const Redirected run = run_redirected(VANTREL_BINARY, dir.path(), session_input(20, 200));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(run.output.find("Writing quiz.Q-A......."), std::string::npos);
  expect_report_at_end(run.output, "Disk full", 1036);
  EXPECT_EQ(read_file(dir.file("QUIZ.Q-A")), full.substr(0, 4096));
}

struct CreateFault {
  const char* name;
  std::function<bool(const ScratchDir&)> prepare;  // false: this host cannot make the fault
  std::string typed_name;
  std::vector<std::string> wrapper;
  std::string message;
};

TEST_F(FileFaultTest, CreateFaultsEndAtLine65BeforeAnyColourIsAsked) {
  const CreateFault faults[] = {
      {"directory of the script's name",
       [](const ScratchDir& d) { return mkdir(d.file("QUIZ.Q-A").c_str(), 0755) == 0; },
       "quiz",
       {},
       "Path/File access error"},
      {"missing directory",
       [](const ScratchDir&) { return true; },
       "nodir/quiz",
       {},
       "Path not found"},
      {"read-only script",
       [](const ScratchDir& d) {
         const std::string f = d.file("QUIZ.Q-A");
         FILE* out = fopen(f.c_str(), "w");
         if (!out) return false;
         fclose(out);
         return chmod(f.c_str(), 0444) == 0;
       },
       "quiz",
       {},
       "Path/File access error"},
      {"no right to make a file in the directory",
       [](const ScratchDir& d) { return chmod(d.path().c_str(), 0755) == 0; },
       "quiz",
       {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"},
       "Path/File access error"},
      {"another's file without the right to write it",
       [](const ScratchDir& d) {
         FILE* out = fopen(d.file("QUIZ.Q-A").c_str(), "w");
         if (!out) return false;
         fclose(out);
         return chmod(d.path().c_str(), 0755) == 0 && chmod(d.file("QUIZ.Q-A").c_str(), 0644) == 0;
       },
       "quiz",
       {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"},
       "Path/File access error"},
      {"bad file name", [](const ScratchDir&) { return true; }, "nine12345", {}, "Bad file name"},
      {"drive that does not exist",
       [](const ScratchDir&) { return true; },
       "B:quiz",
       {},
       "Device unavailable"},
  };
  for (const CreateFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    ScratchDir here;
    ASSERT_TRUE(fault.prepare(here));
    const Redirected run = run_redirected(VANTREL_BINARY, here.path(),
                                          " \r" + fault.typed_name + "\r15\r1\r", fault.wrapper);
    EXPECT_EQ(run.exit_status, 0);
    expect_report_at_end(run.output, fault.message, 65);
    EXPECT_EQ(run.output.find("Starting Color"), std::string::npos);
    EXPECT_NE(run.output.find(kNamePrompt + fault.typed_name + "\r\n\r\n" + fault.message),
              std::string::npos);
  }
}

TEST_F(FileFaultTest, DirectoryThatCanTakeNoNewEntry) {
  // A tmpfs with no inode to spare.
  TmpfsMount disk(dir.path(), "size=64k,nr_inodes=1");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why_not();
  const Redirected run = run_redirected(VANTREL_BINARY, dir.path(), " \rquiz\r15\r1\r");
  EXPECT_EQ(run.exit_status, 0);
  expect_report_at_end(run.output, "Too many files", 65);
}

TEST_F(FileFaultTest, NoFileCanBeOpenedAnyMore) {
  // The limit is lowered on the running program: with it set from the start
  // the loader could not open the program's libraries. (The leak checker of
  // a sanitizer build needs a descriptor at the exit; it is left out here.)
  PtyRun run(VANTREL_BINARY, dir.path(), 25, 80,
             {"TERM=xterm-256color", "LANG=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0"});
  ASSERT_TRUE(run.reach_name_prompt());
  const rlimit three{3, 3};
  if (prlimit(run.pid(), RLIMIT_NOFILE, &three, nullptr) != 0)
    GTEST_SKIP() << "cannot lower another process's open-file limit here";
  run.send("quiz\r");
  ASSERT_TRUE(run.wait_until([](const VtermScreen& s) {
    return s.row_text(3).rfind("Too many files in line 65 of module VANTREL  at address ", 0) == 0;
  })) << run.screen().row_text(3);
  EXPECT_EQ(run.screen().row_text(2), "");
  EXPECT_EQ(run.wait_exit(600), -2);
  run.send(" ");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_FALSE(file_exists(dir.file("QUIZ.Q-A")));
}

TEST_F(FileFaultTest, WriteProtectedMediumRefusesTheCreate) {
  TmpfsMount disk(dir.path(), "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why_not();
  ASSERT_TRUE(disk.remount_read_only());
  const Redirected run = run_redirected(VANTREL_BINARY, dir.path(), " \rquiz\r15\r1\r");
  EXPECT_EQ(run.exit_status, 0);
  expect_report_at_end(run.output, "Permission denied", 65);
  EXPECT_FALSE(file_exists(dir.file("QUIZ.Q-A")));
}

TEST_F(FileFaultTest, SecondVantrelOnTheSameScriptIsRefused) {
  PtyRun first(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(first.reach_name_prompt());
  first.send("quiz\r");
  ASSERT_TRUE(first.wait_row(2, "Starting Color (Foreground)?"));
  const Redirected second = run_redirected(VANTREL_BINARY, dir.path(), " \rQUIZ\r1\r2\r");
  EXPECT_EQ(second.exit_status, 0);
  expect_report_at_end(second.output, "Permission denied", 65);
  first.send("15\r1\rDONE\rq\r");
  EXPECT_EQ(first.wait_exit(), 0);
  EXPECT_EQ(read_file(dir.file("QUIZ.Q-A")), kHeader);
}

TEST_F(FileFaultTest, DeletingAScriptMadeReadOnlyInTheMeantime) {
  PtyRun run(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(run.reach_name_prompt());
  run.send("quiz\r15\r1\rDONE\rr\r");
  ASSERT_TRUE(run.wait_row(1, "Delete the ABORTED file?"));
  ASSERT_EQ(chmod(dir.file("QUIZ.Q-A").c_str(), 0444), 0);
  run.send("y\r");
  ASSERT_TRUE(run.wait_until([](const VtermScreen& s) {
    return s.row_text(3).rfind(
               "Path/File access error in line 30000 of module VANTREL  at address ", 0) == 0;
  })) << run.screen().row_text(3);
  EXPECT_EQ(run.wait_exit(600), -2);
  run.send(" ");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(read_file(dir.file("QUIZ.Q-A")), kHeader) << "the file stays, complete";
}

TEST_F(FileFaultTest, DeletingAScriptRemovedInTheMeantime) {
  PtyRun run(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(run.reach_name_prompt());
  run.send("quiz\r15\r1\rDONE\rr\r");
  ASSERT_TRUE(run.wait_row(1, "Delete the ABORTED file?"));
  ASSERT_EQ(unlink(dir.file("QUIZ.Q-A").c_str()), 0);
  run.send("y\r");
  ASSERT_TRUE(run.wait_until([](const VtermScreen& s) {
    return s.row_text(3).rfind("File not found in line 30000 of module VANTREL  at address ", 0) ==
           0;
  })) << run.screen().row_text(3);
  EXPECT_EQ(run.screen().row_text(2), "");
  ASSERT_TRUE(run.wait_row(5, "Hit any key to return to system"));
  EXPECT_EQ(run.wait_exit(600), -2);
  run.send(" ");
  EXPECT_EQ(run.wait_exit(), 0);
}

}  // namespace
}  // namespace vantrel::testing
