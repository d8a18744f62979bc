// Whole sessions with both standard streams redirected: everything the
// program writes to standard output and everything it leaves in the script
// file is compared byte for byte with transcripts written out here.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

using namespace std::string_literals;

// Input bytes with a meaning of their own in line input.
constexpr char kCtrlC[] = "\x03";
constexpr char kBackspace[] = "\x08";
// Tab moves on to the next multiple of eight by adding blanks: after "a" it adds seven, after
// "abcde" three, as the line input tests expect.
constexpr char kTab[] = "\x09";
// Ignored by line input; only the carriage return accepts an answer, so the inputs below end their
// answers with \r and not \n.
constexpr char kLineFeed[] = "\x0a";
// Erases what was typed so far: "1", Esc, "15" is taken as 15.
constexpr char kEsc[] = "\x1b";

// The menu prompt alone, as an unrecognised answer asks it again.
const std::string kInput = "                  Input? ";

// Code page 437 bytes of the menu box.
const std::string kRule = std::string(50, '\xC4');

// The options menu as it reaches the stream: moving the cursor to row 7,
// column 15 writes nothing, so only the later rows carry an indent.
const std::string kMenu =
    "\xD6" + kRule + "\xB7 \r\n" +
    "              \xBA\xB0\xB0\xB0\xB0\xB1\xB1\xB1\xB1\xB2\xB2\xB2\xB2\xDB\xDB\xDB\xDB"
    "   OPTIONS MENU   "
    "\xDB\xDB\xDB\xDB\xB2\xB2\xB2\xB2\xB1\xB1\xB1\xB1\xB0\xB0\xB0\xB0\xBA \r\n" +
    "              \xC7" + kRule + "\xB6 \r\n" +
    "              \xBA   [A]sk                   [P]ostInfo             \xBA \r\n"
    "              \xBA   [C]hangeColor           [Q]uit                 \xBA \r\n"
    "              \xBA   [D]isplay               [S]etFlag              \xBA \r\n"
    "              \xBA   [E]ndIF                 [*] DisplayFile        \xBA \r\n"
    "              \xBA   [G]etChoice             [#] SetSecurity        \xBA \r\n"
    "              \xBA   [I]f                    [@] ClearScreen        \xBA \r\n"
    "              \xBA   [L]istAnswer            [!] Refresh Screen     \xBA \r\n"
    "              \xBA   [O]utputAnswer          [DONE] Save/Quit/Redo  \xBA \r\n"
    "              \xD3" +
    kRule + "\xBD \r\n" + kInput;

// Kept apart from naming() because a refused or empty name brings this prompt back, and those
// tests must place it several times.
const std::string kNamePrompt = "What FILENAME will you use (NO EXTENSION!)? ";
// The naming screen after the file-name prompt: the name and the colours.
std::string naming(std::string_view name, std::string_view fg, std::string_view bg) {
  // Starts with the name itself, since the prompt before it is the caller's to add. Accepted
  // answers are echoed directly behind their prompts, so naming("hid", "7", "0") ends in
  // "(Background)? 0" and a line end.
  return std::string(name) + "\r\nStarting Color (Foreground)? " + std::string(fg) +
         "\r\nStarting Color (Background)? " + std::string(bg) + "\r\n";
}
// The same for quiz, 15 and 1.
const std::string kStart = naming("quiz", "15", "1");

// The closing menu up to its prompt, for a script name as typed.
std::string closing_menu(std::string_view name) {
  // The menu shows the name in the case it was typed, "quiz.Q-A", although the file is found as
  // QUIZ.Q-A. The last line stops after "Option? " without a line end, because the echoed answer
  // follows on the same row.
  return "OPTIONS:\r\n"
         "====================================\r\n"
         "<Q>uit and SAVE "s +
         std::string(name) +
         "\r\n"
         "<C>ontinue to ADD to " +
         std::string(name) +
         "\r\n"
         "<R>edo the WHOLE questionnaire\r\n"
         "====================================\r\n"
         "Option? ";
}

// A run that ends at the title screen's key wait shows the title and nothing
// else; its wording is the program's own, so it is taken from such a run.
const std::string& title_screen() {
  // The static local makes the run happen once, on first use, and later calls share the text. With
  // empty input the key wait meets the end of input at once, which leaves the title alone in the
  // output.
  static const std::string title = [] {
    ScratchDir dir;
    return run_redirected(VANTREL_BINARY, dir.path(), "").output;
  }();
  return title;
}

// The credit line of the header ends in an attribution of the program's own
// choosing; it is taken from the script of a session that saves at once.
const std::string& credit_line() {
  // Also run once and then shared. The input leaves the title with k, names the script "credit",
  // gives colours 1 and 2, and saves without adding a command, so the file holds the header and
  // one colour line.
  static const std::string line = [] {
    ScratchDir dir;
    run_redirected(VANTREL_BINARY, dir.path(), "kcredit\r1\r2\rDONE\rq\r");
    const std::string file = read_file(dir.file("CREDIT.Q-A"));
    const std::string lead = "ClearScreen\r\nChangeColor 10 0\r\n";
    // A file that does not open with the two fixed lines gives a text in parentheses instead of a
    // credit line. SetUp() then fails on it, because it does not begin with Display and a quote,
    // and prints it as the reason.
    if (file.compare(0, lead.size(), lead) != 0) return std::string("(no header)");
    const std::size_t end = file.find("\r\n", lead.size());
    if (end == std::string::npos) return std::string("(no credit line)");
    // The two extra characters keep the line end in the result, so header() can append the credit
    // line as it is and the next script line follows directly.
    return file.substr(lead.size(), end + 2 - lead.size());
  }();
  return line;
}

std::string header() {
  return "ClearScreen\r\nChangeColor 10 0\r\n" + credit_line();
}

// Makes raw bytes readable in failure messages. A line feed is shown as \n and also breaks the
// row, so the dump keeps the shape of the screen; other bytes outside printable ASCII become \x
// and two hex digits. The backslash is written as \x5C, so it cannot be confused with an escape.
std::string printable(std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned here. 0xC4 then gives c >> 4 = 12 and c & 15 = 4, shown as \xC4; as
  // a negative signed char it would index outside kHex.
  for (unsigned char c : s) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n\n";
    } else if (c < 32 || c >= 127 || c == '\\') {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Byte-for-byte comparison that names the first difference.
::testing::AssertionResult same_bytes(std::string_view expected, std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  // The dump begins up to 120 bytes before the difference and is 240 bytes long: a difference at
  // byte 500 shows bytes 380 to 619. As "at" never passes the end of the shorter text, "from" is a
  // valid start for both substr calls.
  const std::size_t from = at < 120 ? 0 : at - 120;
  return ::testing::AssertionFailure()
         << "first difference at byte " << at << " (expected " << expected.size() << " bytes, got "
         << actual.size() << ")\n--- expected from byte " << from << ":\n"
         << printable(expected.substr(from, 240)) << "\n--- actual from byte " << from << ":\n"
         << printable(actual.substr(from, 240));
}

// Lower-case digits are deliberately not accepted, so an address printed with them stays unmasked
// and the byte comparison fails.
bool upper_hex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The report's address is the program's own choice; a well-formed one is
// replaced by XXXX:XXXX, so that the rest of the report compares exactly.
std::string mask_addresses(std::string text, std::vector<std::string>* found = nullptr) {
  const std::string marker = " at address ";
  // The replacement is as long as the address, nine characters, so positions found earlier stay
  // valid while the text is edited. Searching from at + 1 moves past the marker just handled and
  // finds any later one.
  for (std::size_t at = text.find(marker); at != std::string::npos;
       at = text.find(marker, at + 1)) {
    const std::size_t a = at + marker.size();
    // Fewer than nine characters remain, so neither this marker nor a later one can have a whole
    // address behind it. The check also keeps the indexing below within the text.
    if (a + 9 > text.size()) break;
    bool ok = text[a + 4] == ':';
    // Index 4 is the colon tested above; the other eight positions must be hex digits. "01AF:9C00"
    // passes, "1AF:9C000" does not, because its colon is at index 3.
    for (std::size_t i = 0; i < 9; ++i) ok = ok && (i == 4 || upper_hex(text[a + i]));
    // A malformed address is left in the text, where it will not match the XXXX:XXXX of the
    // expected report, so the test using it fails.
    if (!ok) continue;
    // The original goes to the caller before it is overwritten. The end-of-input test uses it to
    // compare addresses between runs.
    if (found) found->push_back(text.substr(a, 9));
    text.replace(a, 9, "XXXX:XXXX");
  }
  return text;
}

// Matches output that has been through mask_addresses(); comparing it with the raw output would
// fail on the address. The report begins with a line end because the cursor still stands behind
// the unanswered prompt.
std::string eof_report(int line) {
  return "\r\nInput past end of file in line " + std::to_string(line) +
         " of module VANTREL  at address XXXX:XXXX\r\n";
}

// Names of the files a run left behind, the captured input file excepted.
std::vector<std::string> files_in(const std::string& dir) {
  std::vector<std::string> names;
  // A directory is listed in no guaranteed order. The tests here compare only an empty list or a
  // single name, or go through the names one by one; an exact comparison of several names would
  // need sorting first.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name != ".stdin") names.push_back(name);
  }
  return names;
}

