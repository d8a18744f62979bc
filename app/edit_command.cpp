/*
 * Runs the edit command from its arguments to its exit status. The name given is matched to a
 * file, the script is opened, and only then is the console set up and the editor run under the
 * crash guard. Whatever is refused before that point gives kEditUnopened and leaves the screen
 * untouched. Afterwards the end is shown, the guard lifted and the script closed, in that order.
 */
#include "app/edit_command.h"

#include <cstdio>
#include <new>

#include "app/arguments.h"
#include "app/crash_guard.h"
#include "app/file_bytes.h"
#include "app/run.h"
#include "builder/editor.h"
#include "console/host_console.h"
#include "console/reason_words.h"
#include "platform/files.h"
#include "script/edited_script.h"
#include "script/script_file.h"

namespace vantrel::app {
namespace {

using console::EndReason;
using console::ProgramEnd;

// Changes only a to z, whatever the locale; other bytes, such as those of UTF-8 letters, stay as
// they are.
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// The first of the names that is there (a link too, even one to nothing),
// or the name as given, whose open then says what is wrong.
std::string find_script(const std::string& given) {
  for (const std::string& name : script_names_to_try(given)) {
    platform::NameStatus status;
    if (platform::name_status(name, status) == 0) return name;
  }
  return given;
}

std::string refusal_text(const script::EditRefusal& refusal) {
  using Kind = script::EditRefusal::Kind;
  // Has no default case, so a compiler can warn when a new kind is left out; the return after the
  // switch covers a value outside the enum.
  switch (refusal.kind) {
    case Kind::kCannotOpen:
      return "cannot be opened: " + console::reason_words(refusal.error);
    case Kind::kNotPlain:
      return "cannot be opened: not a plain file";
    case Kind::kTooLarge:
      return "cannot be opened: larger than 16 MiB, too large for a script";
    case Kind::kLocked:
      return "cannot be opened: it is open in a builder or another edit";
    case Kind::kReadOnly:
      return "cannot be changed: it is read-only";
    case Kind::kNoFolderRoom:
      return "cannot be changed: no new file can be made beside it: " +
             console::reason_words(refusal.error);
  }
  return "cannot be opened";
}

}  // namespace

// For "dir/survey" the last part starts at 4, and the names are "dir/survey", "dir/survey.Q-A" and
// "dir/SURVEY.Q-A". The name as given always comes first.
std::vector<std::string> script_names_to_try(std::string_view given) {
  std::vector<std::string> names{std::string(given)};
  // Walks back to just after the last separator; without one it ends at 0 and the whole name is
  // the file part.
  std::size_t start = given.size();
  while (start > 0 && !is_separator(given[start - 1])) --start;
  const std::string_view file = given.substr(start);
  // A leading dot makes a hidden name, not an extension.
  const bool has_extension = file.size() > 1 && file.find('.', 1) != std::string_view::npos;
  // A name ending in a separator has no file part to extend. The search for a dot starts at 1, so
  // ".survey" has no extension, while "survey." does.
  if (file.empty() || has_extension) return names;
  names.push_back(std::string(given) + ".Q-A");
  // The folder part keeps its case; only the file name is put in upper case.
  std::string upper_name(given.substr(0, start));
  for (char c : file) upper_name += upper(c);
  upper_name += ".Q-A";
  if (upper_name != names.back()) names.push_back(std::move(upper_name));
  return names;
}

int run_edit(const std::vector<std::string>& args) {
  const EditArguments parsed = parse_edit_arguments(args);
  if (parsed.help) {
    std::fputs(edit_usage_text().c_str(), stdout);
    return kEditLeft;
  }
  if (!parsed.usage_error.empty()) {
    std::fputs(parsed.usage_error.c_str(), stderr);
    return kEditUnopened;
  }
  const std::string path = find_script(parsed.script);
  script::EditedScript file;
  std::optional<script::EditRefusal> refusal;
  // Only the opening is covered here: running out of memory while reading the script gets a
  // message that names the file.
  try {
    refusal = file.open(path, kMaxScriptBytes);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "vantrel edit: %s: not enough memory to read it\n", path.c_str());
    return kEditUnopened;
  }
  if (refusal) {
    std::fprintf(stderr, "vantrel edit: %s: %s\n", path.c_str(), refusal_text(*refusal).c_str());
    return kEditUnopened;
  }
  // Asked only after the script has opened, so a wrong file name is reported first even on a
  // terminal that could not draw the screen.
  if (refuse_terminal_without_screen()) return kEditUnopened;

  console::HostConsole c;
  // Stands in only because the guard takes a script; it is never opened here.
  script::ScriptFile no_script;  // every change is written whole at once
  guard_against_crashes(c, no_script);
  bool change_lost = false;
  const ProgramEnd end = run_guarded(c, [&] {
    builder::Editor editor(c, file, path);
    // The screen needs both streams on a console; with either one redirected the dialogue runs
    // instead.
    if (c.stdin_is_console() && c.stdout_is_console()) {
      builder::run_edit_screen(editor);
    } else {
      builder::run_edit_dialogue(editor);
    }
    change_lost = editor.write_failed();
  });
  show_end(c, end, std::nullopt, false);
  // Lifted only after show_end, so the terminal is guarded to the last message, and before c is
  // destroyed, as the guard holds its address.
  unguard();
  file.close();
  // The reason is looked at first, so a run that was cut off gives 1 even when change_lost is set.
  if (end.reason != EndReason::kQuit && end.reason != EndReason::kEndOfInput) return kEditCutOff;
  return change_lost ? kEditChangeLost : kEditLeft;
}

}  // namespace vantrel::app
