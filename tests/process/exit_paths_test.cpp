// Every way out gives the terminal back as it was found and exits with 0.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

const std::string kPrompt = "What FILENAME will you use (NO EXTENSION!)?";

class ExitPathTest : public ::testing::Test {
 protected:
  ScratchDir dir;
};

TEST_F(ExitPathTest, RawModeWhileRunningAndSettingsGivenBackAfterQuit) {
  PtyRun run(VANTREL_BINARY, dir.path());
  const termios before = run.initial_settings();
  ASSERT_TRUE(run.wait_title());
  const termios during = settings_of(run.master());
  EXPECT_EQ(during.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(during.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_NE(during.c_iflag & BRKINT, 0u) << "a BREAK on the line must still raise SIGINT";
  run.send(" ");
  ASSERT_TRUE(run.wait_row(1, kPrompt));
  run.send("quiz\r1\r2\rDONE\rq\r");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_TRUE(same_settings(before, settings_of(run.master())));
  EXPECT_TRUE(run.screen().cursor_visible());
  EXPECT_EQ(read_file(dir.file("QUIZ.Q-A")).substr(0, 13), "ClearScreen\r\n");
}

struct BreakCase {
  const char* name;
  std::function<void(PtyRun&)> make_break;
  const char* term = "xterm-256color";
};

TEST_F(ExitPathTest, BreaksInLineInputEndWithTheBreakReportAndAKeyWait) {
  const BreakCase cases[] = {
      {"Ctrl+C", [](PtyRun& r) { r.send("\x03"); }},
      {"SIGINT", [](PtyRun& r) { r.kill_program(SIGINT); }},
      {"SIGQUIT", [](PtyRun& r) { r.kill_program(SIGQUIT); }},
      // The Linux console's Pause key.
      {"Pause key", [](PtyRun& r) { r.send("\x1b[P"); }, "linux"},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run(VANTREL_BINARY, dir.path(), 25, 80, {std::string("TERM=") + c.term, "LANG=C.UTF-8"});
    const termios before = run.initial_settings();
    ASSERT_TRUE(run.reach_name_prompt());
    run.send("abc");
    ASSERT_TRUE(run.wait_row(1, kPrompt + " abc"));
    c.make_break(run);
    ASSERT_TRUE(run.wait_row(1, kPrompt + " abc*Break*"));
    ASSERT_TRUE(run.wait_row(2, "Hit any key to return to system"));
    // Keys typed during the report's short pause are thrown away; this one comes after.
    EXPECT_EQ(run.wait_exit(600), -2) << "the report waits for a key";
    run.send("k");
    EXPECT_EQ(run.wait_exit(), 0);
    EXPECT_TRUE(same_settings(before, settings_of(run.master())));
    EXPECT_TRUE(run.screen().cursor_visible());
  }
}

// Two lines confirmed, then a way out: the script holds them, in order,
// and the terminal is as it was found.
TEST_F(ExitPathTest, EveryWayOutKeepsTheConfirmedLinesAndGivesTheTerminalBack) {
  const std::string two_lines = "quiz\r15\r1\ra\r20\r1\ry\r@\ry\r";
  const std::string expected_tail = "ChangeColor 15 1\r\nAsk 20 1\r\nClearScreen\r\n";
  struct WayOut {
    const char* name;
    std::function<void(PtyRun&)> leave;
    bool key_wait;  // a report that waits for a key before the end
    const char* term = "xterm-256color";
  };
  const WayOut ways[] = {
      {"quit", [](PtyRun& r) { r.send("DONE\rq\r"); }, false},
      {"redo without deletion, then SIGTERM at the title",
       [](PtyRun& r) {
         r.send("DONE\rr\rn\r");
         ASSERT_TRUE(r.wait_title());
         r.kill_program(SIGTERM);
       },
       false},
      {"Ctrl+C in line input", [](PtyRun& r) { r.send("\x03"); }, true},
      {"Pause key", [](PtyRun& r) { r.send("\x1b[P"); }, true, "linux"},
      {"SIGINT", [](PtyRun& r) { r.kill_program(SIGINT); }, true},
      {"SIGTERM", [](PtyRun& r) { r.kill_program(SIGTERM); }, false},
      {"SIGHUP", [](PtyRun& r) { r.kill_program(SIGHUP); }, false},
      {"SIGUSR1", [](PtyRun& r) { r.kill_program(SIGUSR1); }, false},
      {"SIGUSR2", [](PtyRun& r) { r.kill_program(SIGUSR2); }, false},
      {"SIGALRM", [](PtyRun& r) { r.kill_program(SIGALRM); }, false},
      {"SIGPWR", [](PtyRun& r) { r.kill_program(SIGPWR); }, false},
      {"SIGXCPU (a CPU-time limit)", [](PtyRun& r) { r.kill_program(SIGXCPU); }, false},
      {"SIGRTMIN", [](PtyRun& r) { r.kill_program(SIGRTMIN); }, false},
      {"SIGRTMAX", [](PtyRun& r) { r.kill_program(SIGRTMAX); }, false},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    ScratchDir here;
    PtyRun run(VANTREL_BINARY, here.path(), 25, 80,
               {std::string("TERM=") + way.term, "LANG=C.UTF-8"});
    const termios before = run.initial_settings();
    ASSERT_TRUE(run.reach_name_prompt());
    run.send(two_lines);
    ASSERT_TRUE(run.wait_row(19, std::string(18, ' ') + "Input?"));
    way.leave(run);
    if (way.key_wait) {
      ASSERT_TRUE(run.wait_until([](const VtermScreen& s) {
        for (int r = 1; r <= 25; ++r)
          if (s.row_text(r) == "Hit any key to return to system") return true;
        return false;
      }));
      EXPECT_EQ(run.wait_exit(600), -2);
      run.send(" ");
    }
    EXPECT_EQ(run.wait_exit(), 0);
    const std::string file = read_file(here.file("QUIZ.Q-A"));
    EXPECT_EQ(file.substr(file.size() - std::min(file.size(), expected_tail.size())),
              expected_tail);
    EXPECT_TRUE(same_settings(before, settings_of(run.master())));
    EXPECT_TRUE(run.screen().cursor_visible());
  }
}

// A crash of the program itself: the signal takes its course, but the
// confirmed lines are on the disk and the terminal has its settings back.
TEST_F(ExitPathTest, ACrashSignalStillKeepsTheLinesAndTheTerminalSettings) {
  for (int signo : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS, SIGTRAP}) {
    SCOPED_TRACE(strsignal(signo));
    ScratchDir here;
    PtyRun run(VANTREL_BINARY, here.path(), 25, 80,
               {"TERM=xterm-256color", "LANG=C.UTF-8",
                "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:"
                "handle_sigfpe=0:handle_sigill=0:handle_abort=0"});
    const termios before = run.initial_settings();
    ASSERT_TRUE(run.reach_name_prompt());
    run.send("quiz\r15\r1\r@\ry\r");
    ASSERT_TRUE(run.wait_row(19, std::string(18, ' ') + "Input?"));
    run.kill_program(signo);
    EXPECT_EQ(run.wait_exit(), -1);
    EXPECT_EQ(run.killed_by(), signo);
    EXPECT_TRUE(same_settings(before, settings_of(run.master())));
    EXPECT_NE(read_file(here.file("QUIZ.Q-A")).find("ChangeColor 15 1\r\nClearScreen\r\n"),
              std::string::npos);
  }
}

// A terminal that has stopped reading (a stalled link, a stopped emulator):
// the program's output waits, but a signal still ends it at once, with the
// script complete and the settings back.
TEST_F(ExitPathTest, ASignalEndsTheProgramWhileTheTerminalTakesNoOutput) {
  for (int signo : {SIGTERM, SIGHUP, SIGUSR1, SIGINT}) {
    SCOPED_TRACE(strsignal(signo));
    ScratchDir here;
    PtyRun run(VANTREL_BINARY, here.path());
    const termios before = run.initial_settings();
    ASSERT_TRUE(run.reach_name_prompt());
    run.send("quiz\r15\r1\r@\ry\r");
    ASSERT_TRUE(run.wait_row(19, std::string(18, ' ') + "Input?"));
    // A form and the menu again, one after the other, far more than the
    // terminal holds, typed without reading any of the program's output.
    for (int i = 0; i < 150; ++i) {
      for (const char* keys : {"a\r", "1\r1\rn\r"}) {
        ASSERT_GT(write(run.master(), keys, std::strlen(keys)), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
      }
    }
    int queued = 0;
    ASSERT_EQ(ioctl(run.master(), FIONREAD, &queued), 0);
    EXPECT_GE(queued, 4000) << "the terminal's queue is full";
    EXPECT_EQ(run.wait_exit_unread(100), -2);
    run.kill_program(signo);
    const auto signalled = std::chrono::steady_clock::now();
    const std::string expected = "ChangeColor 15 1\r\nClearScreen\r\n";
    if (signo == SIGINT) {
      // A break shows its report and waits for a key; the script is closed first.
      while (read_file(here.file("QUIZ.Q-A")).find(expected) == std::string::npos &&
             std::chrono::steady_clock::now() - signalled < std::chrono::seconds(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      EXPECT_EQ(run.wait_exit_unread(200), -2);
      run.kill_program(SIGTERM);
    }
    EXPECT_EQ(run.wait_exit_unread(1000), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::milliseconds(1200));
    EXPECT_NE(read_file(here.file("QUIZ.Q-A")).find(expected), std::string::npos);
    EXPECT_TRUE(same_settings(before, settings_of(run.master())));
  }
}

// Standard streams closed by whoever started the program: they are opened on
// /dev/null, and nothing of the program's own lands on them.
TEST_F(ExitPathTest, ClosedStandardStreamsAreNoTerminalAndNoSignalPipe) {
  const Redirected no_input =
      run_redirected(VANTREL_BINARY, dir.path(), "", {"sh", "-c", "exec \"$0\" <&-"}, 5000);
  EXPECT_FALSE(no_input.hung) << "standard input closed";
  EXPECT_EQ(no_input.exit_status, 0);

  // Standard output closed on a terminal: the transcript goes nowhere (the
  // terminal shows only the lines being typed), and the script is made.
  PtyRun run("/bin/sh", dir.path(), 25, 80, {"TERM=xterm-256color", "LANG=C.UTF-8"},
             {"-c", std::string("exec '") + VANTREL_BINARY + "' >&-"});
  const termios before = run.initial_settings();
  ASSERT_TRUE(run.wait_until(
      [&](const VtermScreen&) { return (settings_of(run.master()).c_lflag & ECHO) == 0; }));
  run.send(" quiz\r15\r1\r@\ry\rDONE\rq\r");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.output().find("What FILENAME"), std::string::npos) << run.output();
  EXPECT_TRUE(same_settings(before, settings_of(run.master())));
  EXPECT_NE(read_file(dir.file("QUIZ.Q-A")).find("ChangeColor 15 1\r\nClearScreen\r\n"),
            std::string::npos);
}

TEST_F(ExitPathTest, EndOfRedirectedInputWithTheScreenOnTheTerminal) {
  // Standard input from a file, standard output the terminal.
  const std::string input = dir.file("keys");
  {
    std::ofstream keys(input, std::ios::binary);
    keys << " quiz\r15\r1\ra\r20\r1\ry\r";
  }
  PtyRun run("/bin/sh", dir.path(), 25, 80, {"TERM=xterm-256color", "LANG=C.UTF-8"},
             {"-c", std::string("exec '") + VANTREL_BINARY + "' < keys"});
  const termios before = run.initial_settings();
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_TRUE(same_settings(before, settings_of(run.master())));
  EXPECT_TRUE(run.screen().cursor_visible());
  EXPECT_EQ(run.screen().row_text(20).rfind("Input past end of file in line 215 ", 0), 0u)
      << run.screen().row_text(20);
  const std::string file = read_file(dir.file("QUIZ.Q-A"));
  EXPECT_NE(file.find("ChangeColor 15 1\r\nAsk 20 1\r\n"), std::string::npos);
}

TEST_F(ExitPathTest, RandomBytesOnTheTerminalNeverCrashOrGarbleTheWayOut) {
  std::mt19937 rng(4711);
  for (int run = 0; run < 12; ++run) {
    SCOPED_TRACE(run);
    ScratchDir here;
    PtyRun session(VANTREL_BINARY, here.path());
    const termios before = session.initial_settings();
    ASSERT_TRUE(session.wait_title());
    std::string bytes;
    // Escape sequences, control keys, UTF-8 and plain text, mixed.
    const std::string pieces[] = {"\x1b[", "\x1bO",    "\x1b",         "\r",  "\x7f",
                                  "\t",    "\xc3\xa9", "\xe2\x96\x91", "a",   "Z",
                                  "1;5",   "~",        "DONE\r",       "y\r", "!\r"};
    for (int i = 0; i < 1500; ++i) {
      if (rng() % 3 == 0)
        bytes += static_cast<char>(rng() % 256);
      else
        bytes += pieces[rng() % std::size(pieces)];
    }
    session.send(bytes);
    session.wait_until([](const VtermScreen&) { return false; }, 100);
    session.kill_program(SIGTERM);
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_TRUE(same_settings(before, settings_of(session.master())));
    EXPECT_TRUE(session.screen().cursor_visible());
  }
}

TEST_F(ExitPathTest, CtrlCAtTheTitleIsAKeyButSigintIsABreak) {
  PtyRun run(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(run.wait_title());
  run.send("\x03");
  ASSERT_TRUE(run.wait_row(1, kPrompt));
  PtyRun second(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(second.wait_title());
  second.kill_program(SIGINT);
  ASSERT_TRUE(
      second.wait_until([](const VtermScreen& s) { return s.row_text(21).find("*Break*") == 0; }));
  // The report sets no colours: its text takes those of the cells, which the
  // title screen cleared in light green on blue.
  ASSERT_TRUE(second.wait_row(22, "Hit any key to return to system"));
  for (int row : {21, 22}) {
    const TermCell cell = second.screen().cell(row, 1);
    EXPECT_EQ(cell.fg, colour::kLightGreen) << row;
    EXPECT_EQ(cell.bg, colour::kBlue) << row;
  }
}

TEST_F(ExitPathTest, ATallerTerminalShowsTheSameScreenAtItsTop) {
  // Refused lines scroll the text window many times.
  std::string keys;
  for (int i = 0; i < 10; ++i) keys += "a" + std::to_string(i) + ",b\r";
  PtyRun normal(VANTREL_BINARY, dir.path());
  PtyRun tall(VANTREL_BINARY, dir.path(), 30, 80);
  for (PtyRun* run : {&normal, &tall}) {
    ASSERT_TRUE(run->reach_name_prompt());
    run->send(keys);
    ASSERT_TRUE(run->wait_until([](const VtermScreen& s) {
      return s.row_text(21) == "What FILENAME will you use (NO EXTENSION!)? a9,b" &&
             s.row_text(23) == "Redo from start" &&
             s.row_text(24) == "What FILENAME will you use (NO EXTENSION!)?";
    }));
  }
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(tall.screen().row_text(row), normal.screen().row_text(row)) << row;
  for (int row = 26; row <= 30; ++row) EXPECT_EQ(tall.screen().row_text(row), "") << row;
}

// The process state letter from /proc ('T' when stopped).
char process_state(pid_t pid) {
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
}

TEST_F(ExitPathTest, AStopGivesTheTerminalBackAndAContinueTakesItAgain) {
  PtyRun run(VANTREL_BINARY, dir.path());
  const termios before = run.initial_settings();
  ASSERT_TRUE(run.reach_name_prompt());
  run.kill_program(SIGTSTP);
  ASSERT_TRUE(run.wait_until([&](const VtermScreen&) { return process_state(run.pid()) == 'T'; }));
  EXPECT_TRUE(same_settings(before, settings_of(run.master())));
  EXPECT_TRUE(run.screen().cursor_visible());
  run.kill_program(SIGCONT);
  // Keys typed before the program has its terminal raw again would be taken
  // by the line discipline.
  ASSERT_TRUE(run.wait_until(
      [&](const VtermScreen&) { return (settings_of(run.master()).c_lflag & ECHO) == 0; }));
  run.send("quiz\r");
  ASSERT_TRUE(run.wait_row(2, "Starting Color (Foreground)?"));
}

TEST_F(ExitPathTest, ClosedTerminalClosesTheScript) {
  PtyRun run(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(run.reach_name_prompt());
  run.send("quiz\r15\r1\r@\ry\r");
  ASSERT_TRUE(run.wait_until([](const VtermScreen& s) { return s.row_text(19).size() > 10; }));
  run.close_master();
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_NE(read_file(dir.file("QUIZ.Q-A")).find("ChangeColor 15 1\r\nClearScreen\r\n"),
            std::string::npos);
}

TEST_F(ExitPathTest, ANonUtf8LocaleGetsPlainAsciiNotGarbage) {
  PtyRun run(VANTREL_BINARY, dir.path(), 25, 80, {"TERM=xterm", "LANG=de_DE.ISO-8859-1"});
  ASSERT_TRUE(run.reach_name_prompt());
  run.send("quiz\r15\r1\r");
  ASSERT_TRUE(run.wait_row(19, std::string(18, ' ') + "Input?"));
  EXPECT_EQ(run.screen().row_text(7), std::string(14, ' ') + "+" + std::string(50, '-') + "+");
  for (unsigned char c : run.output()) ASSERT_LT(c, 0x80) << "only ASCII is sent";
}

TEST_F(ExitPathTest, ANonUtf8LocalesTypedCharactersBecomeTheirCodePage437Bytes) {
  PtyRun run(VANTREL_BINARY, dir.path(), 25, 80, {"TERM=xterm", "LANG=de_DE.ISO-8859-1"});
  ASSERT_TRUE(run.reach_name_prompt());
  // "café" as a Latin-1 keyboard sends it; é is 0x82 in code page 437.
  run.send("quiz\r15\r1\rd\rcaf\xe9\rn\ry\rDONE\rq\r");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_NE(read_file(dir.file("QUIZ.Q-A")).find("Display \"caf\x82\"\r\n"), std::string::npos);
}

TEST_F(ExitPathTest, TheCursorShapeFoundIsTheShapeGivenBack) {
  // The emulator shows a steady underline before the program starts; it
  // answers the program's question for the shape, as xterm does.
  PtyRun run(VANTREL_BINARY, dir.path());
  run.screen().feed("\x1b[4 q");
  ASSERT_EQ(run.screen().cursor_shape(), 2) << "underline";
  ASSERT_TRUE(run.reach_name_prompt());
  run.send("quiz\r15\r1\rDONE\rq\r");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_TRUE(run.screen().cursor_visible());
  EXPECT_EQ(run.screen().cursor_shape(), 2);
  EXPECT_NE(run.output().find("\x1b[4 q"), std::string::npos);
}

TEST_F(ExitPathTest, KeysAreReadAsTheTerminalsOwnEntryNamesThem) {
  // The program turns the keypad mode on, in which the keys send what the
  // entry names (Delete ESC [ 3 ~); outside it st sends ESC [ P for Delete,
  // which is the Pause key (a break) on the Linux console only.
  struct Terminal {
    const char* term;
    bool keypad;          // the entry has a keypad mode
    bool pause_is_break;  // ESC [ P stands for the Pause key
    const char* left;     // Left as the entry names it (ESC [ D is Ctrl+Left where it is ESC O D)
  };
  const Terminal terminals[] = {
      {"st-256color", true, false, "\x1bOD"},
      {"xterm-256color", true, false, "\x1bOD"},
      {"linux", false, true, "\x1b[D"},
  };
  for (const Terminal& t : terminals) {
    SCOPED_TRACE(t.term);
    ScratchDir here;
    PtyRun run(VANTREL_BINARY, here.path(), 25, 80,
               {std::string("TERM=") + t.term, "LANG=C.UTF-8"});
    ASSERT_TRUE(run.reach_name_prompt());
    EXPECT_EQ(run.output().find("\x1b[?1h\x1b=") != std::string::npos, t.keypad);
    // "abXc", Left twice, Delete: "abc".
    run.send(std::string("abXc") + t.left + t.left + "\x1b[3~");
    ASSERT_TRUE(run.wait_row(1, kPrompt + " abc"));
    run.send("\x1b[P");
    if (t.pause_is_break) {
      // At the cursor, over the "c" it stands on.
      ASSERT_TRUE(run.wait_row(1, kPrompt + " ab*Break*")) << run.screen().row_text(1);
      continue;
    }
    ASSERT_TRUE(run.wait_row(1, kPrompt + " ab"));
    run.send("\r15\r1\rDONE\rq\r");
    EXPECT_EQ(run.wait_exit(), 0);
    EXPECT_EQ(run.output().find("\x1b[?1l\x1b>") != std::string::npos, t.keypad) << "given back";
    EXPECT_TRUE(file_exists(here.file("AB.Q-A")));
  }
}

// Keys typed one at a time, each read alone: every one is drawn at once, a
// lone Esc still waits out its sequence, and a resize or a break that
// follows a key straight away is still seen.
TEST_F(ExitPathTest, KeysReadOneAtATimeAreDrawnAndSignalsAfterThemSeen) {
  PtyRun run(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(run.reach_name_prompt());
  std::string typed;
  for (char c : std::string("abcd")) {
    run.send(std::string(1, c));
    typed += c;
    ASSERT_TRUE(run.wait_row(1, kPrompt + " " + typed)) << typed;
  }
  run.send("\x1b");  // Esc alone erases the line once no sequence follows
  ASSERT_TRUE(run.wait_row(1, kPrompt));
  run.send("x");
  run.resize(20, 60);
  ASSERT_TRUE(run.wait_until([](const VtermScreen& s) {
    return s.row_text(1).find("at least 80x25") != std::string::npos;
  }));
  run.resize(25, 80);
  ASSERT_TRUE(run.wait_row(1, kPrompt + " x"));
  run.send("y");
  run.send("\x03");
  ASSERT_TRUE(run.wait_row(1, kPrompt + " xy*Break*"));
  EXPECT_EQ(run.wait_exit(600), -2) << "the report waits for a key";
  run.send("k");
  EXPECT_EQ(run.wait_exit(), 0);
}

TEST_F(ExitPathTest, SmallWindowShowsANoticeAndTheScreenComesBack) {
  PtyRun run(VANTREL_BINARY, dir.path());
  ASSERT_TRUE(run.wait_title());
  run.resize(20, 60);
  ASSERT_TRUE(run.wait_until([](const VtermScreen& s) {
    return s.row_text(1).find("at least 80x25") != std::string::npos;
  }));
  run.resize(25, 80);
  ASSERT_TRUE(run.reach_name_prompt());
}

}  // namespace
}  // namespace vantrel::testing
