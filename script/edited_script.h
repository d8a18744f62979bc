// The script `vantrel edit` changes: opened and locked as the builder locks
// its script, read whole, and replaced whole at every change, so that a kill
// or a power cut at any moment leaves the old script or the new one on disk.
//
// - Opening follows symbolic links to the file itself (the target): the
//   link stays a link, and the target is what gets replaced. The target is
//   locked with the builder's lock, so a builder naming it, or another edit,
//   is refused while this one runs, and this one is refused while either
//   holds it.
// - A change writes the whole script to a new file in the target's folder
//   (".NAME.vantrel-edit", which nothing else uses), locks it, flushes it to
//   the device, gives it the script's permissions (mode, and owner and group
//   where that may be set), renames it over the target and flushes the
//   folder. The new file is locked before it takes the name, so the lock
//   holds from one change to the next; a builder that opened the old file a
//   moment before finds, once it has its lock, that the name is no longer
//   that file's, and opens the name again (ScriptFile does).
// - Before the first change of a run the script as it was opened is kept
//   as NAME.BAK beside the target, written the same way and replacing an
//   older one: SURVEY.Q-A -> SURVEY.BAK, NOTES -> NOTES.BAK, and a script
//   that is itself X.BAK -> X.BAK.BAK. Later changes leave it alone.
// - A new file left behind by a kill is removed by the next opening or the
//   next change: while the script is locked, no other edit writes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/handle.h"

namespace vantrel::script {

struct EditRefusal {
  enum class Kind : std::uint8_t {
    kCannotOpen,    // error says why (a missing file is ENOENT)
    kNotPlain,      // a folder, a FIFO, a device: no script to replace
    kTooLarge,      // more than the limit
    kLocked,        // a builder or another edit has it
    kReadOnly,      // nobody may write it
    kNoFolderRoom,  // no new file can be made beside it; error says why
  };
  Kind kind = Kind::kCannotOpen;
  int error = 0;
};

struct ReplaceFailure {
  bool in_backup = false;  // the backup could not be written; the script is untouched
  int error = 0;
};

class EditedScript {
 public:
  EditedScript() = default;
  EditedScript(const EditedScript&) = delete;
  EditedScript& operator=(const EditedScript&) = delete;
  ~EditedScript();

  // Opens and locks the script at path and reads it, up to limit bytes.
  std::optional<EditRefusal> open(const std::string& path, std::size_t limit);

  // The script's bytes as they were opened.
  const std::string& original() const { return original_; }
  // The file that is replaced (links followed), and the backup's name.
  const std::string& target() const { return target_; }
  const std::string& backup_path() const { return backup_; }
  bool backed_up() const { return backed_up_; }

  // The script becomes bytes, on the device: nothing, or what failed, with
  // the script on disk as it was before.
  std::optional<ReplaceFailure> replace(std::string_view bytes);

  // The lock given back.
  void close();

 private:
  // Writes bytes under `name` by way of `work`; the written file's handle
  // (still open) in `kept` when it is to stay locked, else it is closed.
  int write_over(const std::string& work, const std::string& name, std::string_view bytes,
                 platform::Handle* kept);

  platform::Handle file_ = platform::kNoHandle;
  std::string target_;
  std::string folder_;
  std::string work_;  // the new script before it takes the name
  std::string backup_;
  std::string backup_work_;  // the backup before it takes its name
  std::string original_;
  bool backed_up_ = false;
};

// The backup's file name for a script's file name (no folder).
std::string backup_name(std::string_view file_name);

}  // namespace vantrel::script
