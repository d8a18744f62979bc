// `vantrel play` with both standard streams redirected: what the caller sees
// (code page 437 text, CR LF line ends, no escape sequences) and what the
// answers file holds are compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

using namespace std::string_literals;

// Goes in front of the other options in every run_cases case, because PostInfo stamps the time
// into the answers file. With it the stamp is "13:05 on 04-Feb-96" on any day, so whole files can
// be compared.
const std::vector<std::string> kFixedClock = {"--time", "1996-02-04 13:05"};
// Four groups of eight places, a dash for a flag that is off. A flag that is on shows its digit in
// its own place: A1 and D8 on give "A: 1-------" and "D: -------8".
const std::string kNoFlags = "A: -------- B: -------- C: -------- D: --------";

// What the player shows when the script ends: the caller record and the
// lines added to each answers file.
std::string record(const std::string& flags = kNoFlags, int security = 10,
                   const std::string& answers = "Q.ASW", int lines = 0,
                   const std::string& caller = "Sysop") {
  // The defaults describe a run without options: caller Sysop, security 10, no flags, nothing
  // added to Q.ASW. Only a count of exactly 1 takes the singular, so 0 gives "0 lines added". A
  // run that is cut off shows none of this text, so its case must leave record() out.
  return "(end of the script; caller " + caller + ", security " + std::to_string(security) +
         ")\r\n(flags " + flags + ")\r\n(answers file " + answers + ": " + std::to_string(lines) +
         (lines == 1 ? " line added)\r\n" : " lines added)\r\n");
}

// One script with its typed keys and everything it must produce. In input \r is the Enter key.
// Cases are brace-initialised in member order, so status and args must stay last with their
// defaults: most cases stop after answers and so expect status 0 and no extra options.
struct Play {
  const char* name;
  std::string script;  // Q.Q-A
  std::string input;
  std::string output;
  std::string answers;  // what Q.ASW holds afterwards
  int status = 0;
  std::vector<std::string> args = {};
};

// Googletest builds a new fixture object for each TEST_F, so tests do not share a scratch folder.
// The cases inside one run_cases call do share it.
class PlayCommand : public ::testing::Test {
 protected:
  // Builds "play <options> Q.Q-A". The subcommand goes in first, so args.back() is valid even when
  // the caller passes no options. The vector is taken by value, so a caller can extend its own
  // copy and call again.
  Redirected play(const std::string& input, std::vector<std::string> args) {
    args.insert(args.begin(), "play");
    if (args.back() != "Q.Q-A") args.push_back("Q.Q-A");
    return run_redirected(VANTREL_BINARY, dir_.path(), input, {}, 20000, args);
  }
  // Plays the cases in order in the one folder. Only Q.Q-A and Q.ASW are renewed per case; other
  // files stay, which lets a test put .ANS files there beforehand or look at a second answers file
  // afterwards. A failed ASSERT leaves this function, not the test that called it.
  void run_cases(const std::vector<Play>& cases) {
    for (const Play& c : cases) {
      SCOPED_TRACE(c.name);
      ASSERT_TRUE(write_file(dir_.file("Q.Q-A"), c.script));
      // The player appends to the answers file, so lines of the case before would show up in this
      // one. On the first case there may be nothing to remove, and the result is ignored.
      std::remove(dir_.file("Q.ASW").c_str());
      std::vector<std::string> args = kFixedClock;
      args.insert(args.end(), c.args.begin(), c.args.end());
      const Redirected run = play(c.input, args);
      EXPECT_EQ(run.exit_status, c.status) << run.errors;
      EXPECT_EQ(run.output, c.output);
      EXPECT_EQ(read_file(dir_.file("Q.ASW")), c.answers);
      // Holds for every case whatever its expected output says, also for the script that has an
      // escape byte inside a Display.
      EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "no escape sequence";
    }
  }
  ScratchDir dir_;
};

