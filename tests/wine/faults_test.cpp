// Faults of the file system made for real, where wine lets them through to
// the .exe: both builds meet the same fault and end with the same bytes on
// standard output and the same file. A full disk and a write-protected one
// need a tmpfs, and so root; a test that cannot mount one says so and skips.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/support/tmpfs_mount.h"
#include "tests/wine/wine_run.h"

namespace vantrel::testing {
namespace {

// A name, the colours, and Ask lines whose first parameter is `width` long.
std::string session_input(int lines, int width) {
  std::string input = " \rquiz\r15\r1\r";
  for (int i = 0; i < lines; ++i) input += "a\r" + std::string(width, 'p') + "\r1\ry\r";
  return input + "DONE\rq\r";
}

struct Fault {
  const char* name;
  std::string tmpfs_options;  // empty: no tmpfs
  std::function<void(const ScratchDir&, TmpfsMount*)> prepare;
  std::string input;
  std::string report;  // what the output must hold, on both
};

void expect_same_fault(const Fault& f) {
  SCOPED_TRACE(f.name);
  struct Run {
    ScratchDir dir;
    std::unique_ptr<TmpfsMount> disk;
    Redirected result;
  } linux_run, windows_run;
  for (Run* run : {&linux_run, &windows_run}) {
    if (!f.tmpfs_options.empty()) {
      run->disk = std::make_unique<TmpfsMount>(run->dir.path(), f.tmpfs_options);
      if (!run->disk->mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << run->disk->why_not();
    }
    if (f.prepare) f.prepare(run->dir, run->disk.get());
  }
  linux_run.result = run_linux(linux_run.dir.path(), f.input);
  windows_run.result = run_exe(windows_run.dir.path(), f.input);
  EXPECT_NE(linux_run.result.output.find(f.report), std::string::npos)
      << "the Linux build's output ends: "
      << linux_run.result.output.substr(
             linux_run.result.output.size() > 200 ? linux_run.result.output.size() - 200 : 0);
  EXPECT_EQ(windows_run.result.exit_status, linux_run.result.exit_status);
  EXPECT_EQ(windows_run.result.output, linux_run.result.output);
  EXPECT_EQ(windows_run.result.errors, linux_run.result.errors);
  EXPECT_EQ(read_file(windows_run.dir.file("QUIZ.Q-A")), read_file(linux_run.dir.file("QUIZ.Q-A")));
}

TEST(WineFaults, TheSameReportOnBothBuilds) {
  const Fault faults[] = {
      {"disk full at a block's write-out", "size=4k", nullptr, session_input(40, 200),
       "Disk full in line 304"},
      {"disk full at the close of quit", "size=4k", nullptr, session_input(20, 200),
       "Disk full in line 1036"},
      {"a directory that can take no new entry", "size=64k,nr_inodes=1", nullptr,
       " \rquiz\r15\r1\r", "Too many files in line 65"},
      {"a read-only script", "",
       [](const ScratchDir& dir, TmpfsMount*) {
         ASSERT_TRUE(write_file(dir.file("QUIZ.Q-A"), "kept\r\n"));
         ASSERT_EQ(chmod(dir.file("QUIZ.Q-A").c_str(), 0444), 0);
       },
       " \rquiz\r15\r1\r", "Path/File access error in line 65"},
  };
  for (const Fault& f : faults) expect_same_fault(f);
}

// A write-protected medium: wine reports the read-only file system (EROFS)
// as ERROR_ACCESS_DENIED, where Windows reports ERROR_WRITE_PROTECT, so the
// .exe under wine says "Path/File access error" where the Linux build says
// "Permission denied". That a write-protected medium's own code gives
// "Permission denied" is tested in the unit tests (WindowsErrors).
TEST(WineFaults, AWriteProtectedMediumAsWineReportsIt) {
  ScratchDir dir;
  TmpfsMount disk(dir.path(), "size=64k");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why_not();
  ASSERT_TRUE(disk.remount_read_only());
  const Redirected run = run_exe(dir.path(), " \rquiz\r15\r1\r");
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_NE(run.output.find("Path/File access error in line 65"), std::string::npos)
      << run.output.substr(run.output.size() > 200 ? run.output.size() - 200 : 0);
  EXPECT_FALSE(file_exists(dir.file("QUIZ.Q-A")));
}

// One run holds the script open at the options menu; a second run of the
// same build naming it is refused. The Linux build keeps the second writer
// out with a lock, the Windows build with the open's share mode.
TEST(WineFaults, ASecondWriterIsRefusedOnBothBuilds) {
  const std::string second = " \rquiz\r15\r1\r";
  std::string outputs[2];
  for (int windows = 0; windows < 2; ++windows) {
    SCOPED_TRACE(windows ? "Windows" : "Linux");
    ScratchDir dir;
    std::unique_ptr<PtyRun> first =
        windows ? exe_on_pty(dir.path())
                : std::make_unique<PtyRun>(
                      VANTREL_LINUX_BINARY, dir.path(), 25, 80,
                      std::vector<std::string>{"TERM=xterm-256color", "LANG=C.UTF-8"});
    ASSERT_TRUE(first->wait_row(20, std::string(29, ' ') + "-> Press Any Key <-", 30000));
    first->send("x");
    ASSERT_TRUE(first->wait_row(1, "What FILENAME will you use (NO EXTENSION!)?", 10000));
    first->send("quiz\r15\r1\r");
    ASSERT_TRUE(first->wait_row(19, std::string(18, ' ') + "Input?", 10000));
    const Redirected run = windows ? run_exe(dir.path(), second) : run_linux(dir.path(), second);
    EXPECT_NE(run.output.find("Permission denied in line 65"), std::string::npos) << run.output;
    outputs[windows] = run.output;
    first->send("DONE\rq\r");
    EXPECT_EQ(first->wait_exit(10000), 0);
    EXPECT_EQ(read_file(dir.file("QUIZ.Q-A")), kScriptStart) << "the first run's script";
  }
  EXPECT_EQ(outputs[1], outputs[0]);
}

}  // namespace
}  // namespace vantrel::testing
