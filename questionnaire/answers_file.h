// The answers file (.ASW) the player writes: each line appended the moment
// it is made, so that a run cut off loses nothing; the file is opened for
// appending and never emptied. A script from outside picks the names and
// the bytes, so only a plain disk file is written (no symbolic link
// followed, no FIFO or device, never a hidden file or a script), and no
// control byte reaches it but each record's CR LF.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"

namespace vantrel::questionnaire {

// The answers file for a script: its base name with ".ASW", in its folder.
std::string default_answers_path(std::string_view script_path);

// Whether name is a plain file name: not empty, no folder part (no "/" or
// "\"), no drive (":"), not "." or "..", no control bytes. DefineOutput and
// DisplayFile take only such names, so that a downloaded script reaches no
// file outside the folders the player was given.
bool is_plain_file_name(std::string_view name);

// The folder part of path ("." when there is none), without a trailing "/".
std::string folder_of(std::string_view path);

// Whether an answers file may have that name: not a hidden (dot) file and
// not a script (.Q-A), in any case.
bool is_allowed_answers_name(std::string_view path);

// A record as it is written: a tab becomes a blank, every other control
// byte (below 32, and 127) is left out, so that printing the file runs
// nothing that a script or a caller put there.
std::string record_text(std::string_view text);

// Why an answers file was not opened.
struct OpenFailure {
  enum class Why { kNone, kName, kLink, kNotPlainFile, kHost };
  Why why = Why::kNone;
  int error = 0;  // kHost: the errno
  explicit operator bool() const { return why != Why::kNone; }
};
// The reason in words, for a note or a message.
std::string open_failure_text(const OpenFailure& failure);

class AnswersFile {
 public:
  AnswersFile() = default;
  AnswersFile(const AnswersFile&) = delete;
  AnswersFile& operator=(const AnswersFile&) = delete;
  ~AnswersFile();

  // Opens path for appending (created when missing).
  OpenFailure open(const std::string& path);
  // The file the next lines go to.
  const std::string& path() const { return files_[current_].path; }

  // DefineOutput: later lines go to name, in the folder of the first file,
  // when name is plain (is_plain_file_name). The refusal, or why the open
  // failed, for the caller's note.
  enum class Switch { kDone, kRefused, kCannotOpen };
  Switch define_output(std::string_view name, OpenFailure& failure);

  // Appends record_text(text) and CR LF at once; 0, or the errno of the
  // write. A record that cannot be written whole is cut off again, so that
  // the file always ends on a record's end.
  int append_line(std::string_view text);

  // The first record that could not be written, if any.
  struct Lost {
    std::string path;
    int error = 0;
  };
  const std::optional<Lost>& first_lost() const { return lost_; }

  struct Written {
    std::string path;
    std::size_t lines = 0;
  };
  // Every file used in this run, in order, with the lines added to it.
  std::vector<Written> written() const;

 private:
  struct File {
    std::string path;
    platform::Handle fd = platform::kNoHandle;
    std::size_t lines = 0;
  };
  std::vector<File> files_;
  std::size_t current_ = 0;
  std::optional<Lost> lost_;
};

}  // namespace vantrel::questionnaire