// One case per command, each checked on the screen text, the answers file and the exit status
// together. A line the player cannot carry out costs a note with its line number and nothing else:
// after "SetSecurity 64001" is skipped the record still shows 200 from the earlier line, which
// itself replaced the 50 of --security.
TEST_F(PlayCommand, ShowsAsksAndWritesAnswers) {
  // Ask 3 fed "abcde" beeps for d and e, and the text follows in one piece once Enter is read,
  // hence "\a\aabc". For the same reason "abc", Backspace, "x" shows only "abx". GetChoice needs
  // no Enter: of "xq5y\rn" it passes over x, q and 5 and takes y; the \r is left for the second
  // GetChoice, which passes over it and takes n. The string split after \x07 keeps the following c
  // from being read as a hex digit.
  run_cases({
      {"Display breaks lines at | and adds none; colours and clearing leave no bytes",
       "ClearScreen\r\nChangeColor 14 1\r\nDisplay \"a|b\"\r\nDisplay \"c||\"\r\n", "",
       "a\r\nbc\r\n\r\n" + record(), ""},
      {"a script's control bytes are dropped: no escape sequence, no form feed",
       "Display \"a\x1b[2Jb\x0c\x07"
       "c\td\"\r\n",
       "", "a[2Jbc\td\r\n" + record(), ""},
      {"an unquoted Display shows its first word, text behind the quote is dropped",
       "Display Hello there\r\nDisplay \"x\" 1\r\n", "", "Hellox\r\n" + record(), ""},
      {"Ask reads at most its length, a beep for each key past it",
       "Display \"Name: \"\r\nAsk 3 1\r\nOutputAnswer \"Name=\" 1\r\n", "abcde\r",
       "Name: \a\aabc\r\n" + record(kNoFlags, 10, "Q.ASW", 1), "Name=abc\r\n"},
      {"Backspace takes a character back, and the freed place can be typed again",
       "Ask 3 1\r\nListAnswer 1\r\n", "abc\x08x\r", "abx\r\nabx\r\n" + record(), ""},
      {"Capitalise ON raises the first letter of each word",
       "Capitalise ON\r\nAsk 30 1\r\nCapitalise OFF\r\nAsk 30 2\r\nOutputAnswer 1\r\n"
       "OutputAnswer 2\r\n",
       "john smith\ranne lee\r", "John Smith\r\nanne lee\r\n" + record(kNoFlags, 10, "Q.ASW", 2),
       "John Smith\r\nanne lee\r\n"},
      {"GetChoice takes its letters without case, stores and echoes the upper case",
       "GetChoice yN 1\r\nOutputAnswer \"choice \" 1\r\nGetchoice YN\r\n", "xq5y\rn",
       "Y\r\nN\r\n" + record(kNoFlags, 10, "Q.ASW", 1), "choice Y\r\n"},
      {"WaitEnter waits for Enter alone", "WaitEnter\r\nDisplay \"on\"\r\n", "ab \r",
       "Press [Enter] to continue\r\non\r\n" + record(), ""},
      {"Assign sets a variable, one pair of quotes dropped",
       "Assign 1 \"two words\"\r\nAssign 2 plain text\r\nListAnswer 1\r\nListAnswer 2\r\n", "",
       "two words\r\nplain text\r\n" + record(), ""},
      {"PostInfo names the caller and the fixed clock; answers are appended",
       "PostInfo\r\nAsk 10 1\r\nOutputAnswer \"A: \" 1\r\nCommit\r\n",
       "hi\r",
       "hi\r\n" + record(kNoFlags, 10, "Q.ASW", 2, "Ann Lee"),
       "*** Ann Lee completed questionnaire at 13:05 on 04-Feb-96 ***\r\nA: hi\r\n",
       0,
       {"--caller", "Ann Lee"}},
      {"Exec and MenuCmnd run nothing and say what the BBS would do",
       "Exec door.exe *P\r\nMenuCmnd 12 NEWUSER\r\nMenuCmnd 1\r\n", "",
       "(the BBS would run: door.exe *P)\r\n(menu function 12 with NEWUSER)\r\n"
       "(menu function 1)\r\n" +
           record(),
       ""},
      {"SetSecurity and SetFlag change the record shown at the end",
       "SetSecurity 200\r\nSetFlag A1 ON\r\nSetFlag d8 on\r\nSetFlag B2 ON\r\nSetFlag B2 OFF\r\n"
       "SetFlag E1 ON\r\nSetSecurity 64001\r\n",
       "",
       "(line 6 skipped: flag 'E1' is not one of A1-D8)\r\n"
       "(line 7 skipped: security level '64001' is not a number in 0-64000)\r\n" +
           record("A: 1------- B: -------- C: -------- D: -------8", 200),
       "",
       0,
       {"--security", "50"}},
      {"a variable outside 1-20 skips the line with a note",
       "Ask 10 21\r\nListAnswer 0\r\nDisplay \"x\"\r\n", "",
       "(line 1 skipped: variable '21' is not a number in 1-20)\r\n"
       "(line 2 skipped: variable '0' is not a number in 1-20)\r\nx\r\n" +
           record(),
       ""},
  });
}

