/*
 * Checks how the command line is read, in two stages. parse_arguments picks the kind of run from
 * the words, and a parser for each of check, play and edit then reads the same list again, command
 * word included. These return a struct whose usage_error is empty on success and otherwise one
 * line of text ending in a newline. The remaining tests cover the clock time and the terminal
 * names that cannot show the screen.
 */
#include "app/arguments.h"

#include <gtest/gtest.h>

namespace vantrel::app {
namespace {

TEST(Arguments, OnlyNoneHelpVersionCheckPlayAndEditAreTaken) {
  struct Case {
    std::vector<std::string> args;
    Invocation expected;
  };
  // A command word without its file still gives that command and not a usage error, because the
  // missing file is left to the command's own parser. The words are compared with their case, and
  // an option ahead of the command is refused.
  const Case cases[] = {
      {{}, Invocation::kRun},
      {{"--help"}, Invocation::kHelp},
      {{"--version"}, Invocation::kVersion},
      {{"-h"}, Invocation::kUsageError},
      {{"quiz"}, Invocation::kUsageError},
      {{"--help", "--version"}, Invocation::kUsageError},
      {{""}, Invocation::kUsageError},
      {{"check", "a.q-a"}, Invocation::kCheck},
      {{"check"}, Invocation::kCheck},
      {{"Check", "a.q-a"}, Invocation::kUsageError},
      {{"--help", "check"}, Invocation::kUsageError},
      {{"play", "a.q-a"}, Invocation::kPlay},
      {{"play"}, Invocation::kPlay},
      {{"--no-color", "play", "a.q-a"}, Invocation::kUsageError},
      {{"edit", "a.q-a"}, Invocation::kEdit},
      {{"edit"}, Invocation::kEdit},
      {{"Edit", "a.q-a"}, Invocation::kUsageError},
  };
  // The label guards against the empty list of the first row, where args[0] does not exist.
  for (const Case& c : cases)
    EXPECT_EQ(parse_arguments(c.args), c.expected) << (c.args.empty() ? "(none)" : c.args[0]);
}

TEST(Arguments, CheckTakesStrictAndOneFileOrMore) {
  struct Case {
    std::vector<std::string> args;
    bool strict;
    std::vector<std::string> files;  // empty: a usage error
  };
  // Options and files may be mixed, and the files keep their order. After "--" everything is a
  // file, so "--strict" there is a name and strict stays false. A single "-" counts as a file and
  // not as an option.
  const Case cases[] = {
      {{"check", "a.q-a"}, false, {"a.q-a"}},
      {{"check", "--strict", "a", "b"}, true, {"a", "b"}},
      {{"check", "a", "--strict", "b"}, true, {"a", "b"}},
      {{"check", "--", "--strict"}, false, {"--strict"}},
      {{"check", "-"}, false, {"-"}},
      {{"check"}, false, {}},
      {{"check", "--strict"}, true, {}},
      {{"check", "-x", "a"}, false, {}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    SCOPED_TRACE(name);
    const CheckArguments parsed = parse_check_arguments(c.args);
    if (c.files.empty()) {
      // Needed beside the next check, which an empty text would pass: find gives npos, and size()
      // - 1 wraps round to the same value.
      EXPECT_FALSE(parsed.usage_error.empty());
      EXPECT_EQ(parsed.usage_error.find('\n'), parsed.usage_error.size() - 1) << "one line";
      // The other fields are not compared after an error, so the strict value in such rows has no
      // effect.
      continue;
    }
    EXPECT_EQ(parsed.usage_error, "");
    EXPECT_EQ(parsed.strict, c.strict);
    EXPECT_EQ(parsed.files, c.files);
  }
}

TEST(Arguments, PlayTakesItsOptionsAndOneScript) {
  struct Case {
    std::vector<std::string> args;
    std::string script;  // empty: a usage error
    // The defaults are the values play must give when an option is absent, so a row lists its
    // fields only as far as the last one that differs.
    bool colors = true;
    std::string answers = "";
    std::string caller = "Sysop";
    std::uint32_t security = 10;
    std::string text_folder = "";
  };
  // Security goes from 0 to 64000, both taken; 64001, -1 and x are refused. An option that needs a
  // value is refused without one or with an empty one, and a second script is refused too.
  const Case cases[] = {
      {{"play", "a.q-a"}, "a.q-a"},
      {{"play", "--no-color", "a.q-a"}, "a.q-a", false},
      {{"play", "a.q-a", "--answers", "x.asw", "--caller", "Ann Lee"},
       "a.q-a",
       true,
       "x.asw",
       "Ann Lee"},
      {{"play", "--security", "0", "--textfiles", "t", "a"}, "a", true, "", "Sysop", 0, "t"},
      {{"play", "--security", "64000", "a"}, "a", true, "", "Sysop", 64000},
      {{"play", "--", "--no-color"}, "--no-color"},
      {{"play"}, ""},
      {{"play", "a", "b"}, ""},
      {{"play", "--security", "64001", "a"}, ""},
      {{"play", "--security", "-1", "a"}, ""},
      {{"play", "--security", "x", "a"}, ""},
      {{"play", "a", "--answers"}, ""},
      {{"play", "--answers", "", "a"}, ""},
      {{"play", "--caller", "", "a"}, ""},
      {{"play", "--color", "a"}, ""},
      {{"play", "--time", "1996-02-04", "a"}, ""},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    SCOPED_TRACE(name);
    const PlayArguments parsed = parse_play_arguments(c.args);
    if (c.script.empty()) {
      EXPECT_FALSE(parsed.usage_error.empty());
      EXPECT_EQ(parsed.usage_error.find('\n'), parsed.usage_error.size() - 1) << "one line";
      continue;
    }
    EXPECT_EQ(parsed.usage_error, "");
    EXPECT_EQ(parsed.script, c.script);
    EXPECT_EQ(parsed.colors, c.colors);
    EXPECT_EQ(parsed.answers, c.answers);
    EXPECT_EQ(parsed.caller, c.caller);
    EXPECT_EQ(parsed.security, c.security);
    EXPECT_EQ(parsed.text_folder, c.text_folder);
  }
}

TEST(Arguments, CheckAndPlayTakeHelpAmongTheirOptions) {
  struct Case {
    std::vector<std::string> args;
    bool help;
  };
  // Where --help stands decides what it is: after "--" it is a file, and straight after --caller
  // it is that option's value.
  const Case cases[] = {
      {{"check", "--help"}, true},
      {{"check", "a.q-a", "--strict", "--help"}, true},
      {{"check", "--", "--help"}, false},  // a file named --help
      {{"play", "--help"}, true},
      {{"play", "--no-color", "--help", "a.q-a"}, true},
      {{"play", "--caller", "--help", "a.q-a"}, false},  // the caller's name
      {{"play", "--", "--help"}, false},
  };
  for (const Case& c : cases) {
    std::string name;
    for (const std::string& a : c.args) name += a + " ";
    SCOPED_TRACE(name);
    // The first word picks the parser, and whatever is not check goes to play, so a row for
    // another command would be tested against the wrong one.
    const bool help = c.args[0] == "check" ? parse_check_arguments(c.args).help
                                           : parse_play_arguments(c.args).help;
    EXPECT_EQ(help, c.help);
  }
  EXPECT_EQ(parse_check_arguments({"check", "--help"}).usage_error, "");
  EXPECT_EQ(parse_play_arguments({"play", "--help"}).usage_error, "") << "no script needed";
}

TEST(Arguments, ClockTimeIsARealDateAndTimeOfDay) {
  struct Case {
    const char* text;
    bool taken;
  };
  // The year 2000 has a 29 February because 400 divides it; 1900 has none, as 100 divides it and
  // 400 does not. Fields have a fixed width, and the whole text must match, so "1996-1-01" and a
  // trailing blank are refused.
  const Case cases[] = {
      {"1996-02-04 13:05", true},   {"2000-02-29 00:00", true},
      {"2024-12-31 23:59", true},   {"1900-02-29 10:00", false},
      {"1996-02-30 10:00", false},  {"1996-13-01 10:00", false},
      {"1996-00-01 10:00", false},  {"1996-01-00 10:00", false},
      {"1996-01-01 24:00", false},  {"1996-01-01 10:60", false},
      {"1996-1-01 10:00", false},   {"1996-01-01T10:00", false},
      {"1996-01-01 10:00 ", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_clock_time(c.text).has_value(), c.taken) << c.text;
  const std::optional<questionnaire::ClockTime> t = parse_clock_time("1996-02-04 13:05");
  // Must be an ASSERT, as reading *t without a value is undefined.
  ASSERT_TRUE(t);
  // Day and month differ, so swapped fields would show up here as 02-Apr.
  EXPECT_EQ(questionnaire::post_info_line("X", *t),
            "*** X completed questionnaire at 13:05 on 04-Feb-96 ***");
}

TEST(Arguments, DumbOrMissingTerminalCannotDrawTheScreen) {
  // A null pointer is what getenv returns for a variable that is not set, so it has to be accepted
  // as well as an empty text.
  EXPECT_TRUE(terminal_lacks_screen(nullptr));
  EXPECT_TRUE(terminal_lacks_screen(""));
  EXPECT_TRUE(terminal_lacks_screen("dumb"));
  EXPECT_TRUE(terminal_lacks_screen("unknown"));
  EXPECT_FALSE(terminal_lacks_screen("xterm-256color"));
  EXPECT_FALSE(terminal_lacks_screen("linux"));
  EXPECT_EQ(usage_error_text("-x").find('\n'), usage_error_text("-x").size() - 1) << "one line";
}

TEST(Arguments, EditTakesOneScriptOrHelp) {
  struct Case {
    std::vector<std::string> args;
    bool help;
    std::string script;  // empty and no help: a usage error
  };
  // Unlike check and play, edit takes --help only as its single argument: after a script it is an
  // error. A name that begins with a dash needs "--" before it, except "-" itself.
  const Case cases[] = {
      {{"edit", "survey"}, false, "survey"},
      {{"edit", "--", "-odd"}, false, "-odd"},
      {{"edit", "-"}, false, "-"},
      {{"edit", "--help"}, true, ""},
      {{"edit", "a", "--help"}, false, ""},
      {{"edit"}, false, ""},
      {{"edit", "a", "b"}, false, ""},
      {{"edit", "--strict", "a"}, false, ""},
      {{"edit", ""}, false, ""},
      {{"edit", "--"}, false, ""},
  };
  for (const Case& c : cases) {
    std::string name;
    // The quotes make an empty argument visible in the trace.
    for (const std::string& a : c.args) name += "'" + a + "' ";
    SCOPED_TRACE(name);
    const EditArguments parsed = parse_edit_arguments(c.args);
    EXPECT_EQ(parsed.help, c.help);
    if (c.help || !c.script.empty()) {
      EXPECT_EQ(parsed.script, c.script);
      EXPECT_EQ(parsed.usage_error, "");
    } else {
      // With start position 0, rfind can match only at the beginning, so this tests for a prefix.
      EXPECT_EQ(parsed.usage_error.rfind("vantrel edit: ", 0), 0u);
      EXPECT_EQ(parsed.usage_error.find('\n'), parsed.usage_error.size() - 1) << "one line";
    }
  }
}

}  // namespace
}  // namespace vantrel::app