// Googletest builds a new fixture for each test, so each starts with an empty directory of its
// own. Tests that go through a table make a further ScratchDir per case, so that one case's script
// cannot show up in the next.
class TranscriptTest : public ::testing::Test {
 protected:
  // Expected texts are built from the captured title and credit line, so a failed capture is
  // caught before any comparison uses it. rfind with position 0 can match only at the start, which
  // makes it a prefix test.
  void SetUp() override {
    ASSERT_FALSE(title_screen().empty());
    ASSERT_EQ(credit_line().rfind("Display \"", 0), 0u) << printable(credit_line());
  }
  Redirected run(std::string_view input) {
    return run_redirected(VANTREL_BINARY, dir.path(), input);
  }
  // Takes the name as it is on disk: a session that typed quiz is read back as QUIZ.Q-A.
  std::string script(std::string_view name) { return read_file(dir.file(name)); }

  ScratchDir dir;
};

// The other tests take the title and the credit line from the program itself, so a wrong layout
// would match itself there. This test is the one that pins down their form.
TEST_F(TranscriptTest, TitleScreenAndHeaderHaveTheirFixedForm) {
  const std::string& title = title_screen();
  std::vector<std::string> lines;
  std::size_t at = 0;
  // Cuts the title at its CR LF pairs. When no more are found, "at" stands behind the last one, so
  // comparing it with the size proves that no unfinished line is left over.
  for (std::size_t end; (end = title.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(title.substr(at, end - at));
  EXPECT_EQ(at, title.size()) << "the title ends with a line end and nothing after it";
  // An assertion rather than an expectation, because the fixed indices up to 19 below would run
  // outside the vector if lines were missing.
  ASSERT_EQ(lines.size(), 20u) << printable(title);

  const std::string& t1 = lines[0];
  EXPECT_EQ(t1.size(), 69u);
  EXPECT_EQ(t1.substr(0, 20), std::string(12, ' ') + "Vantrel ");
  EXPECT_EQ(t1.substr(20, 1), "(");
  // The part counted runs from index 12, behind the indent, to the closing parenthesis at index
  // 53, which makes 53 - 12 + 1 = 42 characters. One blank and 14 more characters fill the line up
  // to 69.
  EXPECT_EQ(t1.substr(53, 2), ") ") << "the name and description run 42 characters";
  EXPECT_NE(t1.substr(12, 42).find("RemoteAccess"), std::string::npos);
  EXPECT_EQ(lines[1].substr(0, 19), std::string(19, ' '));
  EXPECT_GT(lines[1].size(), 19u);
  EXPECT_NE(lines[1][19], ' ');
  for (int i : {2, 3, 4, 5}) EXPECT_EQ(lines[i], "") << "line " << i + 1;
  // Indices 6 to 15 are the ten logo rows. Each is padded to 54 characters, and only blanks and
  // three block characters may occur.
  for (int i = 6; i < 16; ++i) {
    SCOPED_TRACE("logo line " + std::to_string(i - 5));
    const std::string& logo = lines[i];
    ASSERT_EQ(logo.size(), 54u);
    EXPECT_EQ(logo.back(), ' ');
    // Columns count from 1, as on the screen. The drawing may use columns 25 to 53; the blanks
    // before it are the indent, and column 54 is the single closing blank.
    for (std::size_t col = 1; col <= logo.size(); ++col) {
      const char c = logo[col - 1];
      EXPECT_TRUE(c == ' ' || c == '\xDB' || c == '\xDC' || c == '\xDF') << "column " << col;
      if (col < 25 || col > 53) {
        EXPECT_EQ(c, ' ') << "column " << col;
      }
    }
  }
  for (int i : {16, 17, 18}) EXPECT_EQ(lines[i], "") << "line " << i + 1;
  EXPECT_EQ(lines[19], std::string(29, ' ') + "-> Press Any Key <-");

  const std::string& credit = credit_line();
  const std::string lead = "Display \"Vantrel Questionnaire Generator";
  EXPECT_EQ(credit.substr(0, lead.size()), lead);
  // Guarantees that the text has room for both the lead and the four closing characters, so the
  // subtractions below cannot wrap around.
  ASSERT_GE(credit.size(), lead.size() + 4);
  EXPECT_EQ(credit.substr(credit.size() - 4), "|\"\r\n");
  // Nine characters at the front are Display, a blank and the opening quote; four at the end are
  // the pipe, the closing quote, CR and LF. What lies between must hold no quote or line end, or
  // the command would be cut short.
  const std::string text = credit.substr(9, credit.size() - 9 - 4);
  EXPECT_EQ(text.find_first_of("\"\r\n"), std::string::npos) << printable(credit);
}

// The input ends at the first key wait. That has to be a normal exit with status 0, without the
// end-of-input report that line input gives, and no script may exist yet.
TEST_F(TranscriptTest, TheTitleWaitEndsWithTheInputAndNothingMore) {
  const Redirected r = run("");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(same_bytes(title_screen(), r.output));
  EXPECT_TRUE(files_in(dir.path()).empty());
}

// The shortest complete session: three header lines and the starting colours make the four lines.
// The messages keep the typed spelling quiz.Q-A while the file itself is QUIZ.Q-A.
TEST_F(TranscriptTest, ScriptSavedAtOnceHoldsFourLines) {
  const Redirected r = run("kquiz\r15\r1\rDONE\rq\r");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(same_bytes(title_screen() + kNamePrompt + naming("quiz", "15", "1") + kMenu +
                             "DONE\r\n" + closing_menu("quiz.Q-A") +
                             "q\r\n"
                             "Writing quiz.Q-A.......\r\n"
                             "\r\n"
                             "Thank's For Using Vantrel\r\n",
                         r.output));
  EXPECT_TRUE(same_bytes(header() + "ChangeColor 15 1\r\n", script("QUIZ.Q-A")));
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"QUIZ.Q-A"});
}