// The expected words tell which blocks ran: "one" and "three" belong to the outer IF, "two" to the
// inner one, "four" to the <> test, and "end" to no block.
TEST_F(PlayCommand, IfNestsAndComparesWithoutCase) {
  // There is one EndIF more than there are IFs. The last one closes nothing, and "end" must still
  // be shown after it.
  const std::string script =
      "Ask 5 1\r\nAsk 5 2\r\n"
      "IF 1=\"YES\"\r\n Display \"one \"\r\n IF 2 = \"b\"\r\n  Display \"two \"\r\n EndIF\r\n"
      " Display \"three \"\r\nEndIF\r\n"
      "IF 1<>\"yes\"\r\n Display \"four \"\r\nEndIF\r\nEndIF\r\nDisplay \"end\"\r\n";
  // With "no" and "b" the inner condition would be true, yet "two" must not appear, since skipping
  // the outer block skips the inner IF as well. If the skip stopped at the first EndIF, "three"
  // would be shown. The unclosed IF counts as a normal end: the record is shown and the status is
  // 0.
  run_cases({
      {"both true", script, "yes\rB\r", "yes\r\nB\r\none two three end\r\n" + record(), ""},
      {"the inner one false: its EndIF ends only it", script, "Yes\rc\r",
       "Yes\r\nc\r\none three end\r\n" + record(), ""},
      {"the outer one false: the inner EndIF is counted, not taken for the outer", script,
       "no\rb\r", "no\r\nb\r\nfour end\r\n" + record(), ""},
      {"an IF that is never closed skips to the end of the file",
       "Ask 5 1\r\nIF 1=\"y\"\r\nDisplay \"never\"\r\n", "n\r", "n\r\n" + record(), ""},
  });
}

TEST_F(PlayCommand, GotoJumpsToItsLabelAndQuitEnds) {
  // In the loop each n stores "N", so the Goto jumps back out of an IF whose EndIF has not been
  // reached; on y the IF is false and the script goes past EndIF to "ok". "nny" therefore asks
  // three times. After Quit the record still comes, but the PostInfo behind it leaves Q.ASW empty.
  run_cases({
      {"forward past lines, the label matched without case",
       "Goto Done\r\nDisplay \"skipped\"\r\n:DONE\r\nDisplay \"after\"\r\n", "",
       "after\r\n" + record(), ""},
      {"backward, as a loop until the answer is right",
       ":again\r\nDisplay \"? \"\r\nGetChoice YN 1\r\nIF 1=\"N\"\r\nGoto again\r\nEndIF\r\n"
       "Display \"ok\"\r\n",
       "nny", "? N\r\n? N\r\n? Y\r\nok\r\n" + record(), ""},
      {"a missing label is a note, the script goes on", "Goto nowhere\r\nDisplay \"on\"\r\n", "",
       "(Goto nowhere: no such label; the script goes on)\r\non\r\n" + record(), ""},
      {"Quit ends the script: later lines neither show nor write",
       "Display \"a\"\r\nQuit\r\nPostInfo\r\nDisplay \"b\"\r\n", "", "a\r\n" + record(), ""},
  });
}

