// File names in `vantrel play` are DOS names: a script's DisplayFile,
// DefineOutput and answers file find a file whatever the case of its name,
// and a file the player makes gets the name in upper case.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/process.h"

namespace vantrel::testing {
namespace {

struct NameCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // there before the run
  std::string script_name;
  std::string script;
  std::vector<std::string> args;
  std::string shown;                                       // a part of the output
  std::vector<std::pair<std::string, std::string>> after;  // files and what they hold
  std::vector<std::string> absent;                         // files that must not be made
};

TEST(PlayNames, FilesAreFoundWhateverTheCaseAndMadeInUpperCase) {
  const NameCase cases[] = {
      {"DisplayFile news finds NEWS.ANS",
       {{"NEWS.ANS", "Hello from NEWS"}},
       "Q.Q-A",
       "DisplayFile news\r\n",
       {},
       "Hello from NEWS",
       {},
       {}},
      {"and news.asc, when there is no .ANS",
       {{"news.asc", "lower-case text"}},
       "Q.Q-A",
       "DisplayFile NEWS\r\n",
       {},
       "lower-case text",
       {},
       {}},
      {"DefineOutput takes an existing file whatever its case",
       {{"SignUp.Asw", "old\r\n"}},
       "Q.Q-A",
       "Assign 1 x\r\nDefineOutput signup.asw\r\nOutputAnswer 1\r\n",
       {},
       "(answers file SignUp.Asw: 1 line added)",
       {{"SignUp.Asw", "old\r\nx\r\n"}},
       {"signup.asw", "SIGNUP.ASW"}},
      {"and makes a new one in upper case",
       {},
       "Q.Q-A",
       "Assign 1 x\r\nDefineOutput signup.asw\r\nOutputAnswer 1\r\n",
       {},
       "(answers file SIGNUP.ASW: 1 line added)",
       {{"SIGNUP.ASW", "x\r\n"}},
       {"signup.asw"}},
      {"the answers file beside a lower-case script is made in upper case",
       {},
       "survey.q-a",
       "Assign 1 y\r\nOutputAnswer 1\r\n",
       {},
       "(answers file SURVEY.ASW: 1 line added)",
       {{"SURVEY.ASW", "y\r\n"}},
       {"survey.ASW"}},
      {"and an existing one is taken whatever its case",
       {{"survey.asw", "before\r\n"}},
       "survey.q-a",
       "Assign 1 y\r\nOutputAnswer 1\r\n",
       {},
       "(answers file survey.asw: 1 line added)",
       {{"survey.asw", "before\r\ny\r\n"}},
       {"SURVEY.ASW"}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    for (const auto& [name, bytes] : c.files) ASSERT_TRUE(write_file(dir.file(name), bytes));
    ASSERT_TRUE(write_file(dir.file(c.script_name), c.script));
    std::vector<std::string> args = {"play"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(c.script_name);
    const Redirected run = run_redirected(VANTREL_BINARY, dir.path(), "", {}, 20000, args);
    EXPECT_EQ(run.exit_status, 0) << run.errors;
    EXPECT_NE(run.output.find(c.shown), std::string::npos) << run.output;
    for (const auto& [name, bytes] : c.after) EXPECT_EQ(read_file(dir.file(name)), bytes) << name;
    for (const std::string& name : c.absent) EXPECT_FALSE(file_exists(dir.file(name))) << name;
  }
}

}  // namespace
}  // namespace vantrel::testing
