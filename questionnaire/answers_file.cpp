/*
 * Holds the answers files of a run open until the object goes, with current_ marking the one that
 * takes the next line. A successful open adds a file and makes it current; define_output works out
 * a path beside the first file and returns to a file already open before it opens another.
 * append_line filters a record, writes it and takes back a partial one. One open must have
 * succeeded before path() may be called, while define_output and append_line refuse without it.
 */
#include "questionnaire/answers_file.h"

#include <cerrno>

#include "console/letter_case.h"
#include "console/reason_words.h"
#include "platform/files.h"
#include "questionnaire/dos_names.h"

namespace vantrel::questionnaire {

std::string folder_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // For "/A.Q-A" the cut below would leave empty text instead of the root.
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string default_answers_path(std::string_view script_path) {
  const std::size_t slash = script_path.rfind('/');
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = script_path.rfind('.');
  // Only a dot inside the file name starts an extension: "a.b/TEST" becomes "a.b/TEST.ASW", and
  // the leading dot of "a/.x" stays, giving "a/.x.ASW".
  const std::size_t end =
      dot != std::string_view::npos && dot > name_start ? dot : script_path.size();
  return std::string(script_path.substr(0, end)) + ".ASW";
}

bool is_allowed_answers_name(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty() || name.front() == '.') return false;
  constexpr std::string_view kScript = ".Q-A";
  return name.size() < kScript.size() ||
         !console::same_without_case(name.substr(name.size() - kScript.size()), kScript);
}

std::string record_text(std::string_view text) {
  std::string record;
  record.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\t')
      record += ' ';
    else if (byte >= 32 && byte != 127)
      record += c;
  }
  return record;
}

std::string open_failure_text(const OpenFailure& failure) {
  switch (failure.why) {
    case OpenFailure::Why::kNone:
      return {};
    case OpenFailure::Why::kName:
      return "answers are never written to a hidden file or a script";
    case OpenFailure::Why::kLink:
      return "it is a symbolic link; answers are written only to a plain file";
    case OpenFailure::Why::kNotPlainFile:
      return "it is not a plain file; answers are written only to a plain file";
    case OpenFailure::Why::kHost:
      break;
  }
  return console::reason_words(failure.error);
}

bool is_plain_file_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || byte < 32 || byte == 127) return false;
  }
  return true;
}

AnswersFile::~AnswersFile() {
  for (const File& f : files_)
    if (f.fd != platform::kNoHandle) platform::close_file(f.fd);
}

OpenFailure AnswersFile::open(const std::string& path) {
  using Why = OpenFailure::Why;
  if (!is_allowed_answers_name(path)) return {Why::kName};
  const platform::OpenedFile opened = platform::open_for_appending(path);
  if (opened.handle == platform::kNoHandle) {
    // No handle and no errno counts as the platform layer's own refusal of what it found.
    if (opened.error == 0) return {Why::kNotPlainFile};
    if (opened.error == ELOOP) return {Why::kLink};
    // A FIFO without a reader, a device without its unit.
    if (opened.error == ENXIO) return {Why::kNotPlainFile};
    return {Why::kHost, opened.error};
  }
  // Reached only on success, so after a failed open later lines still go to the file that was
  // current.
  files_.push_back(File{path, opened.handle, 0});
  current_ = files_.size() - 1;
  return {};
}

AnswersFile::Switch AnswersFile::define_output(std::string_view name, OpenFailure& failure) {
  failure = {};
  // failure stays empty here, so a caller must look at the Switch value to see a refusal.
  if (files_.empty() || !is_plain_file_name(name)) return Switch::kRefused;
  // The name beside the first file, in its folder as that path names it.
  const std::string& first = files_.front().path;
  const std::size_t slash = first.rfind('/');
  // Stays empty for a first file without a folder, so that "A.ASW" is compared as "A.ASW" and not
  // "./A.ASW" in the search below.
  const std::string folder =
      slash == std::string::npos ? std::string() : first.substr(0, slash + 1);
  // As on the BBS's host: an existing file whatever its case, else the name
  // in upper case.
  const std::string path = folder + dos_file_name(folder.empty() ? "." : folder, name);
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].path != path) continue;
    current_ = i;
    return Switch::kDone;
  }
  failure = open(path);
  return failure ? Switch::kCannotOpen : Switch::kDone;
}

int AnswersFile::append_line(std::string_view text) {
  if (files_.empty()) return EBADF;
  File& f = files_[current_];
  std::string line = record_text(text);
  line += "\r\n";
  // Where this record starts, to cut back to when it cannot be written whole.
  std::uint64_t start = 0;
  // When the size cannot be had, start may still be 0, and cutting back to it would empty the
  // file; the cut below is then left out.
  const int unknown_start = platform::file_size(f.fd, start);
  std::string_view rest(line);
  while (!rest.empty()) {
    const platform::Written n = platform::write_some(f.fd, rest);
    if (n.taken == 0) {
      // A write that takes nothing and gives no error becomes EIO, since 0 would tell the caller
      // that the record was written.
      const int error = n.error != 0 ? n.error : EIO;
      if (unknown_start == 0) platform::cut_back_to(f.fd, start);
      if (!lost_) lost_ = Lost{f.path, error};
      return error;
    }
    rest.remove_prefix(n.taken);
  }
  ++f.lines;
  return 0;
}

std::vector<AnswersFile::Written> AnswersFile::written() const {
  std::vector<Written> all;
  for (const File& f : files_) all.push_back(Written{f.path, f.lines});
  return all;
}

}  // namespace vantrel::questionnaire