// A run that is cut off exits with 1 and shows no record, whereas Quit or the last line of a
// script gives 0 and the record.
TEST_F(PlayCommand, TheInputEndingOrABreakCutsTheRunOffAndKeepsTheAnswers) {
  const std::string script =
      "Ask 10 1\r\nOutputAnswer \"1: \" 1\r\nAsk 10 2\r\nOutputAnswer \"2: \" 1\r\n";
  // Text of an Ask that did not get its Enter is neither shown nor stored: "sec" and "se" leave no
  // trace. Keys behind Ctrl+C have no effect, so the y after \x03 does not answer the GetChoice.
  // Lines written before the cut stay in the file.
  run_cases({
      {"the input ends in the second Ask", script, "first\rsec", "first\r\n", "1: first\r\n", 1},
      {"the input ends at a GetChoice", "PostInfo\r\nGetChoice YN 1\r\n", "x", "",
       "*** Sysop completed questionnaire at 13:05 on 04-Feb-96 ***\r\n", 1},
      {"Ctrl+C in an Ask", script, "first\rse\x03more\r", "first\r\n*Break*", "1: first\r\n", 1},
      {"Ctrl+C at a GetChoice", "GetChoice YN 1\r\nDisplay \"no\"\r\n", "\x03y", "*Break*", "", 1},
  });
}

TEST_F(PlayCommand, AnswersFileIsAppendedToAndCanBeNamed) {
  // Set up by hand, because run_cases would delete the "earlier caller" line this test is about.
  ASSERT_TRUE(write_file(dir_.file("Q.Q-A"), "PostInfo\r\n"));
  ASSERT_TRUE(write_file(dir_.file("Q.ASW"), "earlier caller\r\n"));
  std::vector<std::string> args = kFixedClock;
  EXPECT_EQ(play("", args).exit_status, 0);
  EXPECT_EQ(read_file(dir_.file("Q.ASW")),
            "earlier caller\r\n*** Sysop completed questionnaire at 13:05 on 04-Feb-96 ***\r\n");

  // play() worked on a copy, so args still holds only the clock here.
  args.insert(args.end(), {"--answers", "other.txt"});
  const Redirected named = play("", args);
  EXPECT_EQ(named.exit_status, 0) << named.errors;
  EXPECT_EQ(named.output, record(kNoFlags, 10, "other.txt", 1));
  EXPECT_EQ(read_file(dir_.file("other.txt")),
            "*** Sysop completed questionnaire at 13:05 on 04-Feb-96 ***\r\n");
}

TEST_F(PlayCommand, DefineOutputTakesOnlyAPlainNameInTheAnswersFolder) {
  // The folder has to exist, or a write to sub/out.asw would fail by itself and the last checks
  // would prove nothing.
  ASSERT_EQ(::mkdir(dir_.file("sub").c_str(), 0755), 0);
  // The common tail of each message, starting with the quote that closes the refused name.
  const std::string refused =
      "' refused: answers go only to a plain file name in the answers "
      "file's folder)\r\n";
  // In the first case "a" and "c" go to Q.ASW and "b" to SIGNUP.ASW, so returning to a file
  // appends to it and the record counts lines per file, 2 and 1. In the second, six refusals in a
  // row leave Q.ASW as the target for the final OutputAnswer.
  run_cases({
      {"a plain name: later answers go there, earlier ones stay",
       "Assign 1 x\r\nOutputAnswer \"a\" 1\r\nDefineOutput SIGNUP.ASW\r\nOutputAnswer \"b\" 1\r\n"
       "DefineOutput Q.ASW\r\nOutputAnswer \"c\" 1\r\n",
       "", record(kNoFlags, 10, "Q.ASW", 2) + "(answers file SIGNUP.ASW: 1 line added)\r\n",
       "ax\r\ncx\r\n"},
      {"a folder part, a parent, an absolute path, a drive: refused, answers stay put",
       "Assign 1 x\r\nDefineOutput ../out.asw\r\nDefineOutput sub/out.asw\r\n"
       "DefineOutput /tmp/out.asw\r\nDefineOutput \"..\"\r\nDefineOutput C:OUT.ASW\r\n"
       "DefineOutput sub\\out.asw\r\nOutputAnswer 1\r\n",
       "",
       "(DefineOutput '../out.asw" + refused + "(DefineOutput 'sub/out.asw" + refused +
           "(DefineOutput '/tmp/out.asw" + refused + "(DefineOutput '.." + refused +
           "(DefineOutput 'C:OUT.ASW" + refused + "(DefineOutput 'sub\\out.asw" + refused +
           record(kNoFlags, 10, "Q.ASW", 1),
       "x\r\n"},
  });
  // Still there after the second case, since run_cases removes only Q.ASW.
  EXPECT_EQ(read_file(dir_.file("SIGNUP.ASW")), "bx\r\n");
  // A refused path must not be cut down to its last part and written here either.
  EXPECT_FALSE(file_exists(dir_.file("out.asw")));
  EXPECT_FALSE(file_exists(dir_.file("sub/out.asw")));
  EXPECT_FALSE(file_exists(dir_.path() + "/../out.asw"));
}

