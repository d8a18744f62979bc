/*
 * Checks three stages of the terminfo code: parsing a compiled entry, listing the directories to
 * search, and loading an entry from them. Parsing is tried first on the machine's own entries,
 * against known facts and cut at each length, then on a small entry that Sample describes and
 * compile() turns into bytes. A damage case changes a Sample and an Expected side by side, so it
 * states only what differs from the intact entry. The loading tests write compiled samples below a
 * temporary directory and tell by an entry's last name which file was found.
 */
#include "console/terminfo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vantrel::console {
namespace {

namespace fs = std::filesystem;

// The magic number decides how wide the numbers are: two bytes after this one, four after
// kExtendedNumbers. String offsets take two bytes in both formats.
constexpr std::uint16_t kLegacy = 0432;
constexpr std::uint16_t kExtendedNumbers = 01036;

// The bytes of this machine's compiled entry for `term`, or nothing.
std::optional<std::string> system_entry(const std::string& term) {
  // The file is read here without load_terminfo, so the parser tests do not depend on the search,
  // and the prefix test has raw bytes to cut. The first directory with a file that opens wins.
  // `term` must not be empty, because its first letter names the subdirectory, as in
  // x/xterm-256color.
  for (const char* dir : {"/usr/share/terminfo", "/lib/terminfo"}) {
    std::ifstream in(std::string(dir) + "/" + term.front() + "/" + term, std::ios::binary);
    if (!in) continue;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  return std::nullopt;
}

// --- This machine's entries --------------------------------------------------

// Facts checked by hand with `infocmp -1 -x NAME` (ncurses 6.4, Debian 12):
// xterm-256color and st-256color are compiled with 32-bit numbers, screen
// and linux with 16-bit ones; all four have user-defined capabilities.
// st-256color's key strings are the usual ones; "\x1b[P" and "\x1b[4h" are
// its delete-character and insert-mode strings, not keys.
struct Fact {
  const char* term;
  const char* capability;
  // The two "no" kinds demand that a capability is absent, which a parser that mixes up indexes
  // would get wrong. `value` is read only for kNumber and kString.
  enum Kind { kFlag, kNoFlag, kNumber, kString, kNoString } kind;
  std::string value;  // the number in decimal, or the string
};

// Rows are picked by terminal name, so a terminal added to the suite below without rows here has
// only its first name checked.
const Fact kFacts[] = {
    {"xterm-256color", "bce", Fact::kFlag, ""},
    {"xterm-256color", "colors", Fact::kNumber, "256"},
    {"xterm-256color", "rep", Fact::kString, "%p1%c\x1b[%p2%{1}%-%db"},
    {"xterm-256color", "kich1", Fact::kString, "\x1b[2~"},
    {"xterm-256color", "kdch1", Fact::kString, "\x1b[3~"},
    {"xterm-256color", "khome", Fact::kString, "\x1bOH"},
    {"xterm-256color", "kend", Fact::kString, "\x1bOF"},
    {"xterm-256color", "kpp", Fact::kString, "\x1b[5~"},
    {"xterm-256color", "knp", Fact::kString, "\x1b[6~"},
    {"xterm-256color", "kcuu1", Fact::kString, "\x1bOA"},
    {"xterm-256color", "kcud1", Fact::kString, "\x1bOB"},
    {"xterm-256color", "kcub1", Fact::kString, "\x1bOD"},
    {"xterm-256color", "kcuf1", Fact::kString, "\x1bOC"},
    {"xterm-256color", "kf1", Fact::kString, "\x1bOP"},
    {"xterm-256color", "kf2", Fact::kString, "\x1bOQ"},
    {"xterm-256color", "kf5", Fact::kString, "\x1b[15~"},
    {"xterm-256color", "kf9", Fact::kString, "\x1b[20~"},
    {"xterm-256color", "kf10", Fact::kString, "\x1b[21~"},
    {"xterm-256color", "kf11", Fact::kString, "\x1b[23~"},
    {"xterm-256color", "kf12", Fact::kString, "\x1b[24~"},
    {"xterm-256color", "kcbt", Fact::kString, "\x1b[Z"},
    {"xterm-256color", "AX", Fact::kFlag, ""},
    {"xterm-256color", "kDC5", Fact::kString, "\x1b[3;5~"},
    {"xterm-256color", "kLFT5", Fact::kString, "\x1b[1;5D"},
    {"xterm-256color", "kRIT5", Fact::kString, "\x1b[1;5C"},
    {"xterm-256color", "Ss", Fact::kString, "\x1b[%p1%d q"},
    {"xterm-256color", "Se", Fact::kString, "\x1b[2 q"},
    {"xterm-256color", "xm", Fact::kString, "\x1b[<%i%p3%d;%p1%d;%p2%d;%?%p4%tM%em%;"},
    {"screen", "bce", Fact::kNoFlag, ""},
    {"screen", "rep", Fact::kNoString, ""},
    {"screen", "colors", Fact::kNumber, "8"},
    {"screen", "kend", Fact::kString, "\x1b[4~"},
    {"screen", "khome", Fact::kString, "\x1b[1~"},
    {"screen", "kf12", Fact::kString, "\x1b[24~"},
    {"screen", "G0", Fact::kFlag, ""},
    {"screen", "U8", Fact::kNumber, "1"},
    {"screen", "S0", Fact::kString, "\x1b(%p1%c"},
    {"st-256color", "bce", Fact::kFlag, ""},
    {"st-256color", "kdch1", Fact::kString, "\x1b[3~"},
    {"st-256color", "kich1", Fact::kString, "\x1b[2~"},
    {"st-256color", "dch1", Fact::kString, "\x1b[P"},
    {"st-256color", "smir", Fact::kString, "\x1b[4h"},
    {"st-256color", "kcbt", Fact::kNoString, ""},
    {"st-256color", "kLFT5", Fact::kString, "\x1b[1;5D"},
    {"st-256color", "TS", Fact::kString, "\x1b]0;"},
    {"linux", "bce", Fact::kFlag, ""},
    {"linux", "colors", Fact::kNumber, "8"},
    {"linux", "kich1", Fact::kString, "\x1b[2~"},
    {"linux", "kf1", Fact::kString, "\x1b[[A"},
    {"linux", "kf5", Fact::kString, "\x1b[[E"},
    {"linux", "kcbt", Fact::kString, "\x1b\t"},
    {"linux", "U8", Fact::kNumber, "1"},
    {"linux", "kcbt2", Fact::kString, "\x1b[Z"},
};

// The parameter is a terminal name. Each test of this suite runs once per name and skips itself
// where the machine has no such entry.
class MachineEntry : public ::testing::TestWithParam<const char*> {};

TEST_P(MachineEntry, EntryHasItsKnownCapabilities) {
  const std::string term = GetParam();
  const auto bytes = system_entry(term);
  if (!bytes) GTEST_SKIP() << "no " << term << " in /usr/share/terminfo or /lib/terminfo";
  const auto info = parse_terminfo(*bytes);
  ASSERT_TRUE(info.has_value());
  ASSERT_FALSE(info->names.empty());
  EXPECT_EQ(info->names.front(), term);
  for (const Fact& fact : kFacts) {
    // `term` is a std::string, so this compares the text; two plain char pointers would compare
    // addresses.
    if (fact.term != term) continue;
    SCOPED_TRACE(fact.capability);
    switch (fact.kind) {
      case Fact::kFlag:
        EXPECT_TRUE(info->flag(fact.capability));
        break;
      case Fact::kNoFlag:
        EXPECT_FALSE(info->flag(fact.capability));
        break;
      case Fact::kNumber:
        EXPECT_EQ(info->number(fact.capability), std::stoi(fact.value));
        break;
      case Fact::kString:
        EXPECT_EQ(info->string(fact.capability), fact.value);
        break;
      case Fact::kNoString:
        EXPECT_EQ(info->string(fact.capability), std::nullopt);
        break;
    }
  }
}

// A prefix of a real entry is no entry, or a part of it: nothing it reports
// differs from the whole, whatever the cut.
TEST_P(MachineEntry, EveryPrefixGivesNothingOrAPartOfTheEntry) {
  const std::string term = GetParam();
  const auto bytes = system_entry(term);
  if (!bytes) GTEST_SKIP() << "no " << term << " in /usr/share/terminfo or /lib/terminfo";
  const auto whole = parse_terminfo(*bytes);
  ASSERT_TRUE(whole.has_value());
  // The full length is left out, as that is `whole` itself. Length 0 is included, so the empty
  // input is tried too.
  for (std::size_t length = 0; length < bytes->size(); ++length) {
    const auto part = parse_terminfo(std::string_view(*bytes).substr(0, length));
    if (!part) continue;
    SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
    EXPECT_EQ(part->names, whole->names);
    // The checks go one way only: what the part reports must be in the whole with the same value,
    // while capabilities missing from the part are fine.
    for (const std::string& name : part->flags) EXPECT_TRUE(whole->flag(name)) << name;
    for (const auto& [name, value] : part->numbers) EXPECT_EQ(whole->number(name), value) << name;
    for (const auto& [name, value] : part->strings) EXPECT_EQ(whole->string(name), value) << name;
    // Stops at the first prefix that fails, since a single parser mistake could otherwise be
    // reported again for thousands of lengths.
    if (::testing::Test::HasFailure()) return;
  }
  // Cut inside the user-defined part: the standard part stays.
  const auto cut = parse_terminfo(std::string_view(*bytes).substr(0, bytes->size() - 1));
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(cut->string("kdch1"), whole->string("kdch1"));
  // One lost byte makes the user-defined part incomplete, and its strings go with it. The strict
  // comparison needs entries that have user-defined strings, so keep that in mind when adding a
  // terminal.
  EXPECT_LT(cut->strings.size(), whole->strings.size());
}

INSTANTIATE_TEST_SUITE_P(Terminfo, MachineEntry,
                         ::testing::Values("xterm-256color", "screen", "st-256color", "linux"),
                         [](const auto& param) {
                           std::string name = param.param;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so xterm-256color becomes xterm_256color.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// --- Entries written by hand, whole and damaged ------------------------------

void put_number(std::string& out, std::int64_t value, std::size_t width) {
  // Low byte first, as the format wants it. With a width of 2, 256 becomes 00 01, the absent value
  // -1 becomes ff ff and the cancelled value -2 becomes fe ff.
  for (std::size_t i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A small entry: bce, colors and kdch1 in the standard part, AX, U8 and kDC5
// in the user-defined one. A case changes a part, or lies in a header field.
struct Sample {
  std::uint16_t magic = kLegacy;
  std::string names = "vt|test";  // 8 bytes with the NUL: the booleans end on an odd offset
  bool names_nul = true;
  // Capabilities have no names in the standard part; the position alone says which one it is. 28
  // zeros put the set flag at index 28, which is bce.
  std::string booleans = std::string(28, '\0') + '\x01';  // bce
  char pad = '\0';
  // 13 absent numbers come first, so 256 stands at index 13, the place of colors.
  std::vector<std::int64_t> numbers = with_last(13, 256);  // colors
  // Index 59 is the place of kdch1. Its value 0 is an offset into `table`, where the string starts
  // at the first byte.
  std::vector<std::int64_t> offsets = with_last(59, 0);    // kdch1
  std::string table = std::string("\x1b[3~\0", 5);
  // An empty field means that compile() writes the true size or count. The order is magic, names
  // size, booleans, numbers, strings, string table size.
  std::array<std::optional<int>, 6> header{};  // fields written instead of the true ones

  bool user = true;
  std::string user_booleans = "\x01";                  // AX
  std::vector<std::int64_t> user_numbers = {1};        // U8
  std::vector<std::int64_t> user_offsets = {0};        // kDC5
  // These count from the end of the last value string, not from the start of the table. The value
  // with its NUL takes 7 bytes, so the names start at byte 7: AX at 0, U8 at 3, kDC5 at 6. Their
  // order must be booleans, numbers, strings, to match the values.
  std::vector<std::int64_t> name_offsets = {0, 3, 6};  // AX, U8, kDC5
  std::string user_table = std::string("\x1b[3;5~\0AX\0U8\0kDC5\0", 18);
  // The order is booleans, numbers, strings, all offsets together, table size.
  std::array<std::optional<int>, 5> user_header{};
  std::size_t user_kept = std::string::npos;  // bytes of the user-defined part written

  std::size_t cut = 0;      // bytes dropped from the end
  std::size_t grow_to = 0;  // NULs added up to this size

  // `before` absent (-1) values, then `last`.
  static std::vector<std::int64_t> with_last(std::size_t before, std::int64_t last) {
    // The position of `last` equals `before`, so with_last(13, 256) gives 14 values with 256 at
    // index 13.
    std::vector<std::int64_t> values(before, -1);
    values.push_back(last);
    return values;
  }
};

// Writes the standard part, then the user-defined one, and applies the cut and the growth last, so
// that these two act on the finished bytes. The untouched sample comes to 244 bytes: 203 for the
// standard part, one to make that even, and 40 for the user-defined part.
std::string compile(const Sample& p) {
  const std::size_t width = p.magic == kExtendedNumbers ? 4 : 2;
  const std::string names = p.names + (p.names_nul ? std::string(1, '\0') : "");
  std::array<int, 6> header = {p.magic,
                               static_cast<int>(names.size()),
                               static_cast<int>(p.booleans.size()),
                               static_cast<int>(p.numbers.size()),
                               static_cast<int>(p.offsets.size()),
                               static_cast<int>(p.table.size())};
  // Only the header field changes; the data behind it keeps its true size. That is how a case
  // makes the header claim more than the entry holds.
  for (std::size_t i = 0; i < header.size(); ++i) header[i] = p.header[i].value_or(header[i]);
  std::string out;
  for (int field : header) put_number(out, field, 2);
  out += names + p.booleans;
  // Numbers start on an even offset. The sample has 12 header bytes, 8 of names and 29 booleans,
  // 49 in all, so the pad byte is written and the case that changes it has an effect. A case that
  // alters the names or booleans may end on an even offset and have no pad.
  if (out.size() % 2 != 0) out += p.pad;
  for (std::int64_t n : p.numbers) put_number(out, n, width);
  for (std::int64_t offset : p.offsets) put_number(out, offset, 2);
  out += p.table;

  if (p.user) {
    // The user-defined part also starts on an even offset. The sample's standard part ends at 203,
    // so one NUL goes in between.
    if (out.size() % 2 != 0) out += '\0';
    // The fourth count covers value offsets and name offsets together, 1 + 3 = 4 in the sample.
    std::array<int, 5> counts = {static_cast<int>(p.user_booleans.size()),
                                 static_cast<int>(p.user_numbers.size()),
                                 static_cast<int>(p.user_offsets.size()),
                                 static_cast<int>(p.user_offsets.size() + p.name_offsets.size()),
                                 static_cast<int>(p.user_table.size())};
    for (std::size_t i = 0; i < counts.size(); ++i)
      counts[i] = p.user_header[i].value_or(counts[i]);
    std::string user;
    for (int field : counts) put_number(user, field, 2);
    user += p.user_booleans;
    // `user` is measured from its own start, which gives the right parity only because `out` was
    // made even before it. 10 header bytes and one boolean make 11, so a NUL follows.
    if (user.size() % 2 != 0) user += '\0';
    for (std::int64_t n : p.user_numbers) put_number(user, n, width);
    for (std::int64_t offset : p.user_offsets) put_number(user, offset, 2);
    for (std::int64_t offset : p.name_offsets) put_number(user, offset, 2);
    user += p.user_table;
    // The default npos keeps the whole part; 6 keeps less than its 10-byte header.
    out += user.substr(0, p.user_kept);
  }
  // Taking the smaller of the two keeps the subtraction from wrapping round when a cut is longer
  // than the entry.
  out.resize(out.size() - std::min(p.cut, out.size()));
  if (out.size() < p.grow_to) out.resize(p.grow_to, '\0');
  return out;
}

// What the parser should find in a case's entry.
struct Expected {
  // The defaults describe the untouched Sample. Whoever changes a default there must change it
  // here too, or the cases that expect everything fail.
  bool parses = true;
  std::vector<std::string> names = {"vt", "test"};
  bool bce = true;
  std::optional<int> colors = 256;
  std::optional<std::string> kdch1 = "\x1b[3~";
  bool ax = true;
  std::optional<int> u8 = 1;
  std::optional<std::string> kdc5 = "\x1b[3;5~";
};

// Both members are plain function pointers, so the lambdas in the table must not capture anything.
struct DamageCase {
  const char* label;
  void (*change)(Sample&);
  void (*expect)(Expected&);
};

void everything(Expected&) {}
void nothing(Expected& e) {
  e.parses = false;
}
// The standard capabilities stay expected: damage in the user-defined part must not cost them.
void no_user_part(Expected& e) {
  e.ax = false;
  e.u8 = std::nullopt;
  e.kdc5 = std::nullopt;
}

// The cases draw the line between damage that spoils the entry and damage that costs one value. A
// wrong magic, size or count in the main header gives nothing; a bad offset or a cancelled value
// loses just that capability. In the user-defined part a bad header or value offset loses that
// part, but a bad name offset only its own name. Where a user-defined string is called kdch1, the
// standard value must win, as `kdch1` keeps its default expectation.
const DamageCase kDamageCases[] = {
    {"whole, 16-bit numbers", [](Sample&) {}, everything},
    {"whole, 32-bit numbers past 16 bits",
     [](Sample& p) {
       p.magic = kExtendedNumbers;
       // Needs 25 bits, so reading only two bytes of it would give 0 instead. 70000 below is past
       // 16 bits as well and checks the width in the user-defined part.
       p.numbers.back() = 0x1000000;
       p.user_numbers = {70000};
     },
     [](Expected& e) {
       e.colors = 0x1000000;
       e.u8 = 70000;
     }},
    {"32-bit number with the sign bit set",
     [](Sample& p) {
       p.magic = kExtendedNumbers;
       // As a signed 32-bit value this is negative, and a negative number counts as absent.
       p.numbers.back() = 0x80000000;
     },
     [](Expected& e) { e.colors = std::nullopt; }},
    {"unknown magic", [](Sample& p) { p.magic = 0433; }, nothing},
    {"negative names size", [](Sample& p) { p.header[1] = -1; }, nothing},
    {"boolean count past the end", [](Sample& p) { p.header[2] = 30000; }, nothing},
    {"number count past the end", [](Sample& p) { p.header[3] = 30000; }, nothing},
    {"string count past the end", [](Sample& p) { p.header[4] = 30000; }, nothing},
    {"string table past the end", [](Sample& p) { p.header[5] = 32767; }, nothing},
    {"negative string table size", [](Sample& p) { p.header[5] = -2; }, nothing},
    {"pad byte that is not NUL", [](Sample& p) { p.pad = '\xff'; }, everything},
    {"names without their NUL", [](Sample& p) { p.names_nul = false; }, everything},
    {"cancelled boolean", [](Sample& p) { p.booleans.back() = '\xfe'; },
     [](Expected& e) { e.bce = false; }},
    {"cancelled number", [](Sample& p) { p.numbers.back() = -2; },
     [](Expected& e) { e.colors = std::nullopt; }},
    {"string offset at the table's end", [](Sample& p) { p.offsets.back() = 5; },
     [](Expected& e) { e.kdch1 = std::nullopt; }},
    {"string offset negative, neither -1 nor -2", [](Sample& p) { p.offsets.back() = -3; },
     [](Expected& e) { e.kdch1 = std::nullopt; }},
    {"string without its NUL", [](Sample& p) { p.table = "\x1b[3~"; },
     [](Expected& e) { e.kdch1 = std::nullopt; }},
    {"more booleans than the table names", [](Sample& p) { p.booleans += std::string(15, '\x01'); },
     everything},
    {"fewer numbers than colors needs", [](Sample& p) { p.numbers.resize(10); },
     [](Expected& e) { e.colors = std::nullopt; }},
    {"no user-defined part", [](Sample& p) { p.user = false; }, no_user_part},
    {"user-defined part cut short", [](Sample& p) { p.cut = 1; }, no_user_part},
    {"user-defined header cut short", [](Sample& p) { p.user_kept = 6; }, no_user_part},
    {"user-defined string count past the end", [](Sample& p) { p.user_header[2] = 30000; },
     no_user_part},
    {"user-defined table past the end", [](Sample& p) { p.user_header[4] = 32767; }, no_user_part},
    {"negative user-defined count", [](Sample& p) { p.user_header[0] = -1; }, no_user_part},
    {"user-defined name offset past the names", [](Sample& p) { p.name_offsets.back() = 100; },
     [](Expected& e) { e.kdc5 = std::nullopt; }},
    // The names are found after the last value, so they go with it.
    {"user-defined value offset past the table", [](Sample& p) { p.user_offsets = {18}; },
     no_user_part},
    {"user-defined capability with a standard name",
     [](Sample& p) { p.user_table = std::string("\x1b[3;5~\0AX\0U8\0kdch1\0", 19); },
     [](Expected& e) { e.kdc5 = std::nullopt; }},
    {"the largest size", [](Sample& p) { p.grow_to = kMaxTerminfoSize; }, everything},
    {"past the largest size", [](Sample& p) { p.grow_to = kMaxTerminfoSize + 1; }, nothing},
};

TEST(TerminfoParse, DamagedEntriesGiveNothingOrWhatIsIntact) {
  for (const DamageCase& c : kDamageCases) {
    SCOPED_TRACE(c.label);
    // Made anew for each case, so that no damage carries over to the next.
    Sample sample;
    c.change(sample);
    Expected e;
    c.expect(e);
    const auto info = parse_terminfo(compile(sample));
    // Compares both ways: an entry that should be refused but parses fails too. After this, the
    // `continue` is reached only for entries refused as expected.
    ASSERT_EQ(info.has_value(), e.parses);
    if (!info) continue;
    EXPECT_EQ(info->names, e.names);
    EXPECT_EQ(info->flag("bce"), e.bce);
    EXPECT_EQ(info->number("colors"), e.colors);
    EXPECT_EQ(info->string("kdch1"), e.kdch1);
    EXPECT_EQ(info->flag("AX"), e.ax);
    EXPECT_EQ(info->number("U8"), e.u8);
    EXPECT_EQ(info->string("kDC5"), e.kdc5);
  }
}

// --- The search path ---------------------------------------------------------

struct PathCase {
  const char* label;
  // Filled by hand, so the variables of the shell that runs the tests play no part.
  TerminfoEnvironment env;
  std::vector<std::string> dirs;
};

TerminfoEnvironment environment(std::optional<std::string> terminfo,
                                std::optional<std::string> home,
                                std::optional<std::string> terminfo_dirs) {
  // The system directories are the same for all path cases. An argument of {} means the variable
  // is not set, while "" means set but empty; the cases expect the same path from both.
  return {std::move(terminfo), std::move(home), std::move(terminfo_dirs), {"/s1", "/s2"}};
}

TEST(TerminfoSearchPath, FollowsTheVariablesThenTheSystem) {
  // An empty item in the third variable stands for the system directories at that very place, and
  // they are not added again at the end: "/a::/b" gives /a, /s1, /s2, /b. A repeated directory
  // keeps its first place, so /s2 from the first variable comes before /a and only /s1 is left for
  // the end.
  const PathCase cases[] = {
      {"nothing set", environment({}, {}, {}), {"/s1", "/s2"}},
      {"empty values", environment("", "", ""), {"/s1", "/s2"}},
      {"everything set",
       environment("/t", "/h", "/a:/b"),
       {"/t", "/h/.terminfo", "/a", "/b", "/s1", "/s2"}},
      {"empty entry between two", environment({}, {}, "/a::/b"), {"/a", "/s1", "/s2", "/b"}},
      {"empty entry first", environment({}, {}, ":/a"), {"/s1", "/s2", "/a"}},
      {"empty entry last", environment({}, {}, "/a:"), {"/a", "/s1", "/s2"}},
      {"a directory named twice", environment("/s2", {}, "/a:/a"), {"/s2", "/a", "/s1"}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(terminfo_search_path(c.env), c.dirs);
  }
}

TEST(TerminfoSearchPath, RefusesNamesThatCouldLeaveTheDatabase) {
  // Dots are allowed within a name, and even "..." is an ordinary file name; only "." and ".."
  // have a meaning of their own in a path.
  for (const char* term : {"xterm-256color", "screen.xterm-256color", "a", "..."})
    EXPECT_TRUE(is_terminfo_name(term)) << term;
  // A slash anywhere is refused. The last name is built with its length, 4, because without it the
  // string would end at the NUL and be the valid name "vt".
  for (const std::string& term :
       {std::string(), std::string("."), std::string(".."), std::string("x/xterm"),
        std::string("/etc/passwd"), std::string("../../e"), std::string("vt\0x", 4)})
    EXPECT_FALSE(is_terminfo_name(term)) << term;
}

// --- Loading from a directory tree -------------------------------------------

// An entry whose names are `names` ("vt|where"), grown to `size` bytes.
std::string entry_named(const std::string& names, std::size_t size = 0) {
  // The default size 0 adds nothing. A larger one appends NULs after the complete entry, so its
  // names and capabilities stay intact.
  Sample sample;
  sample.names = names;
  sample.grow_to = size;
  return compile(sample);
}

void write_file(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  // The stream is a temporary that closes at the end of this statement, so the bytes are in the
  // file before a test loads it.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The description of the entry loaded for `term`, or "none".
std::string found(std::string_view term, const TerminfoEnvironment& env) {
  const auto info = load_terminfo(term, env);
  // Test entries carry their origin as the last name: "vt|system" gives "system", which shows
  // which of several files for one terminal was taken.
  return info && !info->names.empty() ? info->names.back() : "none";
}

// Each test gets its own empty directory tree, removed afterwards, so entries written by one test
// cannot be found by another.
class TerminfoLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array and not
    // a pointer to a literal.
    char dir[] = "/tmp/terminfo_testXXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr) << std::strerror(errno);
    root_ = dir;
  }
  void TearDown() override {
    // With an error code, remove_all reports a filesystem error there instead of throwing, so a
    // failed clean-up does not fail the test.
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  std::string at(const std::string& path) const { return root_ + "/" + path; }
  void write_entry(const std::string& path, const std::string& names) {
    write_file(at(path), entry_named(names));
  }
  // Only $TERMINFO_DIRS set, and the root's "sys" as the system directory.
  TerminfoEnvironment only_dirs(const std::string& terminfo_dirs) const {
    // The first two members, the terminfo directory and the home, stay unset, so nothing is
    // searched ahead of `terminfo_dirs`.
    return {{}, {}, terminfo_dirs, {at("sys")}};
  }

  std::string root_;
};

TEST_F(TerminfoLoad, FindsBothLayouts) {
  // One layout names the subdirectory by the first letter, v for vt; the other by that letter's
  // code in hex, 77 for the w of wy.
  write_entry("db/v/vt", "vt|letter");
  write_entry("db/77/wy", "wy|hex");
  EXPECT_EQ(found("vt", only_dirs(at("db"))), "letter");
  EXPECT_EQ(found("wy", only_dirs(at("db"))), "hex");
  EXPECT_EQ(found("zz", only_dirs(at("db"))), "none");
}

TEST_F(TerminfoLoad, EmptyEntryOfTerminfoDirsSearchesTheSystemThere) {
  write_entry("sys/v/vt", "vt|system");
  write_entry("b/v/vt", "vt|b");
  // Nothing is ever written to "a", so the search also has to pass over a missing directory. The
  // empty item puts "sys" ahead of "b"; without it, in the second check, "b" comes first.
  EXPECT_EQ(found("vt", only_dirs(at("a") + "::" + at("b"))), "system");
  EXPECT_EQ(found("vt", only_dirs(at("a") + ":" + at("b"))), "b");
}

TEST_F(TerminfoLoad, PassesOverFilesThatAreNoEntry) {
  struct Spoiler {
    const char* label;
    void (*put)(const std::string& path);  // what lies where the first entry would be
    const char* expected;
  };
  // The control shows that "first" is really searched before "sys". Without it, the other cases
  // would also pass if that directory were never looked at.
  const Spoiler spoilers[] = {
      {"an entry (the control)",
       [](const std::string& path) { write_file(path, entry_named("vt|first")); }, "first"},
      {"damaged bytes", [](const std::string& path) { write_file(path, "not an entry"); },
       "system"},
      {"an entry past the largest size",
       [](const std::string& path) {
         // The entry is intact apart from its size, one byte past the limit, so only the size can
         // be the reason to pass it over.
         write_file(path, entry_named("vt|first", kMaxTerminfoSize + 1));
       },
       "system"},
      {"a FIFO",
       [](const std::string& path) {
         fs::create_directories(fs::path(path).parent_path());
         // Nobody writes to this FIFO, so a loader that opened it with a plain blocking read would
         // hang here instead of moving on. A failed ASSERT leaves only this lambda, not the test.
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
       },
       "system"},
      {"a directory", [](const std::string& path) { fs::create_directories(path); }, "system"},
  };
  // Every spoiled file must lead on to this entry: the search continues with the next directory
  // and does not end at the first bad file.
  write_entry("sys/v/vt", "vt|system");
  for (const Spoiler& s : spoilers) {
    SCOPED_TRACE(s.label);
    // Clears what the previous case left, as each puts a different kind of file at the same path.
    fs::remove_all(at("first"));
    s.put(at("first/v/vt"));
    EXPECT_EQ(found("vt", only_dirs(at("first"))), s.expected);
  }
}

TEST_F(TerminfoLoad, TermNameCannotReachAFileOutsideTheDatabase) {
  write_entry("e", "e|outside");
  // Both levels must exist, since the system resolves each ".." through a real directory. From
  // a/b, the path ./../../e climbs back to the root, where the entry lies.
  fs::create_directories(at("a/b"));
  // The path the name would make does lead to the entry...
  ASSERT_TRUE(fs::is_regular_file(at("a/b/./../../e")));
  // ...but the name is refused.
  const TerminfoEnvironment env{at("a/b"), {}, {}, {}};
  // A readable entry does lie at the end of that path, so "none" cannot come from a missing file.
  EXPECT_EQ(found("../../e", env), "none");
}

}  // namespace
}  // namespace vantrel::console