TEST_F(TranscriptTest, EveryCommandOnceThenSave) {
  // The k has no carriage return because the title takes a single key; a return after it would
  // count as an empty file name. The y that closes a form answers CORRECT?. The display text is
  // quoted because a bare comma would split the answer in two. Here q is the menu's Quit command,
  // which adds a line to the script; the session itself ends with DONE and then q.
  const std::string input =
      "k"
      "quiz\r"
      "15\r"
      "1\r"
      "a\rname\r\ry\r"
      "C\r14\r1\ry\r"
      "@\ry\r"
      "d\r\"Hello, world\"\ry\ry\r"
      "*\rINTRO.ANS\ry\r"
      "e\ry\r"
      "G\rABC\ry\r"
      "i\r3\rB\ry\r"
      "l\r\ry\r"
      "O\r2\ry\r"
      "p\ry\r"
      "q\ry\r"
      "s\rA\r1\rON\ry\r"
      "#\r10\ry\r"
      "DONE\r"
      "q\r";
  const Redirected r = run(input);
  EXPECT_EQ(r.exit_status, 0);
  // The menu comes back after each confirmation, hence kMenu between the forms. The forms differ
  // in small ways that the bytes hold fast: some echo a line of their own before the confirmation
  // line, as in "ChoicesABC", and some print a blank line first.
  const std::string expected = title_screen() + kNamePrompt + naming("quiz", "15", "1") + kMenu +
                               "a\r\n"
                               "Parameter 1? name\r\n"
                               "Parameter 2? \r\n"
                               "\r\n"
                               "Ask name \r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "C\r\n"
                               "Foreground Color? 14\r\n"
                               "Background Color? 1\r\n"
                               "\r\n"
                               "ChangeColor 14 1\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "@\r\n"
                               "\r\n"
                               "ClearScreen\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "d\r\n"
                               "Text to Display? \"Hello, world\"\r\n"
                               "Add | (PIPE)? y\r\n"
                               "Display \"Hello, world|\"\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "*\r\n"
                               "\r\n"
                               "Filename to Display? INTRO.ANS\r\n"
                               "\r\n"
                               "DisplayFile INTRO.ANS\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "e\r\n"
                               "\r\n"
                               "EndIF\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "G\r\n"
                               "Choices? ABC\r\n"
                               "ChoicesABC\r\n"
                               "\r\n"
                               "Getchoice ABC\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "i\r\n"
                               "IF-->? 3\r\n"
                               "IF 3=? B\r\n"
                               "\r\n"
                               "IF 3=\"B\"\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "l\r\n"
                               "Answer #? \r\n"
                               "Answer #\r\n"
                               "\r\n"
                               "ListAnswer \r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "O\r\n"
                               "Answer #? 2\r\n"
                               "Answer #2\r\n"
                               "\r\n"
                               "OutputAnswer 2\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "p\r\n"
                               "PostInfo \r\n"
                               "\r\n"
                               "PostInfo \r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "q\r\n"
                               "Quit \r\n"
                               "\r\n"
                               "Quit \r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "s\r\n"
                               "Flag Letter? A\r\n"
                               "Flag Number? 1\r\n"
                               "OFF/ON? ON\r\n"
                               "Flag set to:A1 ON\r\n"
                               "\r\n"
                               "SetFlag A1 ON\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "#\r\n"
                               "Set to what Level? 10\r\n"
                               "\r\n"
                               "SetSecurity 10\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu + "DONE\r\n" + closing_menu("quiz.Q-A") +
                               "q\r\n"
                               "Writing quiz.Q-A.......\r\n"
                               "\r\n"
                               "Thank's For Using Vantrel\r\n";
  EXPECT_TRUE(same_bytes(expected, r.output));
  // The script repeats the confirmation lines in the order they were accepted, not the menu's
  // labels: the menu offers GetChoice, the script says Getchoice. An empty answer leaves its
  // separating blank, so "Ask name " and "ListAnswer " end in one.
  EXPECT_TRUE(same_bytes(header() + "ChangeColor 15 1\r\n"
                                    "Ask name \r\n"
                                    "ChangeColor 14 1\r\n"
                                    "ClearScreen\r\n"
                                    "Display \"Hello, world|\"\r\n"
                                    "DisplayFile INTRO.ANS\r\n"
                                    "EndIF\r\n"
                                    "Getchoice ABC\r\n"
                                    "IF 3=\"B\"\r\n"
                                    "ListAnswer \r\n"
                                    "OutputAnswer 2\r\n"
                                    "PostInfo \r\n"
                                    "Quit \r\n"
                                    "SetFlag A1 ON\r\n"
                                    "SetSecurity 10\r\n",
                         script("QUIZ.Q-A")));
}

// Hidden inputs, refusals and re-asks, continue, and three redos in one run;
// the last line built and the pipe choice outlive a redo.
TEST_F(TranscriptTest, HiddenInputsRefusalsAndRedosInOneRun) {
  // At the menu, &!KWRtu% offers the last line built for confirmation again. At first none exists,
  // so an empty line is offered and accepted. Later it brings back "Ask p1 p2" although that line
  // had been answered with n. At the pipe question, %k@8w~&zb reuses the last choice: no pipe for
  // "first", a pipe for "third" after the y given for "second".
  const std::string input =
      "k"
      "hid\r7\r0\r"
      "&!KWRtu%\ry\r"
      "xyz\rDone\r\r!\r"
      "a\rp1\rp2\rn\r"
      "&!KWRtu%\rmaybe\rY\r"
      "&!KWRtu%\ry\r"
      "d\rfirst\r%k@8w~&zb\rx\rn\r"
      "second\ryes\r\ry\ry\r"
      "D\rthird\r%k@8w~&zb\rY\r"
      "DONE\rx\rc\r"
      "e\ry\r"
      "done\rr\rmaybe\rn\r"
      "k"
      "two\r1\r2\r"
      "&!KWRtu%\ry\r"
      "d\rfour\r%k@8w~&zb\ry\r"
      "DONE\rR\rY\r"
      "k"
      "three\r3\r4\r"
      "d\rfive\rn\ry\r"
      "DONE\rr\r\rMq&!x42P\r";
  const Redirected r = run(input);
  EXPECT_EQ(r.exit_status, 0);
  // Wrong answers are handled differently from place to place. The menu repeats only its prompt,
  // and "Done" in mixed case is refused like "xyz". Most forms print a message at CORRECT?, while
  // Display just asks again. After n, Ask returns to the menu but Display asks for its text once
  // more. The misspelt "Resopnse" is what the program writes, so it has to stay.
  const std::string expected = title_screen() + kNamePrompt + naming("hid", "7", "0") + kMenu +
                               "&!KWRtu%\r\n"
                               "\r\n"
                               "\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu + "xyz\r\n" + kInput + "Done\r\n" + kInput + "\r\n" + kInput +
                               "!\r\n" + kMenu +
                               "a\r\n"
                               "Parameter 1? p1\r\n"
                               "Parameter 2? p2\r\n"
                               "\r\n"
                               "Ask p1 p2\r\n"
                               "\r\n"
                               "CORRECT? n\r\n" +
                               kMenu +
                               "&!KWRtu%\r\n"
                               "\r\n"
                               "Ask p1 p2\r\n"
                               "\r\n"
                               "CORRECT? maybe\r\n"
                               "\r\n"
                               "Invalid Response! Try Again!\r\n"
                               "CORRECT? Y\r\n" +
                               kMenu +
                               "&!KWRtu%\r\n"
                               "\r\n"
                               "Ask p1 p2\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "d\r\n"
                               "Text to Display? first\r\n"
                               "Add | (PIPE)? %k@8w~&zb\r\n"
                               "Display \"first\"\r\n"
                               "\r\n"
                               "CORRECT? x\r\n"
                               "CORRECT? n\r\n"
                               "Text to Display? second\r\n"
                               "Add | (PIPE)? yes\r\n"
                               "Add | (PIPE)? \r\n"
                               "Add | (PIPE)? y\r\n"
                               "Display \"second|\"\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "D\r\n"
                               "Text to Display? third\r\n"
                               "Add | (PIPE)? %k@8w~&zb\r\n"
                               "Display \"third|\"\r\n"
                               "\r\n"
                               "CORRECT? Y\r\n" +
                               kMenu + "DONE\r\n" + closing_menu("hid.Q-A") +
                               "x\r\n"
                               "Invalid Resopnse! Try Again!\r\n" +
                               closing_menu("hid.Q-A") + "c\r\n" + kMenu +
                               "e\r\n"
                               "\r\n"
                               "EndIF\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu + "done\r\n" + closing_menu("hid.Q-A") +
                               "r\r\n"
                               "Delete the ABORTED file? maybe\r\n"
                               "Delete the ABORTED file? n\r\n" +
                               title_screen() + kNamePrompt + naming("two", "1", "2") + kMenu +
                               "&!KWRtu%\r\n"
                               "\r\n"
                               "EndIF\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "d\r\n"
                               "Text to Display? four\r\n"
                               "Add | (PIPE)? %k@8w~&zb\r\n"
                               "Display \"four|\"\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu + "DONE\r\n" + closing_menu("two.Q-A") +
                               "R\r\n"
                               "Delete the ABORTED file? Y\r\n" +
                               title_screen() + kNamePrompt + naming("three", "3", "4") + kMenu +
                               "d\r\n"
                               "Text to Display? five\r\n"
                               "Add | (PIPE)? n\r\n"
                               "Display \"five\"\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu + "DONE\r\n" + closing_menu("three.Q-A") +
                               "r\r\n"
                               "Delete the ABORTED file? \r\n"
                               "Delete the ABORTED file? Mq&!x42P\r\n" +
                               title_screen();
  EXPECT_TRUE(same_bytes(expected, r.output));
  // The empty second line comes from confirming the hidden input before anything had been built.
  // "Ask p1 p2" occurs twice for the two accepted repeats; the form answered with n added nothing.
  // EndIF was added after c at the closing menu, so continuing appends to the same script.
  EXPECT_TRUE(same_bytes(header() + "ChangeColor 7 0\r\n"
                                    "\r\n"
                                    "Ask p1 p2\r\n"
                                    "Ask p1 p2\r\n"
                                    "Display \"second|\"\r\n"
                                    "Display \"third|\"\r\n"
                                    "EndIF\r\n",
                         script("HID.Q-A")));
  // The first script survives because the delete question was finally answered with n. For "two"
  // the answer was Y, and for "three" it was Mq&!x42P, which also removes the file and goes back
  // to the title.
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"HID.Q-A"})
      << "the second and third scripts were deleted";
}

