// The terminal's own description, read from its compiled terminfo entry
// (term(5)) without a curses library: which capabilities it has (bce, rep,
// the number of colours) and which bytes its keys send. Two parts kept apart:
// a pure parser from bytes to a Terminfo value, and a loader that finds the
// entry for a TERM name on disk and hands its bytes to the parser.
//
// Choices made here:
// - Both compiled formats are read: the legacy one (magic 0432, 16-bit
//   numbers) and the extended-number one (magic 01036, 32-bit numbers), with
//   the user-defined capabilities that may follow the string table (kDC5,
//   Ss, RGB...).
// - Standard capabilities get their names from a table of term.h's order
//   written out only as far as the ones the program uses (bce, colors, rep,
//   the editing, cursor and function keys); capabilities past its end are
//   skipped.
// - Damaged entries never make the parser read outside the bytes. A header,
//   name, boolean, number or string section that does not fit gives no
//   entry; a user-defined section that does not fit is left out, the
//   standard part kept. A string whose offset is outside its table or whose
//   NUL is missing is absent, and so is a negative number (-1 absent, -2
//   cancelled, anything else illegal). Only the boolean byte 1 is true.
//   The user-defined names are found after the last of the user-defined
//   values, so a damaged last value takes the names with it.
// - A name read twice (only a damaged file has that) keeps its first value;
//   the standard part is read first, so a user-defined capability cannot
//   replace a standard one.
// - The loader refuses a TERM name that could leave the database directory
//   (empty, ".", "..", or containing '/' or NUL), reads regular files only
//   (never a FIFO or a device that could block it), and refuses an entry
//   larger than the largest a compiled entry can be.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::console {

// One terminal's capabilities, by their terminfo names ("bce", "kdch1").
struct Terminfo {
  std::vector<std::string> names;            // "xterm-256color", ..., the description last
  std::set<std::string, std::less<>> flags;  // the booleans that are true
  std::map<std::string, int, std::less<>> numbers;
  std::map<std::string, std::string, std::less<>> strings;

  // Whether the boolean `name` is set; false when the entry lacks it.
  bool flag(std::string_view name) const;
  // The number `name`, or nothing when the entry lacks it.
  std::optional<int> number(std::string_view name) const;
  // The string `name` as the terminal sends or takes it ("\x1b[3~"), or
  // nothing when the entry lacks it.
  std::optional<std::string> string(std::string_view name) const;
};

// The largest compiled entry: string offsets are 16-bit, so nothing past
// this can be reached.
inline constexpr std::size_t kMaxTerminfoSize = 32768;

// Reads a compiled entry; nothing when the bytes are not one (see the
// choices above for damaged entries).
std::optional<Terminfo> parse_terminfo(std::string_view bytes);

// --- Finding the entry on disk -----------------------------------------------

// The environment the loader follows, passed in rather than read, so that a
// test can point it at a tree of its own. An unset variable is nullopt.
struct TerminfoEnvironment {
  std::optional<std::string> terminfo;       // $TERMINFO: searched first
  std::optional<std::string> home;           // $HOME: then $HOME/.terminfo
  std::optional<std::string> terminfo_dirs;  // $TERMINFO_DIRS: ':'-separated
  // The system's databases, searched last; an empty entry of
  // $TERMINFO_DIRS also stands for them.
  std::vector<std::string> system_dirs = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};
};

// The process's own environment.
TerminfoEnvironment terminfo_environment();

// The directories searched, in order, each once: $TERMINFO, $HOME/.terminfo,
// the entries of $TERMINFO_DIRS (an empty one standing for the system
// directories), then the system directories. Unset or empty variables add
// nothing.
std::vector<std::string> terminfo_search_path(const TerminfoEnvironment& env);

// Whether `term` can name an entry: not empty, not "." or "..", and without
// '/' or NUL, so that it always names a file inside a database directory.
bool is_terminfo_name(std::string_view term);

// Finds the entry for `term` along the search path, in each directory under
// both layouts (the first letter, "x/xterm", and its hex code, "78/xterm"),
// and parses it. A file that cannot be read or parsed is passed over for the
// next one. Nothing when `term` is refused or no entry is found.
std::optional<Terminfo> load_terminfo(std::string_view term, const TerminfoEnvironment& env);

}  // namespace vantrel::console
