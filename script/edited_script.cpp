#include "script/edited_script.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace vantrel::script {
namespace {

namespace fs = std::filesystem;

// A name that keeps being given to other files while it is locked is
// changed by someone who takes no lock: after a few tries it counts as busy.
constexpr int kLockTries = 5;
constexpr std::string_view kWorkSuffix = ".vantrel-edit";

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The errno of a std::filesystem failure, the same on every host.
int errno_of(const std::error_code& error) {
  const int value = error.default_error_condition().value();
  return value != 0 ? value : EIO;
}

// The new file beside `name` in `folder`.
std::string work_path(const std::string& folder, const std::string& name) {
  return (fs::path(folder) / ("." + name + std::string(kWorkSuffix))).string();
}

// Makes the new file, removing one a killed run left behind: while the
// script is locked, nobody else writes it.
platform::OpenedFile make_work_file(const std::string& work) {
  platform::OpenedFile made = platform::create_new_file(work);
  if (made.handle == platform::kNoHandle && made.error == EEXIST &&
      platform::remove_file(work) == 0)
    made = platform::create_new_file(work);
  return made;
}

int write_whole(platform::Handle file, std::string_view bytes) {
  while (!bytes.empty()) {
    const platform::Written written = platform::write_some(file, bytes);
    if (written.error != 0) return written.error;
    if (written.taken == 0) return ENOSPC;
    bytes.remove_prefix(written.taken);
  }
  return 0;
}

}  // namespace

std::string backup_name(std::string_view file_name) {
  const std::size_t dot = file_name.rfind('.');
  const bool has_extension = dot != std::string_view::npos && dot > 0;
  if (!has_extension) return std::string(file_name) + ".BAK";
  const std::string_view extension = file_name.substr(dot + 1);
  const bool is_backup = extension.size() == 3 && upper(extension[0]) == 'B' &&
                         upper(extension[1]) == 'A' && upper(extension[2]) == 'K';
  if (is_backup) return std::string(file_name) + ".BAK";
  return std::string(file_name.substr(0, dot)) + ".BAK";
}

EditedScript::~EditedScript() {
  close();
}

void EditedScript::close() {
  if (file_ != platform::kNoHandle) platform::close_file(file_);
  file_ = platform::kNoHandle;
}

std::optional<EditRefusal> EditedScript::open(const std::string& path, std::size_t limit) {
  using Kind = EditRefusal::Kind;
  close();
  for (int attempt = 0;; ++attempt) {
    std::error_code error;
    const fs::path target = fs::canonical(fs::path(path), error);
    if (error) return EditRefusal{Kind::kCannotOpen, errno_of(error)};
    target_ = target.string();
    const platform::OpenedFile opened = platform::open_for_reading(target_);
    if (opened.handle == platform::kNoHandle) return EditRefusal{Kind::kCannotOpen, opened.error};
    file_ = opened.handle;
    if (!opened.regular) {
      close();
      return EditRefusal{Kind::kNotPlain, 0};
    }
    if (const int locked = platform::lock_for_writing(file_); locked != 0) {
      close();
      return EditRefusal{locked == EWOULDBLOCK ? Kind::kLocked : Kind::kCannotOpen, locked};
    }
    // The lock holds the file; the name must still be that file's.
    if (platform::names_open_file(target_, file_)) {
      if (opened.read_only) {
        close();
        return EditRefusal{Kind::kReadOnly, EACCES};
      }
      break;
    }
    close();
    if (attempt + 1 == kLockTries) return EditRefusal{Kind::kLocked, EWOULDBLOCK};
  }
  const fs::path target(target_);
  folder_ = target.parent_path().string();
  const std::string name = target.filename().string();
  work_ = work_path(folder_, name);
  backup_ = (fs::path(folder_) / backup_name(name)).string();
  backup_work_ = work_path(folder_, fs::path(backup_).filename().string());
  platform::FileContents read = platform::read_open_file(file_, limit);
  if (read.end != platform::FileContents::End::kRead) {
    close();
    if (read.end == platform::FileContents::End::kTooLarge) return EditRefusal{Kind::kTooLarge, 0};
    return EditRefusal{Kind::kCannotOpen, read.error};
  }
  original_ = std::move(read.bytes);
  backed_up_ = false;
  // Whether a change can be written at all is known now, not after a form.
  const platform::OpenedFile probe = make_work_file(work_);
  if (probe.handle == platform::kNoHandle) {
    close();
    return EditRefusal{Kind::kNoFolderRoom, probe.error};
  }
  platform::close_file(probe.handle);
  platform::remove_file(work_);
  return std::nullopt;
}

int EditedScript::write_over(const std::string& work, const std::string& name,
                             std::string_view bytes, platform::Handle* kept) {
  const platform::OpenedFile made = make_work_file(work);
  if (made.handle == platform::kNoHandle) return made.error;
  int error = kept ? platform::lock_for_writing(made.handle) : 0;
  if (error == 0) error = write_whole(made.handle, bytes);
  if (error == 0) error = platform::sync_to_device(made.handle);
  if (error == 0) error = platform::copy_permissions(file_, made.handle);
  if (error == 0) error = platform::replace_name(work, name);
  if (error != 0) {
    platform::close_file(made.handle);
    platform::remove_file(work);
    return error;
  }
  // The name is the new file's now: the change is made. A folder that cannot
  // be flushed on its own gets its entries to the device with later writes.
  platform::sync_folder(folder_);
  if (kept) {
    *kept = made.handle;
  } else {
    platform::close_file(made.handle);
  }
  return 0;
}

std::optional<ReplaceFailure> EditedScript::replace(std::string_view bytes) {
  if (file_ == platform::kNoHandle) return ReplaceFailure{false, EBADF};
  if (!backed_up_) {
    if (const int error = write_over(backup_work_, backup_, original_, nullptr); error != 0)
      return ReplaceFailure{true, error};
    backed_up_ = true;
  }
  platform::Handle replaced = platform::kNoHandle;
  if (const int error = write_over(work_, target_, bytes, &replaced); error != 0)
    return ReplaceFailure{false, error};
  // The old file is nobody's now; its lock goes with it.
  platform::close_file(file_);
  file_ = replaced;
  return std::nullopt;
}

}  // namespace vantrel::script