TEST_F(PlayCommand, DisplayFileShowsTheRowsTheFileDrawsAsText) {
  ASSERT_EQ(::mkdir(dir_.file("text").c_str(), 0755), 0);
  // Cleared, a row left blank, blanks made by a cursor move, glyphs for
  // control bytes (the card suits).
  ASSERT_TRUE(write_file(dir_.file("HELLO.ANS"),
                         "\x1b[1;33mHi\x1b[2J\r\nthere\x1b[5C\x03\x04\x05\x1b[0m\r\n"));
  ASSERT_TRUE(write_file(dir_.file("HELLO.ASC"), "plain hi\r\n"));
  // This folder has no .ANS, so the .ASC must be found although colour is on. Output stops at the
  // \x1a, so "SAUCE" is not shown.
  ASSERT_TRUE(write_file(dir_.file("text/HELLO.ASC"),
                         "from text\r\n\x1a"
                         "SAUCE"));
  // One name that exists, one that does not, and one with a folder part. With --textfiles text,
  // ../HELLO would lead to real files, so there the refusal is what keeps them off the screen.
  const std::string script = "DisplayFile HELLO\r\nDisplayFile NONE\r\nDisplayFile ../HELLO\r\n";
  run_cases({
      {"the .ANS first, the rows of its screen as text", script, "",
       "\r\nthere     \x03\x04\x05\r\n(no NONE.ANS or NONE.ASC in .)\r\n"
       "(DisplayFile '../HELLO' refused: only a plain file name is shown)\r\n" +
           record(),
       ""},
      {"without colour the .ASC first",
       script,
       "",
       "plain hi\r\n(no NONE.ANS or NONE.ASC in .)\r\n"
       "(DisplayFile '../HELLO' refused: only a plain file name is shown)\r\n" +
           record(),
       "",
       0,
       {"--no-color"}},
      {"--textfiles names the folder; the end-of-file mark ends the text",
       script,
       "",
       "from text\r\n(no NONE.ANS or NONE.ASC in text)\r\n"
       "(DisplayFile '../HELLO' refused: only a plain file name is shown)\r\n" +
           record(),
       "",
       0,
       {"--textfiles", "text"}},
  });
}

