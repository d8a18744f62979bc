// The answers file (.ASW) the player writes: each line appended the moment
// it is made, so that a run cut off loses nothing; the file is opened for
// appending and never emptied.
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

class AnswersFile {
 public:
  AnswersFile() = default;
  AnswersFile(const AnswersFile&) = delete;
  AnswersFile& operator=(const AnswersFile&) = delete;
  ~AnswersFile();

  // Opens path for appending (created when missing); 0, or the errno.
  int open(const std::string& path);
  // The file the next lines go to.
  const std::string& path() const { return files_[current_].path; }

  // DefineOutput: later lines go to name, in the folder of the first file,
  // when name is plain (is_plain_file_name). The refusal or the errno of the
  // open, for the caller's note.
  enum class Switch { kDone, kRefused, kCannotOpen };
  Switch define_output(std::string_view name, int& error);

  // Appends text and CR LF at once; 0, or the errno of the write.
  int append_line(std::string_view text);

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
};

}  // namespace vantrel::questionnaire
