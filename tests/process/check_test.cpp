// `vantrel check`: the report on standard output as FILE:LINE: severity:
// text, in line order per file and the files in the order given; a summary
// per file on standard error; exit status 0, 1 or 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

// The header, the colours and an Ask, as the builder writes them.
const char kClean[] =
    "ClearScreen\r\nChangeColor 10 0\r\n"
    "Display \"Vantrel Questionnaire Generator by the Vantrel authors, 2026|\"\r\n"
    "ChangeColor 15 1\r\nAsk 30 1\r\nIF 1=\"yes\"\r\nEndIF\r\n";
// Two warnings: a Getchoice without a variable, an unknown word.
const char kWarnings[] = "Getchoice YN\r\nElse\r\n";
// Errors at lines 2 and 4 (an unclosed IF), a warning at line 3.
const char kErrors[] = "Ask 30 1\nIF 1=\"Y\"\nDisplay Hi\nSetFlag E1 ON\n";

// One report line without its text, which the tests require to be there but do not compare.
struct Report {
  std::string file;
  std::size_t line;
  std::string severity;
};

// The report's lines, each taken apart; a line out of the form fails.
std::vector<Report> parse_report(const std::string& output) {
  std::vector<Report> out;
  std::istringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    // For "bad.q-a:2: error: text" the three positions are 7, 9 and 16, so the file is the first 7
    // characters, the number is "2" and the severity is the 5 characters from 11. A file name with
    // a colon in it would be split wrongly, so the tests use none.
    const std::size_t colon = line.find(':');
    const std::size_t second = line.find(':', colon + 1);
    const std::size_t third = line.find(": ", second + 1);
    if (colon == std::string::npos || second == std::string::npos || third == std::string::npos) {
      ADD_FAILURE() << "out of form: " << line;
      // The rest of the report is still taken apart, so one bad line does not hide the others.
      continue;
    }
    // A line number that does not begin as a number makes stoul throw, which fails the test as
    // well.
    Report r{line.substr(0, colon), std::stoul(line.substr(colon + 1, second - colon - 1)),
             line.substr(second + 2, third - second - 2)};
    EXPECT_TRUE(r.severity == "error" || r.severity == "warning") << line;
    EXPECT_GT(line.size(), third + 2) << "a text: " << line;
    out.push_back(r);
  }
  return out;
}

// Joins the reports into one string, with a blank after each, so that a single comparison covers
// their number, order and content. The expected strings therefore end in a blank too, and no
// report at all is "".
std::string described(const std::vector<Report>& reports) {
  std::string out;
  for (const Report& r : reports)
    out += r.file + ":" + std::to_string(r.line) + ":" + r.severity + " ";
  return out;
}

// Gives each test a fresh directory holding the three scripts, so a test may add files without
// touching another's.
class CheckCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir_.file("clean.q-a"), kClean);
    write_file(dir_.file("warn.q-a"), kWarnings);
    write_file(dir_.file("bad.q-a"), kErrors);
  }
  // Runs the command inside the scratch directory, so the plain names in args are found there and
  // come back unchanged in the reports.
  Redirected check(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"check"};
    all.insert(all.end(), args.begin(), args.end());
    return run_with_arguments(VANTREL_BINARY, dir_.path(), all);
  }
  ScratchDir dir_;
};

