// Both builds on the same inputs with both streams redirected: the .exe
// under wine writes exactly the bytes the Linux build writes, to standard
// output and standard error, and leaves exactly the same files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/wine/wine_run.h"

namespace vantrel::testing {
namespace {

// One input for both builds. It holds no expected output: what the Linux build does is what the
// .exe is measured against. The last two members default to empty, so a case that needs no files
// can leave them out.
struct Case {
  const char* label;
  std::vector<std::string> args;
  std::string input;
  std::map<std::string, std::string> files = {};  // put in the directory first
  std::vector<std::string> directories = {};
};

// Makes bytes readable in a failure message without hiding a difference. The backslash is escaped
// too, as \x5c, so a real carriage return (\x0d) cannot be confused with those four characters
// typed as text.
std::string printable(const std::string& bytes) {
  std::string out;
  // Unsigned, so that a byte such as 0xdb prints as \xdb; a negative char would be widened to
  // ffffffdb and cut off by the buffer.
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

// A failed ASSERT returns from this function only, so the caller's loop still goes on to its
// remaining cases.
void expect_same(const Case& c) {
  SCOPED_TRACE(c.label);
  // Each build gets a directory of its own with the same contents, so neither run meets files the
  // other has left.
  ScratchDir linux_dir;
  ScratchDir windows_dir;
  for (const ScratchDir* dir : {&linux_dir, &windows_dir}) {
    // Directories come before files, so that a file's name may lie inside one of them.
    for (const std::string& sub : c.directories)
      ASSERT_TRUE(std::filesystem::create_directory(dir->file(sub)));
    for (const auto& [name, bytes] : c.files) ASSERT_TRUE(write_file(dir->file(name), bytes));
  }
  const Redirected on_linux = run_linux(linux_dir.path(), c.input, c.args);
  const Redirected on_windows = run_exe(windows_dir.path(), c.input, c.args);
  // A hung run ends the case here, before its output is compared.
  ASSERT_FALSE(on_linux.hung);
  ASSERT_FALSE(on_windows.hung);
  EXPECT_EQ(on_windows.exit_status, on_linux.exit_status);
  EXPECT_EQ(printable(on_windows.output), printable(on_linux.output));
  EXPECT_EQ(on_windows.output.size(), on_linux.output.size());
  EXPECT_EQ(printable(on_windows.errors), printable(on_linux.errors));
  const auto linux_files = files_under(linux_dir.path());
  const auto windows_files = files_under(windows_dir.path());
  // Equal counts, with each Linux name then found among the Windows files, mean the same set of
  // names. A file that only the .exe left is caught as well, though the loop walks the Linux side
  // alone.
  ASSERT_EQ(windows_files.size(), linux_files.size());
  for (const auto& [name, bytes] : linux_files) {
    SCOPED_TRACE("file " + name);
    const auto found = windows_files.find(name);
    ASSERT_NE(found, windows_files.end()) << "missing on Windows";
    EXPECT_EQ(printable(found->second), printable(bytes));
  }
}

// The README's small questionnaire, typed through and saved.
const std::string kSmallQuestionnaire =
    "\rsurvey\r15\r1\r"
    "@\ry\r"
    "d\rWelcome!\ry\ry\r"
    "a\r30\r1\ry\r"
    "i\r1\ryes\ry\r"
    "s\rA\r1\rON\ry\r"
    "e\ry\r"
    "q\ry\r"
    "DONE\rq\r";

// Every command's form once, refusals and redos among them.
const std::string kEveryCommand =
    "\rquiz\r14\r0\r"
    "c\r12\r3\ry\r"
    "g\rYN\r2\ry\r"
    "l\r2\ry\r"
    "o\rName\r2\ry\r"
    "p\rpost text\ry\r"
    "*\rWELCOME.TXT\ry\r"
    "#\r20\ry\r"
    "x\r"
    "!\r"
    "a\r99\r1\rn\r"
    "DONE\rc\r"
    "DONE\rq\r";

TEST(SameBytes, ArgumentsAnswerTheSame) {
  const Case cases[] = {
      {"version", {"--version"}, ""},
      {"help", {"--help"}, ""},
      {"usage error", {"--bogus"}, ""},
  };
  for (const Case& c : cases) expect_same(c);
}

TEST(SameBytes, BuilderSessions) {
  // In an input such as "\rquiz\r15\r1\r" the first Enter passes the title screen, then come the
  // script's name, the foreground and the background. The old script of 3000 bytes is longer than
  // the new one, so a build that overwrote it without cutting it short would leave a tail of x
  // that the file comparison shows.
  const Case cases[] = {
      {"the README's questionnaire", {}, kSmallQuestionnaire},
      {"every command", {}, kEveryCommand},
      {"an old longer script of the same name is replaced",
       {},
       "\rquiz\r15\r1\rDONE\rq\r",
       {{"QUIZ.Q-A", std::string(3000, 'x')}}},
      {"the input ends in a form", {}, "\rquiz\r15\r1\ra\r20"},
      {"Ctrl+C in line input", {}, "\rquiz\r15\r1\ra\r2\x03"},
      {"a redo that deletes the script", {}, "\rquiz\r15\r1\rDONE\rr\ry\rquiz2\r7\r0\rDONE\rq\r"},
      {"a name too long", {}, "\rabcdefghi\r"},
      {"a name with a character refused", {}, "\ra+b\r"},
      {"a missing directory", {}, "\rnodir\\quiz\r"},
      {"a directory below", {}, "\rsub\\quiz\r15\r1\rDONE\rq\r", {}, {"sub"}},
      {"a missing drive", {}, "\rq:quiz\r"},
      {"the screen as the script", {}, "\rscrn:\r15\r1\rd\rHi\ry\ry\rDONE\rq\r"},
      {"a printer as the script", {}, "\rlpt1:\r"},
  };
  for (const Case& c : cases) expect_same(c);
}

// A script with warnings and errors beside a clean one.
const std::map<std::string, std::string> kScripts = {
    {"clean.q-a",
     "ClearScreen\r\nChangeColor 10 0\r\nAsk 30 1\r\nIF 1=\"yes\"\r\nDisplay \"Hi|\"\r\nEndIF\r\n"},
    {"warn.q-a", "Getchoice YN\r\nElse\r\n"},
    {"bad.q-a", "Ask 30 1\nIF 1=\"Y\"\nDisplay Hi\nSetFlag E1 ON\n"},
};

TEST(SameBytes, CheckReports) {
  // The scripts are put in both directories even for the case that names none, and they are
  // compared again after the run, so a check that changed its input on one build alone would fail
  // too.
  const Case cases[] = {
      {"a clean script", {"check", "clean.q-a"}, "", kScripts},
      {"every kind in one run", {"check", "clean.q-a", "warn.q-a", "bad.q-a"}, "", kScripts},
      {"a file that cannot be read", {"check", "missing.q-a", "clean.q-a"}, "", kScripts},
      {"no file", {"check"}, "", kScripts},
  };
  for (const Case& c : cases) expect_same(c);
}

// For the input "Jane Doe\ry" the text up to Enter answers Ask, and the single y answers Getchoice
// with no Enter after it. "Bob\rn" gives the other letter, on which the IF depends.
const std::string kPlayed =
    "ClearScreen\r\n"
    "ChangeColor 14 1\r\n"
    "Display \"Your name?|\"\r\n"
    "Ask 20 1\r\n"
    "Display \"Like it (Y/N)?|\"\r\n"
    "Getchoice YN 2\r\n"
    "IF 2=\"Y\"\r\n"
    "SetFlag A1 ON\r\n"
    "Display \"Glad to hear.|\"\r\n"
    "EndIF\r\n"
    "OutputAnswer \"Name\" 1\r\n"
    "OutputAnswer \"Liked\" 2\r\n"
    "Quit\r\n";

TEST(SameBytes, PlayedScripts) {
  // The time is fixed because the two builds run one after the other, and whatever they took from
  // the real clock could differ between them.
  const std::vector<std::string> clock = {"play", "--time", "1996-02-04 13:05"};
  // Adds to a copy, so each case starts from the same three clock arguments.
  auto with = [&clock](std::vector<std::string> more) {
    std::vector<std::string> args = clock;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // Q.ASW exists beforehand in one case, so its old line is part of the compared bytes. Two inputs
  // stop inside the name, one by running out after "Jane" and one by Ctrl+C after "Ja", and
  // whatever files each leaves must match as well.
  const Case cases[] = {
      {"answers written", with({"Q.Q-A"}), "Jane Doe\ry", {{"Q.Q-A", kPlayed}}},
      {"answers appended to an old file",
       with({"Q.Q-A"}),
       "Bob\rn",
       {{"Q.Q-A", kPlayed}, {"Q.ASW", "old\r\n"}}},
      {"the input ends at the question", with({"Q.Q-A"}), "Jane", {{"Q.Q-A", kPlayed}}},
      {"Ctrl+C ends the run", with({"Q.Q-A"}), "Ja\x03", {{"Q.Q-A", kPlayed}}},
      {"a missing script", with({"NONE.Q-A"}), "", {}},
  };
  for (const Case& c : cases) expect_same(c);
}

}  // namespace
}  // namespace vantrel::testing
