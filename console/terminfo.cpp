// Layout of a compiled entry (term(5)); every short is little-endian and
// signed:
//
//   header        magic, then the sizes of the next five sections
//   names         "name|alias|description", NUL-terminated
//   booleans      one byte each, then a NUL if needed to reach an even offset
//   numbers       two bytes each (magic 0432) or four (magic 01036)
//   strings       one short each: an offset into the string table
//   string table  the NUL-terminated values
//
// and, when bytes remain (again from an even offset), the user-defined part:
//
//   header        counts of booleans, numbers and strings, the count of
//                 items in its string table, and that table's size in bytes
//   booleans      then an even-offset NUL as above
//   numbers       as wide as the standard ones
//   strings       offsets of the values
//   names         offsets of every capability's name, booleans first, then
//                 numbers, then strings; they count from where the values end
//   string table  the values, then the names
#include "console/terminfo.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "platform/files.h"

namespace vantrel::console {
namespace {

constexpr std::uint16_t kLegacyMagic = 0432;
constexpr std::uint16_t kExtendedNumberMagic = 01036;
constexpr std::uint8_t kTrue = 1;
constexpr std::size_t kShort = 2;

// The standard capabilities in the order of term.h, as far as the last one
// the program uses; past the end of a table a capability has no name here.
constexpr std::array<std::string_view, 29> kBooleanNames = {
    // clang-format off
    /*   0 */ "bw", "am", "xsb", "xhp", "xenl", "eo", "gn", "hc", "km", "hs",
    /*  10 */ "in", "da", "db", "mir", "msgr", "os", "eslok", "xt", "hz", "ul",
    /*  20 */ "xon", "nxon", "mc5i", "chts", "nrrmc", "npc", "ndscr", "ccc", "bce",
    // clang-format on
};

constexpr std::array<std::string_view, 14> kNumberNames = {
    // clang-format off
    /*   0 */ "cols", "it", "lines", "lm", "xmc", "pb", "vt", "wsl", "nlab", "lh",
    /*  10 */ "lw", "ma", "wnum", "colors",
    // clang-format on
};

constexpr std::array<std::string_view, 218> kStringNames = {
    // clang-format off
    /*   0 */ "cbt", "bel", "cr", "csr", "tbc", "clear", "el", "ed", "hpa", "cmdch",
    /*  10 */ "cup", "cud1", "home", "civis", "cub1", "mrcup", "cnorm", "cuf1", "ll", "cuu1",
    /*  20 */ "cvvis", "dch1", "dl1", "dsl", "hd", "smacs", "blink", "bold", "smcup", "smdc",
    /*  30 */ "dim", "smir", "invis", "prot", "rev", "smso", "smul", "ech", "rmacs", "sgr0",
    /*  40 */ "rmcup", "rmdc", "rmir", "rmso", "rmul", "flash", "ff", "fsl", "is1", "is2",
    /*  50 */ "is3", "if", "ich1", "il1", "ip", "kbs", "ktbc", "kclr", "kctab", "kdch1",
    /*  60 */ "kdl1", "kcud1", "krmir", "kel", "ked", "kf0", "kf1", "kf10", "kf2", "kf3",
    /*  70 */ "kf4", "kf5", "kf6", "kf7", "kf8", "kf9", "khome", "kich1", "kil1", "kcub1",
    /*  80 */ "kll", "knp", "kpp", "kcuf1", "kind", "kri", "khts", "kcuu1", "rmkx", "smkx",
    /*  90 */ "lf0", "lf1", "lf10", "lf2", "lf3", "lf4", "lf5", "lf6", "lf7", "lf8",
    /* 100 */ "lf9", "rmm", "smm", "nel", "pad", "dch", "dl", "cud", "ich", "indn",
    /* 110 */ "il", "cub", "cuf", "rin", "cuu", "pfkey", "pfloc", "pfx", "mc0", "mc4",
    /* 120 */ "mc5", "rep", "rs1", "rs2", "rs3", "rf", "rc", "vpa", "sc", "ind",
    /* 130 */ "ri", "sgr", "hts", "wind", "ht", "tsl", "uc", "hu", "iprog", "ka1",
    /* 140 */ "ka3", "kb2", "kc1", "kc3", "mc5p", "rmp", "acsc", "pln", "kcbt", "smxon",
    /* 150 */ "rmxon", "smam", "rmam", "xonc", "xoffc", "enacs", "smln", "rmln", "kbeg", "kcan",
    /* 160 */ "kclo", "kcmd", "kcpy", "kcrt", "kend", "kent", "kext", "kfnd", "khlp", "kmrk",
    /* 170 */ "kmsg", "kmov", "knxt", "kopn", "kopt", "kprv", "kprt", "krdo", "kref", "krfr",
    /* 180 */ "krpl", "krst", "kres", "ksav", "kspd", "kund", "kBEG", "kCAN", "kCMD", "kCPY",
    /* 190 */ "kCRT", "kDC", "kDL", "kslt", "kEND", "kEOL", "kEXT", "kFND", "kHLP", "kHOM",
    /* 200 */ "kIC", "kLFT", "kMSG", "kMOV", "kNXT", "kOPT", "kPRV", "kPRT", "kRDO", "kRPL",
    /* 210 */ "kRIT", "kRES", "kSAV", "kSPD", "kUND", "rfi", "kf11", "kf12",
    // clang-format on
};

template <std::size_t N>
constexpr std::size_t index_of(const std::array<std::string_view, N>& names,
                               std::string_view name) {
  return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// Anchors from term.h: a name left out or doubled in a row above moves them.
static_assert(index_of(kBooleanNames, "bce") == 28);
static_assert(index_of(kNumberNames, "colors") == 13);
static_assert(index_of(kStringNames, "kdch1") == 59);
static_assert(index_of(kStringNames, "rep") == 121);
static_assert(index_of(kStringNames, "kcbt") == 148);
static_assert(index_of(kStringNames, "kend") == 164);
static_assert(index_of(kStringNames, "kf12") == 217);

// The signed little-endian integer of two or four bytes.
int little_endian(std::string_view part) {
  std::uint32_t value = 0;
  for (std::size_t i = part.size(); i-- > 0;)
    value = (value << 8) | static_cast<std::uint8_t>(part[i]);
  if (part.size() == 2) return static_cast<std::int16_t>(value);
  return static_cast<std::int32_t>(value);
}

// Takes the entry's bytes in order and never past their end: a read that
// does not fit returns nothing and leaves the position where it was.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  std::size_t left() const { return bytes_.size() - at_; }

  std::optional<std::string_view> take(std::size_t n) {
    if (n > left()) return std::nullopt;
    const std::string_view part = bytes_.substr(at_, n);
    at_ += n;
    return part;
  }

  std::optional<int> short_int() {
    const auto part = take(kShort);
    if (!part) return std::nullopt;
    return little_endian(*part);
  }

  // Skips the pad byte in front of a section that starts on an even offset;
  // its value does not matter.
  void align() {
    if (at_ % 2 != 0 && left() > 0) ++at_;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Number `i` of a section of `width`-byte numbers; a negative one is absent.
std::optional<int> number_at(std::string_view section, std::size_t i, std::size_t width) {
  const int value = little_endian(section.substr(i * width, width));
  if (value < 0) return std::nullopt;
  return value;
}

// The NUL-terminated string at `offset` of `table`, or nothing when the
// offset is outside it or the NUL is missing.
std::optional<std::string_view> string_at(std::string_view table, int offset) {
  if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return std::nullopt;
  const std::string_view rest = table.substr(static_cast<std::size_t>(offset));
  const std::size_t end = rest.find('\0');
  if (end == std::string_view::npos) return std::nullopt;
  return rest.substr(0, end);
}

// Offset `i` of a section of string offsets.
int offset_at(std::string_view section, std::size_t i) {
  return little_endian(section.substr(i * kShort, kShort));
}

// "a|b|c" up to its NUL (or the section's end when the NUL is missing).
std::vector<std::string> split_names(std::string_view section) {
  section = section.substr(0, section.find('\0'));
  std::vector<std::string> names;
  while (!section.empty()) {
    const std::size_t bar = section.find('|');
    const std::string_view name = section.substr(0, bar);
    if (!name.empty()) names.emplace_back(name);
    if (bar == std::string_view::npos) break;
    section.remove_prefix(bar + 1);
  }
  return names;
}

// The sections of the standard part, or of the user-defined part.
struct Sections {
  std::string_view booleans;
  std::string_view numbers;
  std::string_view strings;  // offsets of the values
  std::string_view names;    // user-defined part only: offsets of the names
  std::string_view table;
};

// Takes the sections whose sizes `counts` gives (booleans, numbers, strings,
// string table bytes); nothing when a count is negative or a section does
// not fit.
std::optional<Sections> take_sections(Reader& in, const std::array<int, 4>& counts,
                                      std::size_t number_width, bool with_names) {
  const auto [booleans, numbers, strings, table] = counts;
  if (booleans < 0 || numbers < 0 || strings < 0 || table < 0) return std::nullopt;
  const auto count = [](int n) { return static_cast<std::size_t>(n); };
  const auto bools = in.take(count(booleans));
  in.align();
  const auto nums = in.take(count(numbers) * number_width);
  const auto strs = in.take(count(strings) * kShort);
  const auto names = in.take(with_names ? count(booleans + numbers + strings) * kShort : 0);
  const auto tab = in.take(count(table));
  if (!bools || !nums || !strs || !names || !tab) return std::nullopt;
  return Sections{*bools, *nums, *strs, *names, *tab};
}

void read_standard(const Sections& s, std::size_t number_width, Terminfo& info) {
  const std::size_t booleans = std::min(s.booleans.size(), kBooleanNames.size());
  for (std::size_t i = 0; i < booleans; ++i) {
    if (static_cast<std::uint8_t>(s.booleans[i]) == kTrue) info.flags.emplace(kBooleanNames[i]);
  }
  const std::size_t numbers = std::min(s.numbers.size() / number_width, kNumberNames.size());
  for (std::size_t i = 0; i < numbers; ++i) {
    if (const auto value = number_at(s.numbers, i, number_width))
      info.numbers.emplace(kNumberNames[i], *value);
  }
  const std::size_t strings = std::min(s.strings.size() / kShort, kStringNames.size());
  for (std::size_t i = 0; i < strings; ++i) {
    if (const auto value = string_at(s.table, offset_at(s.strings, i)))
      info.strings.emplace(kStringNames[i], *value);
  }
}

void read_user_defined(const Sections& s, std::size_t number_width, Terminfo& info) {
  const std::size_t booleans = s.booleans.size();
  const std::size_t numbers = s.numbers.size() / number_width;
  const std::size_t strings = s.strings.size() / kShort;

  // The names start where the last value ends.
  std::size_t values_end = 0;
  for (std::size_t i = 0; i < strings; ++i) {
    const int offset = offset_at(s.strings, i);
    if (const auto value = string_at(s.table, offset))
      values_end = std::max(values_end, static_cast<std::size_t>(offset) + value->size() + 1);
  }
  const std::string_view names = s.table.substr(values_end);
  const auto name_of = [&](std::size_t i) { return string_at(names, offset_at(s.names, i)); };

  for (std::size_t i = 0; i < booleans; ++i) {
    const auto name = name_of(i);
    if (name && static_cast<std::uint8_t>(s.booleans[i]) == kTrue) info.flags.emplace(*name);
  }
  for (std::size_t i = 0; i < numbers; ++i) {
    const auto name = name_of(booleans + i);
    const auto value = number_at(s.numbers, i, number_width);
    if (name && value) info.numbers.emplace(*name, *value);
  }
  for (std::size_t i = 0; i < strings; ++i) {
    const auto name = name_of(booleans + numbers + i);
    const auto value = string_at(s.table, offset_at(s.strings, i));
    if (name && value) info.strings.emplace(*name, *value);
  }
}

}  // namespace

bool Terminfo::flag(std::string_view name) const {
  return flags.find(name) != flags.end();
}

std::optional<int> Terminfo::number(std::string_view name) const {
  const auto found = numbers.find(name);
  if (found == numbers.end()) return std::nullopt;
  return found->second;
}

std::optional<std::string> Terminfo::string(std::string_view name) const {
  const auto found = strings.find(name);
  if (found == strings.end()) return std::nullopt;
  return found->second;
}

std::optional<Terminfo> parse_terminfo(std::string_view bytes) {
  if (bytes.size() > kMaxTerminfoSize) return std::nullopt;
  Reader in(bytes);

  std::array<int, 6> header{};
  for (int& field : header) {
    const auto value = in.short_int();
    if (!value) return std::nullopt;
    field = *value;
  }
  const auto magic = static_cast<std::uint16_t>(header[0]);
  if (magic != kLegacyMagic && magic != kExtendedNumberMagic) return std::nullopt;
  const std::size_t number_width = magic == kExtendedNumberMagic ? 4 : 2;
  if (header[1] < 0) return std::nullopt;

  const auto names = in.take(static_cast<std::size_t>(header[1]));
  if (!names) return std::nullopt;
  const auto standard = take_sections(in, {header[2], header[3], header[4], header[5]},
                                      number_width, /*with_names=*/false);
  if (!standard) return std::nullopt;

  Terminfo info;
  info.names = split_names(*names);
  read_standard(*standard, number_width, info);

  in.align();
  std::array<int, 5> user_header{};
  for (int& field : user_header) {
    const auto value = in.short_int();
    if (!value) return info;  // no user-defined part, or only a scrap of one
    field = *value;
  }
  // user_header[3], the count of items in the string table, follows from
  // the offsets; only the byte size is needed.
  const auto user =
      take_sections(in, {user_header[0], user_header[1], user_header[2], user_header[4]},
                    number_width, /*with_names=*/true);
  if (user) read_user_defined(*user, number_width, info);
  return info;
}

// --- Finding the entry on disk -----------------------------------------------

namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The whole of a regular file of at most kMaxTerminfoSize bytes.
std::optional<std::string> read_entry_file(const std::string& path) {
  platform::FileContents file = platform::read_file(path, kMaxTerminfoSize, true);
  if (file.end != platform::FileContents::End::kRead) return std::nullopt;
  return std::move(file.bytes);
}

void add_once(std::vector<std::string>& dirs, const std::string& dir) {
  if (!dir.empty() && std::find(dirs.begin(), dirs.end(), dir) == dirs.end()) dirs.push_back(dir);
}

}  // namespace

TerminfoEnvironment terminfo_environment() {
  TerminfoEnvironment env;
  env.terminfo = variable("TERMINFO");
  env.home = variable("HOME");
  env.terminfo_dirs = variable("TERMINFO_DIRS");
  return env;
}

std::vector<std::string> terminfo_search_path(const TerminfoEnvironment& env) {
  std::vector<std::string> dirs;
  if (env.terminfo) add_once(dirs, *env.terminfo);
  if (env.home && !env.home->empty()) add_once(dirs, *env.home + "/.terminfo");
  if (env.terminfo_dirs && !env.terminfo_dirs->empty()) {
    std::string_view list = *env.terminfo_dirs;
    while (true) {
      const std::size_t colon = list.find(':');
      const std::string entry(list.substr(0, colon));
      if (entry.empty()) {
        for (const std::string& dir : env.system_dirs) add_once(dirs, dir);
      } else {
        add_once(dirs, entry);
      }
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  for (const std::string& dir : env.system_dirs) add_once(dirs, dir);
  return dirs;
}

bool is_terminfo_name(std::string_view term) {
  return !term.empty() && term != "." && term != ".." &&
         term.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

std::optional<Terminfo> load_terminfo(std::string_view term, const TerminfoEnvironment& env) {
  if (!is_terminfo_name(term)) return std::nullopt;
  constexpr char kHex[] = "0123456789abcdef";
  const auto first = static_cast<std::uint8_t>(term.front());
  const std::string letter(1, term.front());
  const std::string hex = {kHex[first >> 4], kHex[first & 0x0f]};
  for (const std::string& dir : terminfo_search_path(env)) {
    for (const std::string& sub : {letter, hex}) {
      const auto bytes = read_entry_file(dir + "/" + sub + "/" + std::string(term));
      if (!bytes) continue;
      if (auto info = parse_terminfo(*bytes)) return info;
    }
  }
  return std::nullopt;
}

}  // namespace vantrel::console
