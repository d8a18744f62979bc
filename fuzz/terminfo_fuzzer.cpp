// Fuzzes the terminfo parser: the input is the bytes of a compiled entry.
// Whatever they are, the parser reads nothing outside them (the sanitizers
// watch), invents nothing (the terminal's names and every string it reports
// are in the bytes), and a cut entry gives nothing or a part of the whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/terminfo.h"

namespace {

using vantrel::console::parse_terminfo;
using vantrel::console::Terminfo;

// Capabilities to look up: standard ones and common user-defined ones.
constexpr std::string_view kFlags[] = {"bce", "am", "xenl", "AX", "XT", "RGB", "Tc"};
constexpr std::string_view kNumbers[] = {"colors", "cols", "lines", "U8", "RGB"};
constexpr std::string_view kStrings[] = {"rep",   "kich1", "kdch1", "khome",  "kend",  "kpp",
                                         "knp",   "kcuu1", "kcud1", "kcub1",  "kcuf1", "kf1",
                                         "kf10",  "kf11",  "kf12",  "kcbt",   "kDC5",  "kLFT5",
                                         "kRIT5", "Ss",    "Se",    "setrgbf"};

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "terminfo parser property broken: %s\n", what);
  std::abort();
}

void check(bool ok, const char* what) {
  if (!ok) fail(what);
}

// The terminal's names and every string come from the bytes, the strings
// with the NUL that ended them; numbers are never negative. (Capability
// names are not checked: the standard ones come from the parser's table.)
void check_from_bytes(const Terminfo& info, std::string_view bytes) {
  for (const std::string& name : info.names)
    check(!name.empty() && bytes.find(name) != std::string_view::npos,
          "a terminal name not in the bytes");
  for (const auto& [name, value] : info.numbers) check(value >= 0, "a negative number reported");
  for (const auto& [name, value] : info.strings)
    check(bytes.find(value + '\0') != std::string_view::npos,
          "a string value not in the bytes with its NUL");
}

// The lookups agree with what was read.
void check_lookups(const Terminfo& info) {
  for (std::string_view name : kFlags)
    check(info.flag(name) == (info.flags.count(name) == 1), "flag() disagrees with flags");
  for (std::string_view name : kNumbers) {
    const auto found = info.numbers.find(name);
    check(info.number(name) ==
              (found == info.numbers.end() ? std::nullopt : std::optional<int>(found->second)),
          "number() disagrees with numbers");
  }
  for (std::string_view name : kStrings) {
    const auto found = info.strings.find(name);
    check(info.string(name) == (found == info.strings.end()
                                    ? std::nullopt
                                    : std::optional<std::string>(found->second)),
          "string() disagrees with strings");
  }
}

// `part`, from a prefix of the bytes, reports nothing that `whole` does not.
void check_part_of(const Terminfo& part, const Terminfo& whole) {
  check(part.names == whole.names, "a cut entry has other names");
  for (const std::string& name : part.flags) check(whole.flag(name), "a cut entry has a new flag");
  for (const auto& [name, value] : part.numbers)
    check(whole.number(name) == value, "a cut entry has another number");
  for (const auto& [name, value] : part.strings)
    check(whole.string(name) == value, "a cut entry has another string");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto whole = parse_terminfo(bytes);
  if (!whole) return 0;
  check(size <= vantrel::console::kMaxTerminfoSize, "an entry past the largest size parsed");
  check_from_bytes(*whole, bytes);
  check_lookups(*whole);
  for (const std::size_t cut : {size / 2, size - 1}) {
    if (const auto part = parse_terminfo(bytes.substr(0, cut))) check_part_of(*part, *whole);
  }
  return 0;
}
