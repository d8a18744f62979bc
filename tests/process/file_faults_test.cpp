// Faults of the file system made for real: each ends the program with its
// exact report and line number, exit status 0, and a file that holds what
// reached the disk.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/tmpfs_mount.h"

namespace vantrel::testing {
namespace {

const std::string kHeader = kScriptStart;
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
#ifdef VANTREL_SANITIZED
  // The sanitizer's check of a virtual call opens a pipe to look at memory:
  // with no descriptor left it takes the calls at the end for bad ones and
  // exits with 1. A sanitized build is judged on the screen and the file.
  EXPECT_NE(run.wait_exit(), -2);
#else
  EXPECT_EQ(run.wait_exit(), 0);
#endif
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

// The real program with the fault injector loaded (see tests/shim/).
std::vector<std::string> with_shim(const std::vector<std::string>& settings,
                                   const std::string& preload = FAULT_SHIM) {
  std::vector<std::string> wrapper = {"env", "LD_PRELOAD=" + preload,
                                      // A sanitizer's runtime wants to be loaded first.
                                      "ASAN_OPTIONS=verify_asan_link_order=0"};
  wrapper.insert(wrapper.end(), settings.begin(), settings.end());
  return wrapper;
}

// The report's middle line as a pattern.
std::string report_line(const std::string& message, int line) {
  return message + " in line " + std::to_string(line) +
         " of module VANTREL  at address [0-9A-F]{4}:[0-9A-F]{4}";
}

TEST_F(FileFaultTest, InjectedFaultsAtTheScriptsCallsAreReportedOrRiddenOut) {
  // Two short lines: the whole script goes out at the close of the quit,
  // or, without the quit, at the end of the run.
  const std::string lines = " \rquiz\r15\r1\r@\ry\rp\ry\r";
  const std::string full = kHeader + "ClearScreen\r\nPostInfo \r\n";
  const std::string quit = "DONE\rq\r";
  struct Fault {
    const char* name;
    std::vector<std::string> settings;
    std::string input;
    std::string report;  // the pattern the output ends with; empty: the quit's farewell
    std::string file;
    std::string errors = "";      // what standard error holds
    std::string old_script = "";  // a script of that name from before
  };
  const std::string quit_end = "Thank's For Using Vantrel\r\n";
  const Fault faults[] = {
      {"EIO at the write",
       {"VANTREL_FAULT=write:EIO:1"},
       lines + quit,
       "\r\n" + report_line("Device I/O error", 1036) + "\r\n",
       ""},
      // An old script cut off at the first write-out, which then fails: the
      // file is empty, and the report says so, at the quit and at the end of
      // the input.
      {"ENOSPC at the write over an old script",
       {"VANTREL_FAULT=write:ENOSPC:1"},
       lines + quit,
       "\r\n" + report_line("Disk full", 1036) + "\r\n",
       "",
       "",
       "Ask 1 1\r\n"},
      {"ENOSPC at the close after the end of input, over an old script",
       {"VANTREL_FAULT=write:ENOSPC:1"},
       lines,
       "\r\n" + report_line("Input past end of file", 215) + "\r\n\r\n" +
           report_line("Disk full", 215) + "\r\n",
       "",
       "",
       "Ask 1 1\r\n"},
      {"ENOSPC at the write",
       {"VANTREL_FAULT=write:ENOSPC:1"},
       lines + quit,
       "\r\n" + report_line("Disk full", 1036) + "\r\n",
       ""},
      {"EINTR at every write", {"VANTREL_FAULT=write:EINTR:1:5"}, lines + quit, "", full},
      {"short writes", {"VANTREL_FAULT=write:SHORT:1:all"}, lines + quit, "", full},
      {"a short write, then ENOSPC",
       {"VANTREL_FAULT=write:SHORT:1,write:ENOSPC:2"},
       lines + quit,
       "\r\n" + report_line("Disk full", 1036) + "\r\n",
       full.substr(0, full.size() / 2)},
      {"EINTR at the cut", {"VANTREL_FAULT=ftruncate:EINTR:1:3"}, lines + quit, "", full},
      {"EIO at the cut",
       {"VANTREL_FAULT=ftruncate:EIO:1"},
       lines + quit,
       "\r\n" + report_line("Device I/O error", 1036) + "\r\n",
       ""},
      {"EIO at the close",
       {"VANTREL_FAULT=close:EIO:1"},
       lines + quit,
       "\r\n" + report_line("Device I/O error", 1036) + "\r\n",
       full},
      {"EINTR at the close", {"VANTREL_FAULT=close:EINTR:1"}, lines + quit, "", full},
      // The end of the run closes the script: a failure there follows the
      // end's own report, at the line of the step the run was in.
      {"ENOSPC at the close after the end of input",
       {"VANTREL_FAULT=write:ENOSPC:1"},
       lines,
       "\r\n" + report_line("Input past end of file", 215) + "\r\n\r\n" +
           report_line("Disk full", 215) + "\r\n",
       ""},
      {"EIO at the close after a break",
       {"VANTREL_FAULT=close:EIO:1", "VANTREL_FAULT_EOF_SIGNAL=2"},
       lines,
       "\\*Break\\*\r\n" + report_line("Device I/O error", 215) + "\r\n",
       full},
      // A break that comes as the input ends is the break.
      {"a break as the input ends", {"VANTREL_FAULT_EOF_SIGNAL=2"}, lines, "\\*Break\\*", full},
      // Nobody waits for a report after SIGTERM or SIGHUP: one line on
      // standard error.
      {"ENOSPC at the close after SIGTERM",
       {"VANTREL_FAULT=write:ENOSPC:1", "VANTREL_FAULT_EOF_SIGNAL=15"},
       lines,
       "Input\\? ",
       "",
       "vantrel: " + report_line("Disk full", 215) + "\n"},
      {"ENOSPC at the close after SIGHUP",
       {"VANTREL_FAULT=write:ENOSPC:1", "VANTREL_FAULT_EOF_SIGNAL=1"},
       lines,
       "Input\\? ",
       "",
       "vantrel: " + report_line("Disk full", 215) + "\n"},
      {"SIGUSR1 as the input ends", {"VANTREL_FAULT_EOF_SIGNAL=10"}, lines, "Input\\? ", full},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    ScratchDir here;
    if (!fault.old_script.empty()) {
      ASSERT_TRUE(write_file(here.file("QUIZ.Q-A"), fault.old_script));
    }
    const Redirected run =
        run_redirected(VANTREL_BINARY, here.path(), fault.input, with_shim(fault.settings));
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    if (fault.report.empty()) {
      EXPECT_TRUE(run.output.size() >= quit_end.size() &&
                  run.output.substr(run.output.size() - quit_end.size()) == quit_end)
          << run.output.substr(run.output.size() > 120 ? run.output.size() - 120 : 0);
    } else {
      EXPECT_TRUE(std::regex_search(run.output, std::regex(fault.report + "$")))
          << "expected the end " << fault.report << ", output ends: "
          << run.output.substr(run.output.size() > 200 ? run.output.size() - 200 : 0);
    }
    EXPECT_EQ(read_file(here.file("QUIZ.Q-A")), fault.file);
    if (fault.errors.empty()) {
      EXPECT_EQ(run.errors, "");
    } else {
      EXPECT_TRUE(std::regex_match(run.errors, std::regex(fault.errors))) << run.errors;
    }
  }
}

TEST_F(FileFaultTest, AFullDiskAtTheEndOfTheRunIsReportedAfterTheEndsOwnReport) {
  // Twenty lines bring the script to a little over 4096 bytes: the last
  // part block goes out only when the run ends.
  const std::string full = session_file(20, 200);
  std::string lines = session_input(20, 200);
  lines.resize(lines.size() - std::string("DONE\rq\r").size());
  struct Ending {
    const char* name;
    std::function<void(PtyRun&)> end;
    std::vector<std::string> report_rows;  // from the row of the end on
    bool key_wait;
    std::string on_standard_error;
  };
  const Ending endings[] = {
      {"SIGINT",
       [](PtyRun& r) { r.kill_program(SIGINT); },
       {"Input? *Break*", "Disk full in line 215 ", "", "Hit any key to return to system"},
       true,
       ""},
      {"Ctrl+C",
       [](PtyRun& r) { r.send("\x03"); },
       {"Input? *Break*", "Disk full in line 215 ", "", "Hit any key to return to system"},
       true,
       ""},
      {"SIGTERM",
       [](PtyRun& r) { r.kill_program(SIGTERM); },
       {},
       false,
       "vantrel: Disk full in line 215 of module VANTREL  at address "},
      {"SIGHUP",
       [](PtyRun& r) { r.kill_program(SIGHUP); },
       {},
       false,
       "vantrel: Disk full in line 215 of module VANTREL  at address "},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    ScratchDir here;
    TmpfsMount disk(here.path(), "size=4k");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.why_not();
    PtyRun run(VANTREL_BINARY, here.path());
    ASSERT_TRUE(run.wait_title());
    run.send(lines);
    const std::string input_row = std::string(18, ' ') + "Input?";
    ASSERT_TRUE(run.wait_until([&](const VtermScreen& s) {
      return s.row_text(19) == input_row && read_file(here.file("QUIZ.Q-A")).size() == 4096;
    }));
    ending.end(run);
    if (ending.key_wait) {
      ASSERT_TRUE(run.wait_row(22, ending.report_rows.back()));
      for (std::size_t i = 0; i < ending.report_rows.size(); ++i) {
        const std::string row = run.screen().row_text(19 + static_cast<int>(i));
        EXPECT_EQ(row.rfind(std::string(18, ' ') + ending.report_rows[i], 0) == 0 ||
                      row.rfind(ending.report_rows[i], 0) == 0,
                  true)
            << "row " << 19 + i << ": " << row;
      }
      EXPECT_EQ(run.wait_exit(600), -2) << "the report waits for a key";
      run.send(" ");
    }
    EXPECT_EQ(run.wait_exit(), 0);
    if (!ending.on_standard_error.empty()) {
      EXPECT_NE(run.output().find(ending.on_standard_error), std::string::npos);
    }
    EXPECT_EQ(read_file(here.file("QUIZ.Q-A")), full.substr(0, 4096));
  }
}

TEST_F(FileFaultTest, AFileSizeLimitIsAFullDisk) {
  // The limit's signal would end the program where it stands; the write
  // fails instead, and the report says so.
  const Redirected run = run_redirected(VANTREL_BINARY, dir.path(), session_input(2, 10),
                                        {"sh", "-c", "ulimit -f 0; exec \"$0\""});
  EXPECT_EQ(run.killed_by, 0);
  EXPECT_EQ(run.exit_status, 0);
  expect_report_at_end(run.output, "Disk full", 1036);
  EXPECT_EQ(read_file(dir.file("QUIZ.Q-A")), "");
}

// How many lines the run confirmed, as its transcript shows them.
std::size_t confirmed_in(const std::string& output) {
  std::size_t count = 0;
  for (std::size_t at = output.find("CORRECT? y\r\n"); at != std::string::npos;
       at = output.find("CORRECT? y\r\n", at + 1))
    ++count;
  return count;
}

TEST_F(FileFaultTest, AHeapUsedUpInTheMiddleOfARunKeepsEveryConfirmedLine) {
#ifdef VANTREL_SANITIZED
  GTEST_SKIP() << "the sanitizer's allocator does not go through malloc";
#endif
  // From the script's second block on, no allocation succeeds: the close
  // and the report must work without the heap.
  const Redirected run = run_redirected(
      VANTREL_BINARY, dir.path(), session_input(40, 200),
      with_shim({"VANTREL_FAULT_HEAP_GONE_AFTER=2"}, std::string(FAULT_SHIM) + ":" + HEAP_SHIM));
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  const std::string report = "\r\nOut of memory in line ";
  const std::size_t at = run.output.rfind(report);
  ASSERT_NE(at, std::string::npos) << run.output.substr(run.output.size() - 200);
  // The running step's line: the form's start (where it makes room for its
  // answers), a question of the form or the menu.
  const int line = std::stoi(run.output.substr(at + report.size()));
  EXPECT_TRUE(line == 215 || line == 297 || line == 320 || line == 445 || line == 455) << line;
  expect_report_at_end(run.output, "Out of memory", line);
  const std::size_t confirmed = confirmed_in(run.output);
  EXPECT_GE(confirmed, 4u);
  EXPECT_EQ(read_file(dir.file("QUIZ.Q-A")), session_file(static_cast<int>(confirmed), 200));

  // On a terminal, where every frame needs the heap.
  ScratchDir here;
  PtyRun run_on_terminal(VANTREL_BINARY, here.path(), 25, 80,
                         {"TERM=xterm-256color", "LANG=C.UTF-8",
                          std::string("LD_PRELOAD=") + FAULT_SHIM + ":" + HEAP_SHIM,
                          "VANTREL_FAULT_HEAP_GONE_AFTER=1"});
  ASSERT_TRUE(run_on_terminal.reach_name_prompt());
  std::string lines = session_input(6, 200);
  lines = lines.substr(2, lines.size() - 2 - std::string("DONE\rq\r").size());
  run_on_terminal.send(lines);
  EXPECT_EQ(run_on_terminal.wait_exit(), 0);
  EXPECT_NE(run_on_terminal.output().find("Out of memory in line "), std::string::npos)
      << run_on_terminal.screen().row_text(24);
  const std::string kept = read_file(here.file("QUIZ.Q-A"));
  EXPECT_GE(kept.size(), 512u);
  EXPECT_EQ(kept, session_file(6, 200).substr(0, kept.size()));
  EXPECT_EQ(kept.substr(kept.size() - 2), "\r\n") << "whole lines only";
}

TEST_F(FileFaultTest, AnAddressSpaceLimitNeverEndsTheProgramUnreported) {
#ifdef VANTREL_SANITIZED
  GTEST_SKIP() << "the sanitizer's runtime needs more address space than any such limit";
#endif
  // Limits from too small to start to large enough for the whole run: each
  // run that got as far as the program ends with status 0, and one that did
  // not finish says "Out of memory" and keeps what it confirmed.
  const std::string input = session_input(10, 200);
  int reported = 0;
  int finished = 0;
  for (int kib = 2000; kib <= 8000; kib += 50) {
    SCOPED_TRACE(kib);
    ScratchDir here;
    const Redirected run =
        run_redirected(VANTREL_BINARY, here.path(), input,
                       {"sh", "-c", "ulimit -v " + std::to_string(kib) + "; exec \"$0\""});
    // Too small for the loader: it says so (127), or, when not even its own
    // first mapping fits beside the program's, it crashes before it can
    // (SIGSEGV, nothing written). Nothing was started, nothing made.
    if (run.exit_status == 127 || (run.killed_by == SIGSEGV && run.output.empty())) {
      EXPECT_EQ(run.output, "");
      EXPECT_FALSE(file_exists(here.file("QUIZ.Q-A")));
      continue;
    }
    // Too small for the C++ runtime to make the exception that would end the
    // run: one line says so, and the script holds whole confirmed lines.
    if (run.errors.find("out of memory\n") != std::string::npos) {
      EXPECT_EQ(run.killed_by, 0);
      EXPECT_EQ(run.exit_status, 1);
      EXPECT_EQ(run.errors, "vantrel: out of memory\n");
      const std::string file =
          file_exists(here.file("QUIZ.Q-A")) ? read_file(here.file("QUIZ.Q-A")) : "";
      EXPECT_EQ(file, session_file(10, 200).substr(0, file.size()));
      EXPECT_TRUE(file.empty() || file.substr(file.size() - 2) == "\r\n") << file;
      ++reported;
      continue;
    }
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    const std::string file = read_file(here.file("QUIZ.Q-A"));
    if (run.errors.find("vantrel: Out of memory in line ") != std::string::npos) {
      // Before the console could show anything.
      ++reported;
      EXPECT_EQ(run.output, "");
      EXPECT_FALSE(file_exists(here.file("QUIZ.Q-A")));
    } else if (run.output.find("Out of memory in line ") != std::string::npos) {
      ++reported;
      const std::size_t confirmed = confirmed_in(run.output);
      const std::string expected = session_file(static_cast<int>(confirmed), 200);
      if (confirmed > 0) {
        EXPECT_EQ(file, expected);
      } else {
        // Ended during the creation: whole header lines, or nothing.
        EXPECT_EQ(file, expected.substr(0, file.size()));
        EXPECT_TRUE(file.empty() || file.substr(file.size() - 2) == "\r\n") << file;
      }
    } else {
      EXPECT_EQ(file, session_file(10, 200))
          << run.output.substr(run.output.size() > 200 ? run.output.size() - 200 : 0);
      ++finished;
    }
  }
  if (reported + finished == 0) GTEST_SKIP() << "the program cannot run under any such limit here";
  EXPECT_GT(reported, 0) << "no limit made the heap run out";
  EXPECT_GT(finished, 0);
}

}  // namespace
}  // namespace vantrel::testing
