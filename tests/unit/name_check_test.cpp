/*
 * Checks how check_name turns a typed file name into a host path, the console or a failure, at
 * create and at delete. Rows come from accepts, screen and refuses, and on_drives moves a row to a
 * host with drive letters. Most tables end in expect_case, which compares only the failure for a
 * refused row and otherwise the target and path. The current directory and the host's naming are
 * passed in with each row, so both kinds of host are tested on one machine.
 */
#include "script/name_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::script {
namespace {

using console::Failure;

constexpr std::string_view kCwd = "/home/op";

// The helpers below fill this by position, so a new field in the middle would shift their values.
// When failure is set, target and path are mere fillers that expect_case does not read.
struct Case {
  const char* label;
  std::string name;
  NameUse use;
  std::string cwd;
  std::optional<Failure> failure;    // expected refusal, or
  NameTarget target;                 // expected target and
  std::string path;                  // host path when accepted
  platform::HostNaming naming = {};  // a POSIX host unless set
};

// The path is the complete expected result, with the current directory already joined and the file
// name in upper case. A row that depends on another directory must name its use first, as cwd is
// the last parameter.
Case accepts(const char* label, std::string name, std::string path, NameUse use = NameUse::kCreate,
             std::string cwd = std::string(kCwd)) {
  return {label,          std::move(name), use, std::move(cwd), std::nullopt, NameTarget::kHostPath,
          std::move(path)};
}

// The use is fixed to create because device words do not count at delete. The path must come back
// empty for the console.
Case screen(const char* label, std::string name) {
  return {label,
          std::move(name),
          NameUse::kCreate,
          std::string(kCwd),
          std::nullopt,
          NameTarget::kConsole,
          ""};
}

Case refuses(const char* label, std::string name, Failure failure, NameUse use = NameUse::kCreate,
             std::string cwd = std::string(kCwd)) {
  return {label, std::move(name), use, std::move(cwd), failure, NameTarget::kHostPath, ""};
}

// The ASSERT lines leave this function only, so the rows after a failed one still run. They also
// guard what follows: the failure is dereferenced only once it is known to be there.
void expect_case(const Case& c) {
  SCOPED_TRACE(std::string(c.label) + ": \"" + c.name + "\"");
  const NameCheck checked = check_name(c.name, c.use, c.cwd, c.naming);
  if (c.failure) {
    ASSERT_TRUE(checked.failure.has_value()) << "accepted as " << checked.host_path;
    // As plain numbers, both values can be read in the message when they differ.
    EXPECT_EQ(static_cast<int>(*checked.failure), static_cast<int>(*c.failure));
    return;
  }
  ASSERT_FALSE(checked.failure.has_value())
      << "refused with " << static_cast<int>(*checked.failure);
  EXPECT_EQ(checked.target, c.target);
  EXPECT_EQ(checked.host_path, c.path);
}

// Upper case applies to the last part alone, and there only to a to z, so the byte 0x81 stays. Its
// literals are split because a hex escape takes in every hex digit that follows, and the b and e
// of "ber" would be read as part of it.
TEST(NameCheck, FileNameIsUpperCasedAndDirectoriesKeepTheirCase) {
  const Case cases[] = {
      accepts("plain", "SURVEY.Q-A", "/home/op/SURVEY.Q-A"),
      accepts("lower case file name", "survey.q-a", "/home/op/SURVEY.Q-A"),
      accepts("eight letters", "abcdefgh.Q-A", "/home/op/ABCDEFGH.Q-A"),
      accepts("directory keeps case", "Sub/survey.Q-A", "/home/op/Sub/SURVEY.Q-A"),
      accepts("only a to z change",
              "\x81"
              "ber x.Q-A",
              "/home/op/\x81"
              "BER X.Q-A"),
      accepts("same at delete", "Sub/survey.Q-A", "/home/op/Sub/SURVEY.Q-A", NameUse::kDelete),
  };
  for (const Case& c : cases) expect_case(c);
}

// Each dot dot takes away one directory and does nothing at the root: from /home/op the first two
// of three use up op and home, and the third has no effect. A backslash separates parts in the
// typed name but not in the current directory, where a\b remains one directory.
TEST(NameCheck, SeparatorsDotPartsAndTheCurrentDirectory) {
  const Case cases[] = {
      accepts("backslash", "Sub\\x.Q-A", "/home/op/Sub/X.Q-A"),
      accepts("mixed separators", "a\\b/x.Q-A", "/home/op/a/b/X.Q-A"),
      accepts("absolute slash", "/tmp/x.Q-A", "/tmp/X.Q-A"),
      accepts("absolute backslash", "\\tmp\\x.Q-A", "/tmp/X.Q-A"),
      accepts("dot", "./x.Q-A", "/home/op/X.Q-A"),
      accepts("dot dot", "../x.Q-A", "/home/X.Q-A"),
      accepts("dot dot through the cwd", "../../../x.Q-A", "/X.Q-A"),
      accepts("dot dot at the root stays", "/../x.Q-A", "/X.Q-A"),
      accepts("mixed dot parts", "a/./b/../x.Q-A", "/home/op/a/X.Q-A"),
      accepts("cwd is the root", "x.Q-A", "/X.Q-A", NameUse::kCreate, "/"),
      accepts("backslash inside a host directory name", "x.Q-A", "/home/a\\b/X.Q-A",
              NameUse::kCreate, "/home/a\\b"),
  };
  for (const Case& c : cases) expect_case(c);
}

// A part with a dot may have eight characters before it, and what follows is cut to three:
// dir.extension becomes dir.ext. The limit of eight does not reach a directory without a dot, so
// longdirectoryname is kept, while toolongdi.r with nine is refused. Dot and dot dot are fine as
// directories but refused as the file name, and an empty part is refused wherever it stands.
TEST(NameCheck, DotRulesOfEachPart) {
  const Case cases[] = {
      accepts("extension cut to three", "x.Q-ABC", "/home/op/X.Q-A"),
      accepts("directory extension cut", "dir.extension/x.Q-A", "/home/op/dir.ext/X.Q-A"),
      accepts("trailing dot dropped", "dir./x.Q-A", "/home/op/dir/X.Q-A"),
      accepts("long directory kept", "longdirectoryname/x.Q-A", "/home/op/longdirectoryname/X.Q-A"),
      refuses("nine letters", "abcdefghi.Q-A", Failure::kBadFileName),
      refuses("nine letters at delete", "abcdefghi.Q-A", Failure::kBadFileName, NameUse::kDelete),
      refuses("a dot of its own", "survey.txt.Q-A", Failure::kBadFileName),
      refuses("leading dot", ".hidden/x.Q-A", Failure::kBadFileName),
      refuses("dot behind nine in a directory", "toolongdi.r/x.Q-A", Failure::kBadFileName),
      refuses("file name is dot dot", "x/..", Failure::kBadFileName),
      refuses("file name is dot", ".", Failure::kBadFileName),
      refuses("empty part", "a//x.Q-A", Failure::kBadFileName),
      refuses("trailing separator", "dir/", Failure::kBadFileName),
      refuses("empty name", "", Failure::kBadFileName),
      refuses("only a drive", "C:", Failure::kBadFileName),
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(NameCheck, EveryRefusedCharacterAtCreateAndDelete) {
  // The null character is added separately because building a string from a literal stops at the
  // first null.
  const std::string refused = std::string("\"+,:;<=>[]|\x01\t\x1f\x1b") + '\0';
  for (char c : refused) {
    for (NameUse use : {NameUse::kCreate, NameUse::kDelete}) {
      // In third place the colon is neither second, as behind a drive letter, nor fifth, as behind
      // a device word, so it is judged as an ordinary character.
      const std::string name = std::string("ab") + c + "c.Q-A";  // not a drive's colon
      SCOPED_TRACE("character " + std::to_string(static_cast<unsigned char>(c)) +
                   (use == NameUse::kCreate ? " at create" : " at delete"));
      const NameCheck checked = check_name(name, use, kCwd);
      // This ASSERT stands in the test body itself, so a character that is accepted ends the test
      // and the later ones are not tried.
      ASSERT_TRUE(checked.failure.has_value());
      EXPECT_EQ(static_cast<int>(*checked.failure), static_cast<int>(Failure::kBadFileName));
    }
  }
}

// At delete the star and question mark pass into the host path unchanged; check_name does not
// expand them into a list of files.
TEST(NameCheck, WildcardsAreRefusedOnlyAtCreate) {
  const Case cases[] = {
      refuses("star at create", "s*.Q-A", Failure::kBadFileName),
      refuses("question mark at create", "s?.Q-A", Failure::kBadFileName),
      accepts("star at delete is a plain character", "s*.Q-A", "/home/op/S*.Q-A", NameUse::kDelete),
      accepts("question mark at delete", "s?.Q-A", "/home/op/S?.Q-A", NameUse::kDelete),
  };
  for (const Case& c : cases) expect_case(c);
}

// A device word is four letters with the colon in fifth place, in either case, and the text behind
// the colon does not matter. Other names with a colon there, such as LPT4:, fall through to the
// ordinary rules, which refuse the colon. Delete skips the device words, so SCRN: ends in the same
// refusal.
TEST(NameCheck, DeviceWords) {
  const Case cases[] = {
      screen("screen", "SCRN:.Q-A"),
      screen("screen in lower case", "scrn:.Q-A"),
      screen("console, text behind the colon ignored", "Cons:anything at all"),
      screen("five characters", "SCRN:"),
      refuses("keyboard is input only", "KYBD:.Q-A", Failure::kDeviceUnavailable),
      refuses("first printer", "LPT1:.Q-A", Failure::kDeviceUnavailable),
      refuses("second printer", "lpt2:.Q-A", Failure::kDeviceUnavailable),
      refuses("third printer", "LPT3:.Q-A", Failure::kDeviceUnavailable),
      refuses("first serial line", "COM1:.Q-A", Failure::kDeviceUnavailable),
      refuses("second serial line", "com2:.Q-A", Failure::kDeviceUnavailable),
      refuses("pipe", "PIPE:.Q-A", Failure::kDeviceUnavailable),
      accepts("no colon: an ordinary name", "SCRN.Q-A", "/home/op/SCRN.Q-A"),
      refuses("not a device word", "LPT4:.Q-A", Failure::kBadFileName),
      refuses("colon not fifth", "SCRNX:.Q-A", Failure::kBadFileName),
      refuses("no device words at delete", "SCRN:.Q-A", Failure::kBadFileName, NameUse::kDelete),
  };
  for (const Case& c : cases) expect_case(c);
}

// This host has the current drive C: and no other. For a missing drive the failure depends on the
// form: a relative name gives kDeviceUnavailable for both uses, an absolute one kPathNotFound at
// create and kFileNotFound at delete. The name itself is judged first, so nine letters on D: give
// kBadFileName.
TEST(NameCheck, Drives) {
  const Case cases[] = {
      accepts("current drive, relative", "C:x.Q-A", "/home/op/X.Q-A"),
      accepts("current drive in lower case, absolute", "c:\\tmp\\x.Q-A", "/tmp/X.Q-A"),
      accepts("current drive at delete", "C:x.Q-A", "/home/op/X.Q-A", NameUse::kDelete),
      refuses("missing drive, relative", "D:x.Q-A", Failure::kDeviceUnavailable),
      refuses("missing drive, relative, delete", "d:x.Q-A", Failure::kDeviceUnavailable,
              NameUse::kDelete),
      refuses("missing drive, absolute", "D:/x.Q-A", Failure::kPathNotFound),
      refuses("missing drive, absolute, delete", "D:\\x.Q-A", Failure::kFileNotFound,
              NameUse::kDelete),
      refuses("bad name beats a missing drive", "D:abcdefghi.Q-A", Failure::kBadFileName),
      refuses("a digit is no drive", "1:x.Q-A", Failure::kBadFileName),
  };
  for (const Case& c : cases) expect_case(c);
}

// The length is taken after the parts are resolved, and "C:" counts although the host path does
// not show it: the accepted path has 127 characters and the drive makes 129. With dot dot the long
// directory is gone before counting, so "../x.Q-A" passes from the same directory that refuses
// "x.Q-A".
TEST(NameCheck, CompletePathOfAtMost129CharactersCountingDriveAndCwd) {
  // "C:" + "/" + directory + "/X.Q-A" is 9 characters more than the directory.
  const std::string fits = "/" + std::string(120, 'd');
  const std::string too_long = "/" + std::string(121, 'd');
  const Case cases[] = {
      accepts("exactly 129", "x.Q-A", fits + "/X.Q-A", NameUse::kCreate, fits),
      refuses("130", "x.Q-A", Failure::kBadFileName, NameUse::kCreate, too_long),
      refuses("130 at delete", "x.Q-A", Failure::kBadFileName, NameUse::kDelete, too_long),
      refuses("130 with a drive", "C:x.Q-A", Failure::kBadFileName, NameUse::kCreate, too_long),
      accepts("absolute name ignores the cwd", "/x.Q-A", "/X.Q-A", NameUse::kCreate, too_long),
      accepts("counted after dot dot", "../x.Q-A", "/X.Q-A", NameUse::kCreate, too_long),
      refuses("typed part too long", std::string(130, 'p') + "/x.Q-A", Failure::kBadFileName,
              NameUse::kCreate, "/"),
  };
  for (const Case& c : cases) expect_case(c);
}

// A Windows host: drives C: and D:, names set aside for devices.
constexpr platform::HostNaming kDriveHost{(1u << ('C' - 'A')) | (1u << ('D' - 'A')), true};
// It carries its drive, which is how check_name learns the current drive on such a host.
constexpr std::string_view kDriveCwd = "C:/Users/op";

// Takes a finished row, so that accepts, screen and refuses serve both hosts. The expected path is
// left as it is and must already be written with its drive.
Case on_drives(Case c) {
  // Only the default directory is replaced; a row that brings its own, such as D:/data, keeps it.
  if (c.cwd == kCwd) c.cwd = std::string(kDriveCwd);
  // Bit 0 of the drive mask stands for A:, so C: and D: are bits 2 and 3, together 4 + 8 = 12.
  c.naming = kDriveHost;
  return c;
}

// The current directory belongs to one drive. A relative name on another drive starts at that
// drive's root: d:x.Q-A becomes D:/X.Q-A, and with D:/data as current directory C:x.Q-A becomes
// C:/X.Q-A. Drives outside the mask give the same three failures as on the POSIX host, and A: is
// one of them.
TEST(NameCheck, HostWithDriveLetters) {
  const Case cases[] = {
      on_drives(accepts("relative on the current drive", "survey.Q-A", "C:/Users/op/SURVEY.Q-A")),
      on_drives(accepts("current drive named", "c:x.Q-A", "C:/Users/op/X.Q-A")),
      on_drives(accepts("absolute on the current drive", "\\x.Q-A", "C:/X.Q-A")),
      on_drives(accepts("dot dot through the cwd", "..\\..\\..\\x.Q-A", "C:/X.Q-A")),
      on_drives(accepts("another drive, absolute", "D:\\work\\x.Q-A", "D:/work/X.Q-A")),
      on_drives(accepts("another drive, relative: from its root", "d:x.Q-A", "D:/X.Q-A")),
      on_drives(
          accepts("cwd on the other drive", "x.Q-A", "D:/data/X.Q-A", NameUse::kCreate, "D:/data")),
      on_drives(
          accepts("back to the first drive", "C:x.Q-A", "C:/X.Q-A", NameUse::kCreate, "D:/data")),
      on_drives(accepts("at delete", "d:\\x.Q-A", "D:/X.Q-A", NameUse::kDelete)),
      on_drives(refuses("missing drive, relative", "E:x.Q-A", Failure::kDeviceUnavailable)),
      on_drives(refuses("missing drive, absolute", "e:\\x.Q-A", Failure::kPathNotFound)),
      on_drives(refuses("missing drive, absolute, delete", "E:/x.Q-A", Failure::kFileNotFound,
                        NameUse::kDelete)),
      on_drives(refuses("A: is missing here too", "A:x.Q-A", Failure::kDeviceUnavailable)),
  };
  for (const Case& c : cases) expect_case(c);
}

// Here the drive is already in the path and must not be counted twice: "C:/" and 120 letters are
// 123 characters, and "/X.Q-A" adds 6 to reach 129.
TEST(NameCheck, CompletePathOnADriveHostCountsItsOwnDrive) {
  // "C:" + directory + "/X.Q-A": 129 with a directory of 121 characters.
  const std::string fits = "C:/" + std::string(120, 'd');
  const std::string too_long = "C:/" + std::string(121, 'd');
  const Case cases[] = {
      on_drives(accepts("exactly 129", "x.Q-A", fits + "/X.Q-A", NameUse::kCreate, fits)),
      on_drives(refuses("130", "x.Q-A", Failure::kBadFileName, NameUse::kCreate, too_long)),
  };
  for (const Case& c : cases) expect_case(c);
}

// The last part is compared without its extension and regardless of case, so con.Q-A and CON both
// mean the console, even inside a directory, while con as a directory is ordinary. The match is on
// the whole word and on the digits 1 to 9: console, com0 and lpt10 remain files. At delete a
// reserved name gives kFileNotFound, and a missing drive is reported before the name is looked at
// as a device.
TEST(NameCheck, DeviceNamesOnAHostThatSetsThemAside) {
  Case console_name = on_drives(screen("console", "con.Q-A"));
  Case console_bare = on_drives(screen("console without an extension", "CON"));
  Case console_in_directory = on_drives(screen("console in a directory", "sub\\Con.x"));
  const Case cases[] = {
      console_name,
      console_bare,
      console_in_directory,
      on_drives(accepts("null device", "nul.Q-A", std::string(kNullDevicePath))),
      on_drives(refuses("printer", "prn.Q-A", Failure::kDeviceUnavailable)),
      on_drives(refuses("auxiliary line", "AUX.Q-A", Failure::kDeviceUnavailable)),
      on_drives(refuses("first serial line", "com1.Q-A", Failure::kDeviceUnavailable)),
      on_drives(refuses("ninth serial line", "COM9.Q-A", Failure::kDeviceUnavailable)),
      on_drives(refuses("first printer", "lpt1.Q-A", Failure::kDeviceUnavailable)),
      on_drives(refuses("ninth printer", "Lpt9", Failure::kDeviceUnavailable)),
      on_drives(accepts("no serial line 0", "com0.Q-A", "C:/Users/op/COM0.Q-A")),
      on_drives(accepts("no printer 10", "lpt10.Q-A", "C:/Users/op/LPT10.Q-A")),
      on_drives(accepts("a longer name", "console.Q-A", "C:/Users/op/CONSOLE.Q-A")),
      on_drives(accepts("a directory of that name", "con\\x.Q-A", "C:/Users/op/con/X.Q-A")),
      on_drives(refuses("console at delete", "con.Q-A", Failure::kFileNotFound, NameUse::kDelete)),
      on_drives(refuses("printer at delete", "LPT1.Q-A", Failure::kFileNotFound, NameUse::kDelete)),
      on_drives(refuses("a missing drive first", "E:\\nul.Q-A", Failure::kPathNotFound)),
      accepts("an ordinary name on a POSIX host", "con.Q-A", "/home/op/CON.Q-A"),
  };
  for (const Case& c : cases) expect_case(c);
}

}  // namespace
}  // namespace vantrel::script