TEST_F(CheckCommand, ExitStatusAndReportPerFileInTheOrderGiven) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string report;  // file:line:severity of each report line
  };
  // The status is the worst that happened: a file that cannot be read gives 2 even beside one with
  // errors, which are still reported. Under --strict a warning raises the status to 1 but keeps
  // its severity in the report.
  const Case cases[] = {
      {{"clean.q-a"}, 0, ""},
      {{"warn.q-a"}, 0, "warn.q-a:1:warning warn.q-a:2:warning "},
      {{"--strict", "clean.q-a"}, 0, ""},
      {{"--strict", "warn.q-a"}, 1, "warn.q-a:1:warning warn.q-a:2:warning "},
      {{"bad.q-a"}, 1, "bad.q-a:2:error bad.q-a:3:warning bad.q-a:4:error "},
      {{"bad.q-a", "warn.q-a", "clean.q-a"},
       1,
       "bad.q-a:2:error bad.q-a:3:warning bad.q-a:4:error warn.q-a:1:warning "
       "warn.q-a:2:warning "},
      {{"warn.q-a", "bad.q-a"},
       1,
       "warn.q-a:1:warning warn.q-a:2:warning bad.q-a:2:error bad.q-a:3:warning "
       "bad.q-a:4:error "},
      {{"missing.q-a", "bad.q-a"}, 2, "bad.q-a:2:error bad.q-a:3:warning bad.q-a:4:error "},
      {{"clean.q-a", "missing.q-a"}, 2, ""},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    SCOPED_TRACE(name);
    const Redirected run = check(c.args);
    EXPECT_EQ(run.exit_status, c.status) << run.errors;
    EXPECT_EQ(described(parse_report(run.output)), c.report) << run.output;
    // One summary (or one reason) per file on standard error, in order.
    std::size_t at = 0;
    // Each search begins where the last name was found, so a summary out of order is missed and
    // fails. After a miss the place is kept, and the files that follow are still looked for.
    for (const std::string& a : c.args) {
      if (a == "--strict") continue;
      const std::size_t found = run.errors.find(a + ": ", at);
      EXPECT_NE(found, std::string::npos) << a << " in " << run.errors;
      at = found == std::string::npos ? at : found;
    }
  }
}

// Covers the singular "1 warning" beside the plurals, including "0 errors". The line counts show
// that the line end closing a file does not begin one more line, and that both CR LF and a bare LF
// are counted.
TEST_F(CheckCommand, SummaryCountsErrorsWarningsAndLines) {
  const Redirected run = check({"bad.q-a", "clean.q-a"});
  EXPECT_NE(run.errors.find("bad.q-a: 2 errors, 1 warning in 4 lines\n"), std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("clean.q-a: 0 errors, 0 warnings in 7 lines\n"), std::string::npos)
      << run.errors;
}

TEST_F(CheckCommand, AFileThatCannotBeReadIsNamedWithItsReason) {
  // A folder exists under its name, so its reason has to differ from the missing file's.
  ASSERT_EQ(::mkdir(dir_.file("folder.q-a").c_str(), 0755), 0);
  const Redirected run = check({"missing.q-a", "folder.q-a", "warn.q-a"});
  EXPECT_EQ(run.exit_status, 2);
  EXPECT_NE(run.errors.find("missing.q-a: cannot be read: No such file or directory"),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find("folder.q-a: cannot be read: Is a directory"), std::string::npos)
      << run.errors;
  // The readable file comes last, so its report shows that two failures before it did not end the
  // run.
  EXPECT_EQ(described(parse_report(run.output)), "warn.q-a:1:warning warn.q-a:2:warning ");
}

TEST_F(CheckCommand, UsageErrorsCheckNothing) {
  // No file at all, an option without a file, and an unknown option before a file that has errors.
  // In the last case the empty output shows that the file was not checked.
  const std::vector<std::string> cases[] = {{}, {"--strict"}, {"--bogus", "bad.q-a"}};
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
    const Redirected run = check(args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_NE(run.errors.find("usage: vantrel check"), std::string::npos) << run.errors;
  }
}

// The file's name is itself an option. Had it been taken as one, its two warnings would have made
// the status 1, so status 0 and the reported name together show that it was read as a file.
TEST_F(CheckCommand, DoubleDashEndsTheOptions) {
  write_file(dir_.file("--strict"), kWarnings);
  const Redirected run = check({"--", "--strict"});
  EXPECT_EQ(run.exit_status, 0) << run.errors;
  EXPECT_EQ(described(parse_report(run.output)), "--strict:1:warning --strict:2:warning ");
}

}  // namespace
}  // namespace vantrel::testing