TEST_F(PlayCommand, TheExampleQuestionnairePlays) {
  // The README's example: examples/NEWUSER.Q-A with its WELCOME.ANS, played
  // from another folder as a fresh clone holds it, the answers kept here.
  const Redirected run =
      run_redirected(VANTREL_BINARY, dir_.path(), "ann lee\ryHarbour Lights\r", {}, 20000,
                     {"play", "--time", "1996-02-04 13:05", "--answers", "NEWUSER.ASW",
                      EXAMPLES_DIR "/NEWUSER.Q-A"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(run.errors, "");
  // The welcome screen's rows as text: the box in code page 437's double
  // lines, its margin a cursor move, the card suits by the shades.
  const std::string margin(10, ' ');
  // The box is 58 columns wide inside: 12 blanks, the 33 characters of the greeting and 13 blanks
  // fill the same width between the side bars.
  const std::string rule(58, '\xcd');
  const std::string welcome = margin + "\xc9" + rule + "\xbb\r\n" + margin + "\xba" +
                              std::string(12, ' ') + "Welcome to the Harbour Lights BBS" +
                              std::string(13, ' ') + "\xba\r\n";
  // rfind with position 0 can only match at the very start, so this means "begins with".
  EXPECT_EQ(run.output.rfind(welcome, 0), 0u) << run.output;
  EXPECT_NE(run.output.find(margin + "\xc8" + rule + "\xbc\r\n" + margin + "\x03\x04 \xb0"),
            std::string::npos);
  // "ann lee" comes back as "Ann Lee", and the y is taken without Enter, which is why the input
  // has no \r between it and "Harbour Lights".
  EXPECT_NE(run.output.find("\x05\x06\r\n\r\nYour real name: Ann Lee\r\n"
                            "Do you run a BBS yourself (Y/N)? Y\r\nIts name: Harbour Lights\r\n"
                            "\r\nThank you, and welcome aboard!\r\n\r\n"
                            "(menu function 12 with NEWSYSOP)\r\n"),
            std::string::npos)
      << run.output;
  // The name typed into the form does not become the caller: without --caller the PostInfo line
  // still says Sysop.
  EXPECT_EQ(read_file(dir_.file("NEWUSER.ASW")),
            "Name: Ann Lee\r\nBBS: Harbour Lights\r\n"
            "*** Sysop completed questionnaire at 13:05 on 04-Feb-96 ***\r\n");
  const Redirected check =
      run_with_arguments(VANTREL_BINARY, dir_.path(), {"check", EXAMPLES_DIR "/NEWUSER.Q-A"});
  EXPECT_EQ(check.exit_status, 0) << check.output;
  EXPECT_EQ(check.output, "") << "the example checks clean";
}

TEST_F(PlayCommand, UsageErrorsAndUnreadableScriptsPlayNothing) {
  // A playable script, so that the cases naming Q.Q-A fail because of their options. Were one of
  // them played, its PostInfo would leave a Q.ASW behind.
  ASSERT_TRUE(write_file(dir_.file("Q.Q-A"), "PostInfo\r\n"));
  ASSERT_EQ(::mkdir(dir_.file("folder.q-a").c_str(), 0755), 0);
  struct Case {
    std::vector<std::string> args;
    std::string error;  // a part of what standard error says
  };
  // The two bad times fail differently: 1996-02-30 has the right shape but is no date, 1996-2-3
  // lacks the leading zeros. 64001 is one past the highest security level.
  const Case cases[] = {
      {{"play"}, "no script named"},
      {{"play", "Q.Q-A", "R.Q-A"}, "one script only"},
      {{"play", "--bogus", "Q.Q-A"}, "unknown option '--bogus'"},
      {{"play", "--time", "1996-02-30 10:00", "Q.Q-A"}, "--time '1996-02-30 10:00'"},
      {{"play", "--time", "1996-2-3 10:00", "Q.Q-A"}, "is not YYYY-MM-DD HH:MM"},
      {{"play", "--security", "64001", "Q.Q-A"}, "--security '64001'"},
      {{"play", "Q.Q-A", "--caller"}, "--caller needs a value"},
      {{"play", "missing.q-a"}, "missing.q-a: cannot be read: No such file or directory"},
      {{"play", "folder.q-a"}, "folder.q-a: cannot be read: Is a directory"},
      {{"play", "--answers", "nodir/x.asw", "Q.Q-A"},
       "nodir/x.asw: the answers file cannot be opened"},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    SCOPED_TRACE(name);
    // Not through play(), which would add Q.Q-A and so supply the script that "no script named"
    // needs to be absent.
    const Redirected run = run_with_arguments(VANTREL_BINARY, dir_.path(), c.args);
    // Status 2 means nothing was played; a run that started and was cut off gives 1.
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find(c.error), std::string::npos) << run.errors;
  }
  EXPECT_FALSE(file_exists(dir_.file("Q.ASW"))) << "nothing played, nothing written";
}

}  // namespace
}  // namespace vantrel::testing