TEST_F(TranscriptTest, AnOldLongerScriptOfTheSameNameIsReplaced) {
  {
    // The inner block closes the stream, and so writes out the bytes, before the program starts.
    // At 3000 bytes the old file is longer than the new script, so leftover z characters would
    // show if it were overwritten without being cut.
    std::ofstream old(dir.file("QUIZ.Q-A"), std::ios::binary);
    old << std::string(3000, 'z');
  }
  const Redirected r = run("kquiz\r15\r1\r@\ry\rDONE\rq\r");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(same_bytes(header() + "ChangeColor 15 1\r\nClearScreen\r\n", script("QUIZ.Q-A")));
}

TEST_F(TranscriptTest, ANameTheFileSystemRefusesEndsAtCreation) {
  struct Case {
    const char* typed;
    const char* message;
  };
  // The first name has nine characters, one more than the eight-character directory names accepted
  // in the long-name test. The third already has an extension before .Q-A is added. The last is
  // well formed but lies in a directory that does not exist, which gives a different message.
  const Case cases[] = {{"abcdefghi", "Bad file name"},
                        {"a+b", "Bad file name"},
                        {"quiz.txt", "Bad file name"},
                        {"nodir/quiz", "Path not found"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ScratchDir here;
    // The colours and the save are supplied as well, though the program is expected to stop before
    // reading them. Their absence from the output shows that the error ends the run instead of
    // leading to the next question.
    const Redirected r =
        run_redirected(VANTREL_BINARY, here.path(), "k"s + c.typed + "\r15\r1\rDONE\rq\r");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(same_bytes(title_screen() + kNamePrompt + c.typed + "\r\n\r\n" + c.message +
                               " in line 65 of module VANTREL  at address XXXX:XXXX\r\n",
                           mask_addresses(r.output)));
    EXPECT_TRUE(files_in(here.path()).empty());
  }
}

// Answering n keeps the first SAME.Q-A with its "Ask old line". Choosing the name again in the
// same run must start an empty script: only the header and the second pair of colours remain.
TEST_F(TranscriptTest, RenamingAfterARedoStartsTheSameFileAfresh) {
  const Redirected r =
      run("ksame\r1\r2\ra\rold\rline\ry\rDONE\rr\rn\r"
          "ksame\r3\r4\rDONE\rq\r");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(same_bytes(header() + "ChangeColor 3 4\r\n", script("SAME.Q-A")));
}

TEST_F(TranscriptTest, LineInputOnTheStream) {
  constexpr std::string_view k72 =
      "123456789012345678901234567890123456789012345678901234567890123456789012";
  constexpr std::string_view k73 =
      "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabc";
  // The lengths decide the result: "Answer #" takes 8 columns, so 72 characters end in column 80
  // and still fit, while 73 would need 81. A miscounted literal fails here at compile time and not
  // as a puzzling difference later.
  static_assert(k72.size() == 72 && k73.size() == 73);
  // A 256th typed character is refused: the line keeps 255.
  const std::string k255(255, 'w');
  // The first two names are refused because a comma outside quotes makes two answers, even if the
  // second is empty. "qux", Backspace, "iz" gives quiz, and the colours come out as 15 and 1 after
  // Esc and a line feed. For Ask, text behind a closing quote is refused but blanks there are
  // accepted. The file name is typed with 256 characters, and the final w is dropped.
  const std::string input = "k"s + "a,b\r" + "  ab  ,\r" + "qux" + kBackspace + "iz\r" + "1" +
                            kEsc + "15\r" + "1" + kLineFeed + "\r" +
                            "a\r"
                            "\"x, y\" z\r"
                            "\"x, y\"   \r"
                            "a" +
                            kTab + "b\ry\r" + "l\r" + std::string(k72) + "\ry\r" + "L\r" +
                            std::string(k73) + "\ry\r" + "*\r" + k255 + "w\ry\r" +
                            "i\r\r\ry\r"
                            "DONE\rq\r";
  const Redirected r = run(input);
  EXPECT_EQ(r.exit_status, 0);
  // The stream shows the edited line, not the keystrokes: the corrected name and colours look like
  // plain typing. "Redo from start" brings back only the question that was refused, so Parameter 1
  // is repeated without a new menu.
  const std::string expected = title_screen() + kNamePrompt +
                               "a,b\r\n"
                               "\r\n"
                               "Redo from start\r\n" +
                               kNamePrompt +
                               "  ab  ,\r\n"
                               "\r\n"
                               "Redo from start\r\n" +
                               kNamePrompt + naming("quiz", "15", "1") + kMenu +
                               "a\r\n"
                               "Parameter 1? \"x, y\" z\r\n"
                               "\r\n"
                               "Redo from start\r\n"
                               "Parameter 1? \"x, y\"   \r\n"
                               "Parameter 2? a       b\r\n"
                               "\r\n"
                               "Ask x, y a       b\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu + "l\r\n" + "Answer #? " + std::string(k72) + "\r\n" +
                               "Answer #" + std::string(k72) + "\r\n" + "\r\n" + "ListAnswer " +
                               std::string(k72) + "\r\n" +
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu + "L\r\n" + "Answer #? " + std::string(k73) + "\r\n" +
                               // 73 characters do not fit behind "Answer #" and start a new line;
                               // the 84-character confirmation line is printed from column 1 and so
                               // stays one line on the stream.
                               "Answer #\r\n" + std::string(k73) + "\r\n" + "\r\n" + "ListAnswer " +
                               std::string(k73) + "\r\n" +
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu + "*\r\n" + "\r\n" + "Filename to Display? " + k255 + "\r\n" +
                               "\r\n" + "DisplayFile " + k255 + "\r\n" +
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu +
                               "i\r\n"
                               "IF-->? \r\n"
                               "IF =? \r\n"
                               "\r\n"
                               "IF =\"\"\r\n"
                               "\r\n"
                               "CORRECT? y\r\n" +
                               kMenu + "DONE\r\n" + closing_menu("quiz.Q-A") +
                               "q\r\n"
                               "Writing quiz.Q-A.......\r\n"
                               "\r\n"
                               "Thank's For Using Vantrel\r\n";
  EXPECT_TRUE(same_bytes(expected, r.output));
  // Quotes around an answer serve only to protect its comma and blanks, so Ask is written with x,
  // y and no quotes. Long answers go into the file on one line, because the 80-column rule applies
  // to the screen output alone.
  EXPECT_TRUE(same_bytes(header() + "ChangeColor 15 1\r\n" + "Ask x, y a       b\r\n" +
                             "ListAnswer " + std::string(k72) + "\r\n" + "ListAnswer " +
                             std::string(k73) + "\r\n" + "DisplayFile " + k255 + "\r\n" +
                             "IF =\"\"\r\n",
                         script("QUIZ.Q-A")));
}

// The common end of a session that saves as soon as its last form is confirmed. It begins with the
// menu that follows the confirmation, so callers stop at "CORRECT? y" and its line end.
std::string saved_quiz() {
  return kMenu + "DONE\r\n" + closing_menu("quiz.Q-A") +
         "q\r\n"
         "Writing quiz.Q-A.......\r\n"
         "\r\n"
         "Thank's For Using Vantrel\r\n";
}

TEST_F(TranscriptTest, TypedBytesBecomeTheAnswerAsTheEditorTakesThem) {
  // Editing keys reach redirected input as single control bytes. The table below shows their
  // effect: after "abcd", two Lefts put the cursor on c, and deleting to the end leaves "ab".
  constexpr char kRight[] = "\x1c";
  constexpr char kLeft[] = "\x1d";
  constexpr char kHome[] = "\x0b";
  constexpr char kInsert[] = "\x12";
  constexpr char kDeleteToEnd[] = "\x05";
  // The echo and the answer are kept apart because they can differ. The echo shows the edited line
  // whole; the answer has lost outer blanks and enclosing quotes. For quoted "  abc  " the echo
  // has the quotes, while the answer keeps just the inner blanks.
  struct Case {
    const char* name;
    std::string typed;
    std::string echoed;  // the line as the stream gets it
    std::string answer;
  };
  // These bytes have no editing function and must come through unchanged. The two-digit escapes
  // are followed by another backslash or the end of the literal, so no hex escape swallows a
  // following letter.
  const std::string text_controls = "a\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a";
  // Cursor position matters in several rows. "qiz" with two Lefts stands on i, so Ins and u give
  // "quiz". At the start of a line Backspace has nothing to its left and removes the character
  // under the cursor, turning "abc" into "bc". Enter takes the whole line wherever the cursor is,
  // so Home before it loses nothing.
  const std::vector<Case> cases = {
      {"byte 127 is a character", "ab\x7f", "ab\x7f", "ab\x7f"},
      {"high bytes", "\xff\xe1", "\xff\xe1", "\xff\xe1"},
      {"control characters that are text", text_controls, text_controls, text_controls},
      {"Right at the end adds a blank", "ab"s + kRight, "ab ", "ab"},
      {"an open quote keeps that blank", "\"ab"s + kRight, "\"ab ", "ab "},
      {"Esc erases the line", "junk"s + kEsc + "ok", "ok", "ok"},
      {"line feed does nothing", "a"s + kLineFeed + "b", "ab", "ab"},
      {"Ctrl+End deletes to the end", "abcd"s + kLeft + kLeft + kDeleteToEnd, "ab", "ab"},
      {"Ins pushes the rest right", "qiz"s + kLeft + kLeft + kInsert + "u", "quiz", "quiz"},
      {"Backspace at the start", "abc"s + kHome + kBackspace, "bc", "bc"},
      {"Enter away from the end", "abc"s + kHome, "abc", "abc"},
      {"Tab at index 5", "abcde"s + kTab + "x", "abcde   x", "abcde   x"},
      {"blanks around", "  abc  ", "  abc  ", "abc"},
      {"blanks quoted", "\"  abc  \"", "\"  abc  \"", "  abc  "},
      {"blanks after the closing quote", "\"abc\"  ", "\"abc\"  ", "abc"},
      {"a quote inside", "x\"y", "x\"y", "x\"y"},
      {"keys that only beep", "ab\x1e\x07\x1f", "ab", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir here;
    // The Choices question is used because its answer appears in three places with nothing added
    // behind it: the line after the question, the confirmation line and the script. A wrongly kept
    // or lost blank would show in all three.
    const Redirected r = run_redirected(VANTREL_BINARY, here.path(),
                                        "kquiz\r15\r1\rg\r" + c.typed + "\ry\rDONE\rq\r");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(same_bytes(title_screen() + kNamePrompt + kStart + kMenu + "g\r\nChoices? " +
                               c.echoed + "\r\nChoices" + c.answer + "\r\n\r\nGetchoice " +
                               c.answer + "\r\n\r\nCORRECT? y\r\n" + saved_quiz(),
                           r.output));
    EXPECT_TRUE(same_bytes(header() + "ChangeColor 15 1\r\nGetchoice " + c.answer + "\r\n",
                           read_file(here.file("QUIZ.Q-A"))));
  }
}

// Quotes are stripped only when the answer begins with one. In x"y" they are ordinary characters,
// and Display puts its own pair around them without escaping, so the line ends in two quotes.
TEST_F(TranscriptTest, QuotesInsideADisplayTextAreWrittenUnchanged) {
  const Redirected r = run("kquiz\r15\r1\rd\rx\"y\"\rN\ry\rDONE\rq\r");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(same_bytes(title_screen() + kNamePrompt + kStart + kMenu +
                             "d\r\n"
                             "Text to Display? x\"y\"\r\n"
                             "Add | (PIPE)? N\r\n"
                             "Display \"x\"y\"\"\r\n"
                             "\r\n"
                             "CORRECT? y\r\n" +
                             saved_quiz(),
                         r.output));
  EXPECT_TRUE(
      same_bytes(header() + "ChangeColor 15 1\r\nDisplay \"x\"y\"\"\r\n", script("QUIZ.Q-A")));
}

// The IF form's echo and the "? " of its prompt-less question are prints of
// their own, each under the fit rule with the column counted on the stream.
TEST_F(TranscriptTest, IfEchoAndItsQuestionMarkFollowTheFitRule) {
  struct Case {
    std::size_t length;                // of the condition
    // More than one form can be listed because, for 78 characters, the column reached at the "?"
    // permits two ways of breaking the line. The script and the confirmation line are the same in
    // either case.
    std::vector<std::string> allowed;  // the echo row(s) up to and with the answer v
  };
  const std::string c76(76, 'c'), c77(77, 'c'), c78(78, 'c');
  const std::vector<Case> cases = {
      // "=" ends in column 80; the question mark no longer fits behind it.
      {76, {"IF " + c76 + "=\r\n? v\r\n"}},
      // The condition ends in column 80; "=" starts the next line.
      {77, {"IF " + c77 + "\r\n=? v\r\n"}},
      // The condition does not fit behind "IF "; the question mark ends in
      // column 80, so the blank, or the question mark with it, starts a new line.
      {78, {"IF \r\n" + c78 + "=?\r\n v\r\n", "IF \r\n" + c78 + "=\r\n? v\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("condition of " + std::to_string(c.length));
    ScratchDir here;
    const std::string condition(c.length, 'c');
    // The answers are the condition, the value v and y for CORRECT?; then the script is saved.
    // Only the condition's length changes from case to case.
    const Redirected r = run_redirected(VANTREL_BINARY, here.path(),
                                        "kquiz\r15\r1\ri\r" + condition + "\rv\ry\rDONE\rq\r");
    EXPECT_EQ(r.exit_status, 0);
    // The typed condition follows its prompt without a break even when the two pass column 80, as
    // with 7 + 76 = 83 characters. The fit rule applies to what the program prints, not to the
    // echo of accepted input.
    const std::string before =
        title_screen() + kNamePrompt + kStart + kMenu + "i\r\nIF-->? " + condition + "\r\n";
    // The confirmation line is printed whole from column 1, so it stays one line on the stream
    // although it is longer than 80 characters.
    const std::string after = "\r\nIF " + condition + "=\"v\"\r\n\r\nCORRECT? y\r\n" + saved_quiz();
    bool matched = false;
    for (const std::string& echo : c.allowed)
      matched = matched || r.output == before + echo + after;
    // If none of the allowed forms matches, the message shows the difference from the first of
    // them. For the 78-character case the reported position therefore says nothing about the
    // second form.
    EXPECT_TRUE(matched) << same_bytes(before + c.allowed[0] + after, r.output).message();
    EXPECT_TRUE(same_bytes(header() + "ChangeColor 15 1\r\nIF " + condition + "=\"v\"\r\n",
                           read_file(here.file("QUIZ.Q-A"))));
  }
}

// A script name in a directory can outgrow the rest of a row: the closing
// menu's names and the quit line's full stops then start a new line.
TEST_F(TranscriptTest, LongScriptNamesFollowTheFitRule) {
  // A text that would pass column 80 goes to a new line as a whole. "<Q>uit and SAVE " has 16
  // characters, so 64 more fill the row exactly and 71 do not fit; behind the 21 of "<C>ontinue to
  // ADD to " neither name fits. "Writing " and 71 characters reach column 79, so the seven full
  // stops move down; with 64 they end in column 79 and stay.
  struct Case {
    const char* name;
    std::string typed;    // 71 or 64 characters once ".Q-A" is behind it
    std::string closing;  // the closing menu's two name rows
    std::string writing;  // the quit sequence's first line
  };
  // Seven directories of nine characters with the slash give 63, and QUIZ.Q-A brings the name to
  // 71. Six give 54, and QUIZAB.Q-A makes 64. Changing any part of a name shifts these sums and
  // with them the expected line breaks.
  const std::string d7 = "D1234567/D1234567/D1234567/D1234567/D1234567/D1234567/D1234567/";
  const std::string d6 = "D1234567/D1234567/D1234567/D1234567/D1234567/D1234567/";
  const std::vector<Case> cases = {
      {"71 characters", d7 + "QUIZ",
       "<Q>uit and SAVE \r\n" + d7 + "QUIZ.Q-A\r\n<C>ontinue to ADD to \r\n" + d7 + "QUIZ.Q-A\r\n",
       "Writing " + d7 + "QUIZ.Q-A\r\n.......\r\n"},
      {"64 characters", d6 + "QUIZAB",
       "<Q>uit and SAVE " + d6 + "QUIZAB.Q-A\r\n<C>ontinue to ADD to \r\n" + d6 + "QUIZAB.Q-A\r\n",
       "Writing " + d6 + "QUIZAB.Q-A.......\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir here;
    // The path of seven directories contains the path of six, so one call serves both cases. The
    // program is not expected to create directories: a missing one ends in "Path not found".
    std::filesystem::create_directories(here.path() + "/" + d7);
    const Redirected r =
        run_redirected(VANTREL_BINARY, here.path(), "k" + c.typed + "\r15\r1\rDONE\rq\r");
    EXPECT_EQ(r.exit_status, 0);
    // The closing menu is written out here because closing_menu() puts the names behind their
    // labels, without the line breaks that these lengths cause.
    EXPECT_TRUE(same_bytes(title_screen() + kNamePrompt + c.typed +
                               "\r\n"
                               "Starting Color (Foreground)? 15\r\n"
                               "Starting Color (Background)? 1\r\n" +
                               kMenu +
                               "DONE\r\n"
                               "OPTIONS:\r\n"
                               "====================================\r\n" +
                               c.closing +
                               "<R>edo the WHOLE questionnaire\r\n"
                               "====================================\r\n"
                               "Option? q\r\n" +
                               c.writing +
                               "\r\n"
                               "Thank's For Using Vantrel\r\n",
                           r.output));
    // The typed path is already in upper case, so the file is read back under just that name, with
    // .Q-A added.
    EXPECT_TRUE(same_bytes(header() + "ChangeColor 15 1\r\n",
                           read_file(here.path() + "/" + c.typed + ".Q-A")));
  }
}

// A bare Enter, a pair of quotes and two blanks all come down to an empty name, and each gets the
// message and the prompt again. An empty colour is simply asked again without a message. The
// script shows that none of the refused answers was kept.
TEST_F(TranscriptTest, EmptyNameAndEmptyColoursAreAskedAgain) {
  const Redirected r = run("k\r\"\"\r  \rquiz\r\r15\r\r1\rDONE\rq\r");
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(same_bytes(title_screen() + kNamePrompt +
                             "\r\n"
                             "You MUST use a FILENAME!\r\n"
                             "\r\n" +
                             kNamePrompt +
                             "\"\"\r\n"
                             "You MUST use a FILENAME!\r\n"
                             "\r\n" +
                             kNamePrompt +
                             "  \r\n"
                             "You MUST use a FILENAME!\r\n"
                             "\r\n" +
                             kNamePrompt +
                             "quiz\r\n"
                             "Starting Color (Foreground)? \r\n"
                             "Starting Color (Foreground)? 15\r\n"
                             "Starting Color (Background)? \r\n"
                             "Starting Color (Background)? 1\r\n" +
                             kMenu + "DONE\r\n" + closing_menu("quiz.Q-A") +
                             "q\r\n"
                             "Writing quiz.Q-A.......\r\n"
                             "\r\n"
                             "Thank's For Using Vantrel\r\n",
                         r.output));
  EXPECT_TRUE(same_bytes(header() + "ChangeColor 15 1\r\n", script("QUIZ.Q-A")));
}

// The input of a case stops at one question, so that the report's line number can be tied to it.
// Text typed without Enter is not echoed, which is why "qui" does not appear in "shown".
struct EndOfInputCase {
  const char* name;
  std::string input;     // after the key that leaves the title
  std::string shown;     // what follows the title, up to the report
  int line;              // the line number the report must name
  std::string lines;     // the script's lines after the starting-colour line
  bool script_expected;  // false: no script was created
};

TEST_F(TranscriptTest, EndOfInputInLineInputReportsTheQuestionsLine) {
  const std::string start = kNamePrompt + kStart + kMenu;
  // Cases whose input stops at the same question expect the same line number, whatever was typed
  // there: the three file-name cases all give 45. A line still awaiting its confirmation is
  // missing from the script. In the CORRECT case "Ask 1 2" was accepted and is there, while EndIF
  // had only been shown.
  std::vector<EndOfInputCase> cases = {
      {"file name", "", kNamePrompt, 45, "", false},
      {"file name, partly typed", "qui", kNamePrompt, 45, "", false},
      {"file name after an empty one", "\r",
       kNamePrompt + "\r\nYou MUST use a FILENAME!\r\n\r\n" + kNamePrompt, 45, "", false},
      {"foreground", "quiz\r", kNamePrompt + "quiz\r\nStarting Color (Foreground)? ", 95, "", true},
      {"background", "quiz\r15\r",
       kNamePrompt + "quiz\r\nStarting Color (Foreground)? 15\r\nStarting Color (Background)? ",
       105, "", true},
      {"menu", "quiz\r15\r1\r", start, 215, "", true},
      {"menu, partly typed", "quiz\r15\r1\rDON", start, 215, "", true},
      {"CORRECT", "quiz\r15\r1\ra\r1\r2\ry\re\r",
       start + "a\r\nParameter 1? 1\r\nParameter 2? 2\r\n\r\nAsk 1 2\r\n\r\nCORRECT? y\r\n" +
           kMenu + "e\r\n\r\nEndIF\r\n\r\nCORRECT? ",
       297, "Ask 1 2\r\n", true},
      {"Text to Display", "quiz\r15\r1\rd\r", start + "d\r\nText to Display? ", 325, "", true},
      {"pipe question", "quiz\r15\r1\rd\rhi\r",
       start + "d\r\nText to Display? hi\r\nAdd | (PIPE)? ", 327, "", true},
      {"Display's CORRECT", "quiz\r15\r1\rd\rhi\rn\r",
       start + "d\r\nText to Display? hi\r\nAdd | (PIPE)? n\r\nDisplay \"hi\"\r\n\r\nCORRECT? ",
       337, "", true},
      {"Foreground Color", "quiz\r15\r1\rc\r", start + "c\r\nForeground Color? ", 365, "", true},
      {"Background Color", "quiz\r15\r1\rc\r1\r",
       start + "c\r\nForeground Color? 1\r\nBackground Color? ", 375, "", true},
      {"Parameter 1", "quiz\r15\r1\ra\r", start + "a\r\nParameter 1? ", 445, "", true},
      {"Parameter 2", "quiz\r15\r1\ra\rx\r", start + "a\r\nParameter 1? x\r\nParameter 2? ", 455,
       "", true},
      {"IF-->", "quiz\r15\r1\ri\r", start + "i\r\nIF-->? ", 525, "", true},
      {"IF value", "quiz\r15\r1\ri\rX\r", start + "i\r\nIF-->? X\r\nIF X=? ", 545, "", true},
      {"ListAnswer", "quiz\r15\r1\rl\r", start + "l\r\nAnswer #? ", 901, "", true},
      {"Option", "quiz\r15\r1\r@\ry\rDONE\r",
       start + "@\r\n\r\nClearScreen\r\n\r\nCORRECT? y\r\n" + kMenu + "DONE\r\n" +
           closing_menu("quiz.Q-A"),
       1035, "ClearScreen\r\n", true},
      {"Choices", "quiz\r15\r1\rg\r", start + "g\r\nChoices? ", 2001, "", true},
      {"OutputAnswer", "quiz\r15\r1\ro\r", start + "o\r\nAnswer #? ", 3001, "", true},
      {"Flag Letter", "quiz\r15\r1\rs\r", start + "s\r\nFlag Letter? ", 4001, "", true},
      {"Flag Number", "quiz\r15\r1\rs\rA\r", start + "s\r\nFlag Letter? A\r\nFlag Number? ", 4002,
       "", true},
      {"OFF/ON", "quiz\r15\r1\rs\rA\r1\r",
       start + "s\r\nFlag Letter? A\r\nFlag Number? 1\r\nOFF/ON? ", 4006, "", true},
      {"Set to what Level", "quiz\r15\r1\r#\r", start + "#\r\nSet to what Level? ", 7001, "", true},
      {"Filename to Display", "quiz\r15\r1\r*\r", start + "*\r\n\r\nFilename to Display? ", 8002,
       "", true},
      {"delete question", "quiz\r15\r1\re\ry\rDONE\rr\r",
       start + "e\r\n\r\nEndIF\r\n\r\nCORRECT? y\r\n" + kMenu + "DONE\r\n" +
           closing_menu("quiz.Q-A") + "r\r\nDelete the ABORTED file? ",
       20010, "EndIF\r\n", true},
  };
  // More than two 512-byte blocks of confirmed lines before the input ends.
  const std::string w(255, 'w');
  // Shares the menu's line number 215 with two earlier cases, so it also checks that the reported
  // address does not depend on how much was written before.
  EndOfInputCase blocks{"menu after long lines", "quiz\r15\r1\r", start, 215, "", true};
  // Each round adds "Getchoice ", 255 characters and a line end, 267 bytes in all. Five rounds
  // make 1335 bytes, more than the 1024 of two blocks, and the whole script must be on disk after
  // the error.
  for (int i = 0; i < 5; ++i) {
    blocks.input += "g\r" + w + "\ry\r";
    // "Choices" and 255 characters do not fit in one row, so the echo starts a new line between
    // them. The confirmation line starts in column 1 and stays in one piece.
    blocks.shown += "g\r\nChoices? " + w + "\r\nChoices\r\n" + w + "\r\n\r\nGetchoice " + w +
                    "\r\n\r\nCORRECT? y\r\n" + kMenu;
    blocks.lines += "Getchoice " + w + "\r\n";
  }
  // The case is copied into the table, so it has to be complete before this point.
  cases.push_back(blocks);
  // Lives outside the loop because the addresses are compared between separate runs of the
  // program, with the reported line number as the key.
  std::map<int, std::string> address_of_line;
  for (const EndOfInputCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir here;
    const Redirected r = run_redirected(VANTREL_BINARY, here.path(), "k" + c.input);
    EXPECT_EQ(r.exit_status, 0);
    std::vector<std::string> addresses;
    const std::string masked = mask_addresses(r.output, &addresses);
    EXPECT_TRUE(same_bytes(title_screen() + c.shown + eof_report(c.line), masked));
    // A malformed address is not collected, and the comparison above has already failed for it, so
    // the checks between runs are skipped instead of reading an empty vector.
    if (addresses.size() == 1) {
      // emplace leaves an existing entry alone, so the first run that reports a line sets its
      // address and later runs are measured against it. "fresh" is false from the second such run
      // on.
      const auto [it, fresh] = address_of_line.emplace(c.line, addresses[0]);
      if (!fresh) {
        EXPECT_EQ(it->second, addresses[0]) << "one step, one address";
      }
      // Looks at the lines recorded so far. As every new address is compared with the earlier
      // ones, each pair of different lines has been checked by the end of the table.
      for (const auto& [line, address] : address_of_line) {
        if (line != c.line) {
          EXPECT_NE(address, addresses[0]) << "the same as line " << line;
        }
      }
    }
    if (c.script_expected) {
      EXPECT_TRUE(same_bytes(header() + (c.line > 105 ? "ChangeColor 15 1\r\n" : "") + c.lines,
                             read_file(here.file("QUIZ.Q-A"))));
    } else {
      EXPECT_TRUE(files_in(here.path()).empty());
    }
  }
}

// Unlike the end-of-input cases there is no line number, since the break report is just *Break*,
// with no line, address or line end behind it.
struct BreakCase {
  const char* name;
  std::string input;  // after the key that leaves the title, ending in Ctrl+C
  std::string shown;  // what follows the title
  std::string lines;  // the script's lines after the starting-colour line
  bool script_expected;
};

// The typed text is echoed to the stream only when Enter accepts it, so the
// break report follows the prompt directly there.
TEST_F(TranscriptTest, CtrlCInLineInputEndsWithTheBreakReport) {
  const std::string start = kNamePrompt + kStart + kMenu;
  // In the CORRECT case the y for EndIF is never accepted: the typed "ye" is dropped with the
  // break, so the script holds the two confirmed lines only. The break at the delete question
  // leaves the script in place, because nobody has agreed to delete it.
  const std::vector<BreakCase> cases = {
      {"file name", kCtrlC, kNamePrompt + "*Break*", "", false},
      {"file name, partly typed", "quiz"s + kCtrlC, kNamePrompt + "*Break*", "", false},
      {"menu", "quiz\r15\r1\r"s + kCtrlC, start + "*Break*", "", true},
      {"CORRECT after two lines", "quiz\r15\r1\r@\ry\rq\ry\re\rye"s + kCtrlC,
       start + "@\r\n\r\nClearScreen\r\n\r\nCORRECT? y\r\n" + kMenu +
           "q\r\nQuit \r\n\r\nQuit \r\n\r\nCORRECT? y\r\n" + kMenu +
           "e\r\n\r\nEndIF\r\n\r\nCORRECT? *Break*",
       "ClearScreen\r\nQuit \r\n", true},
      {"delete question", "quiz\r15\r1\rDONE\rr\r"s + kCtrlC,
       start + "DONE\r\n" + closing_menu("quiz.Q-A") + "r\r\nDelete the ABORTED file? *Break*", "",
       true},
  };
  for (const BreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir here;
    // Input behind the break must stay unread: a break ends the program.
    const Redirected r = run_redirected(VANTREL_BINARY, here.path(), "k" + c.input + "\rmore\r");
    EXPECT_EQ(r.exit_status, 0);
    // The comparison runs to the last byte, so an echo of "more", a second prompt or a line end
    // after *Break* would fail it.
    EXPECT_TRUE(same_bytes(title_screen() + c.shown, r.output));
    if (c.script_expected) {
      EXPECT_TRUE(same_bytes(header() + "ChangeColor 15 1\r\n" + c.lines,
                             read_file(here.file("QUIZ.Q-A"))));
    } else {
      EXPECT_TRUE(files_in(here.path()).empty());
    }
  }
}

// The title waits for a key and does not use line input, so Ctrl+C takes the part that k has
// elsewhere and the session goes on to a normal save.
TEST_F(TranscriptTest, CtrlCAtTheTitleIsAnOrdinaryKey) {
  const Redirected r = run(kCtrlC + "quiz\r15\r1\rDONE\rq\r"s);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(same_bytes(title_screen() + kNamePrompt + kStart + kMenu + "DONE\r\n" +
                             closing_menu("quiz.Q-A") +
                             "q\r\n"
                             "Writing quiz.Q-A.......\r\n"
                             "\r\n"
                             "Thank's For Using Vantrel\r\n",
                         r.output));
  EXPECT_TRUE(same_bytes(header() + "ChangeColor 15 1\r\n", script("QUIZ.Q-A")));
}

// --- Random input -----------------------------------------------------------

// Why a script is malformed, or empty when every line has a form the builder
// can write: the header, the starting-colour line, then command lines.
std::string script_fault(const std::string& file) {
  // Words that need something behind them end in a blank, so "Asking" would not pass as Ask.
  // ClearScreen and EndIF stand alone and have none. The check looks at the beginning of a line
  // only; arguments are random text and may be anything without a CR or LF.
  static const std::vector<std::string> kWords = {
      "Ask ",      "ChangeColor ", "ClearScreen", "Display ",    "DisplayFile ",
      "EndIF",     "Getchoice ",   "IF ",         "ListAnswer ", "OutputAnswer ",
      "PostInfo ", "Quit ",        "SetFlag ",    "SetSecurity "};
  // The size test has to come first: with fewer than two characters the subtraction would wrap
  // around and compare would throw.
  if (file.size() < 2 || file.compare(file.size() - 2, 2, "\r\n") != 0)
    return "does not end with a line end";
  if (file.rfind(header(), 0) != 0) return "does not begin with the header";
  std::size_t at = header().size();
  for (int number = 4; at < file.size(); ++number) {
    // Always finds a line end. The file is known to end in CR LF, and "at" stands just behind an
    // earlier pair and before the end of the file.
    const std::size_t end = file.find("\r\n", at);
    const std::string line = file.substr(at, end - at);
    at = end + 2;
    const std::string where = "line " + std::to_string(number) + " \"" + printable(line) + "\"";
    // Cutting happens at CR LF pairs only, so a CR or LF standing alone would still be inside the
    // line and is caught here.
    if (line.find_first_of("\r\n") != std::string::npos) return where + " holds a CR or LF";
    if (number == 4) {
      // This position is strict: even a valid command such as Ask is a fault here, because the
      // colours must come before anything else.
      if (line.rfind("ChangeColor ", 0) != 0) return where + " is no starting-colour line";
      continue;
    }
    // A blank line is legitimate: confirming &!KWRtu% before any line has been built writes one.
    if (line.empty()) continue;
    bool known = false;
    for (const std::string& word : kWords) known = known || line.rfind(word, 0) == 0;
    if (!known) return where + " begins with no command word";
  }
  return "";
}

// Builds input that mostly says what the builder expects, so that it gets deep
// into forms and menus, mixed with random text, editing keys and bytes.
class InputMaker {
 public:
  // A given seed repeats the same sequence of inputs with the same standard library. Another
  // library may turn the generator's numbers into different picks, so a failure is best reproduced
  // from the printed input and not from the seed.
  explicit InputMaker(std::uint32_t seed) : rng_(seed) {}

  std::string make() {
    std::string input;
    // In one run out of ten the k is left out, so whatever comes next loses its first byte to the
    // title's key wait and the answers after it start out of step.
    if (chance(90)) input += "k";
    // Usually supplies a valid name and both colours in one go, such as f3, 12 and 5, because
    // random tokens alone would seldom get past those questions. The ranges are f0 to f9, 0 to 15
    // and 0 to 7.
    if (chance(85))
      input += "f" + std::to_string(pick(10)) + "\r" + std::to_string(pick(16)) + "\r" +
               std::to_string(pick(8)) + "\r";
    // Gives 10 to 129 tokens, since pick(120) returns 0 to 119.
    const int tokens = 10 + pick(120);
    for (int i = 0; i < tokens; ++i) {
      input += token();
      // About one token in eight gets no Enter and runs together with the next one, which produces
      // answers that no list contains.
      if (chance(88)) input += "\r";
    }
    return input;
  }

 private:
  // The result is in 0 to n - 1, so n must be at least 1. Values can index an array of n elements
  // directly.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(int percent) { return pick(100) < percent; }
  // The array is taken by reference so that its length is part of the type; a list can grow
  // without a count to keep in step.
  template <std::size_t N>
  const char* one_of(const char* const (&options)[N]) {
    return options[pick(static_cast<int>(N))];
  }

  // The order is tied to the weights in token(): the distribution yields a position, which is cast
  // to this type. The weights add up to 100, so menu inputs and answers make up 30 percent each
  // and the other four kinds 10 percent each.
  enum class Token { kMenuInput, kAnswer, kName, kText, kControl, kHighByte };

  std::string token() {
    static const char* const kMenuInputs[] = {
        "a", "A", "c", "C", "d", "D", "e", "E", "g", "G", "i", "I",    "l",    "L",        "o",
        "O", "s", "S", "p", "P", "q", "Q", "#", "@", "*", "!", "DONE", "done", "&!KWRtu%", "Done"};
    static const char* const kAnswers[] = {"y", "Y", "n", "N",         "c",        "C",   "r",
                                           "R", "q", "Q", "%k@8w~&zb", "Mq&!x42P", "yes", ""};
    // Weights in the order of Token.
    std::discrete_distribution<int> kind({30, 30, 10, 10, 10, 10});
    switch (static_cast<Token>(kind(rng_))) {
      case Token::kMenuInput:
        return one_of(kMenuInputs);
      case Token::kAnswer:
        return one_of(kAnswers);
      case Token::kName:
        return "f" + std::to_string(pick(10));
      case Token::kText:
        // One text in ten may be up to 300 characters long, enough to pass the 255 that a line can
        // hold; the rest have 1 to 12.
        return text(1 + pick(chance(10) ? 300 : 12));
      case Token::kControl:
        return control_bytes();
      case Token::kHighByte:
        // Leaves the switch for the return below, which makes one byte from 128 to 255. Having
        // that return last also gives the function a result on every path.
        break;
    }
    return std::string(1, static_cast<char>(128 + pick(128)));
  }

  // Printable text without path separators or colons, so that a name typed
  // from it can only make a file in the run's own directory.
  std::string text(int length) {
    static const char kChars[] = "abcXYZ019 ,\"'.+;*?-_=|[]<>%&!~";
    std::string s;
    // sizeof counts the terminating zero byte, so one is taken off; otherwise a zero byte could be
    // drawn as if it were text.
    for (int i = 0; i < length; ++i) s += kChars[pick(sizeof kChars - 1)];
    return s;
  }

  std::string control_bytes() {
    // The "\x00" entry is an empty string when read as a C string, so its one byte would be lost
    // on conversion. The return below recognises it by its first character and builds the zero
    // byte explicitly.
    static const char* const kKeys[] = {kBackspace, kTab,   kLineFeed, kEsc,   "\x00", "\x01",
                                        "\x12",     "\x05", "\x0b",    "\x0e", "\x1c", "\x1d",
                                        "\x14",     "\x02", "\x06",    "\x07", "\x7f"};
    // A break ends the run, so it stays rare.
    if (chance(4)) return kCtrlC;
    const char* key = one_of(kKeys);
    return key[0] == '\0' ? std::string(1, '\0') : std::string(key);
  }

  // One generator drives all choices in turn. Adding or removing a single pick therefore changes
  // everything made after it, including the inputs of later runs.
  std::mt19937 rng_;
};

TEST_F(TranscriptTest, RandomInputNeverCrashesOrHangs) {
  // The checker itself must tell a malformed script.
  const std::string good = header() + "ChangeColor 1 2\r\n\r\nQuit \r\n";
  // The sound script includes a blank line, which must pass. The three bad ones each break a
  // different rule: no line end, an unknown command word, and a command in place of the starting
  // colours. Without this, a checker that accepted anything would make the random runs
  // meaningless.
  ASSERT_EQ(script_fault(good), "");
  ASSERT_NE(script_fault(good + "Quit "), "");
  ASSERT_NE(script_fault(good + "Bogus\r\n"), "");
  ASSERT_NE(script_fault(header() + "Ask 1 2\r\n"), "");
  InputMaker maker(20240611u);
  const auto started = std::chrono::steady_clock::now();
  int runs = 0, with_script = 0, confirmed = 0, closing = 0;
  for (; runs < 400; ++runs) {
    // Stops starting new runs after 18 s even if 400 have not been reached, so a slow machine
    // shortens the test. The minimum number of runs is checked after the loop.
    if (std::chrono::steady_clock::now() - started > std::chrono::seconds(18)) break;
    const std::string input = maker.make();
    // The whole input goes into the failure message in escaped form, so a failing run can be
    // repeated on its own.
    SCOPED_TRACE("run " + std::to_string(runs) + ", input: " + printable(input));
    ScratchDir here;
    const Redirected r = run_redirected(VANTREL_BINARY, here.path(), input, {}, 10000);
    // A run that was stopped for taking too long has no exit status worth judging, so this is
    // checked first. Being an assertion, it ends the test at the first hang instead of waiting 10
    // s for each further one.
    ASSERT_FALSE(r.hung) << "no end within 10 s";
    ASSERT_EQ(r.exit_status, 0);
    // The comparison adds 1 or 0, so a run counts once however often the prompt appeared in it.
    confirmed += r.output.find("CORRECT? ") != std::string::npos;
    closing += r.output.find("Option? ") != std::string::npos;
    for (const std::string& name : files_in(here.path())) {
      const std::string fault = script_fault(read_file(here.file(name)));
      EXPECT_EQ(fault, "") << name;
      // Counts files, not runs: a session that redoes its questionnaire under another name can
      // leave several scripts, and one that never gets past the name leaves none.
      ++with_script;
    }
  }
#ifdef VANTREL_SLOW_START
  // Under an emulator each start alone takes a good part of a second.
  EXPECT_GE(runs, 40) << "too few runs in the time";
#else
  EXPECT_GE(runs, 100) << "too few runs in the time";
#endif
  // The input must get deep enough to be worth its time.
  EXPECT_GT(with_script, runs / 2) << "the input rarely got as far as a script";
  // The limits grow with the number of runs done: after 400 runs, more than 200 must have reached
  // a confirmation, and more than 40 the closing menu.
  EXPECT_GT(confirmed, runs / 2) << "the input rarely got as far as a confirmation";
  EXPECT_GT(closing, runs / 10) << "the input rarely got as far as the closing menu";
}

}  // namespace
}  // namespace vantrel::testing
