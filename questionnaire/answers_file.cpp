#include "questionnaire/answers_file.h"

#include <cerrno>

#include "platform/files.h"

namespace vantrel::questionnaire {

std::string folder_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string default_answers_path(std::string_view script_path) {
  const std::size_t slash = script_path.rfind('/');
  const std::size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = script_path.rfind('.');
  const std::size_t end =
      dot != std::string_view::npos && dot > name_start ? dot : script_path.size();
  return std::string(script_path.substr(0, end)) + ".ASW";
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

int AnswersFile::open(const std::string& path) {
  const platform::OpenedFile opened = platform::open_for_appending(path);
  if (opened.handle == platform::kNoHandle) return opened.error;
  files_.push_back(File{path, opened.handle, 0});
  current_ = files_.size() - 1;
  return 0;
}

AnswersFile::Switch AnswersFile::define_output(std::string_view name, int& error) {
  error = 0;
  if (files_.empty() || !is_plain_file_name(name)) return Switch::kRefused;
  // The name beside the first file, in its folder as that path names it.
  const std::string& first = files_.front().path;
  const std::size_t slash = first.rfind('/');
  const std::string path =
      (slash == std::string::npos ? std::string() : first.substr(0, slash + 1)) + std::string(name);
  for (std::size_t i = 0; i < files_.size(); ++i) {
    if (files_[i].path != path) continue;
    current_ = i;
    return Switch::kDone;
  }
  error = open(path);
  return error == 0 ? Switch::kDone : Switch::kCannotOpen;
}

int AnswersFile::append_line(std::string_view text) {
  if (files_.empty()) return EBADF;
  File& f = files_[current_];
  std::string line(text);
  line += "\r\n";
  std::string_view rest(line);
  while (!rest.empty()) {
    const platform::Written n = platform::write_some(f.fd, rest);
    if (n.taken == 0) return n.error != 0 ? n.error : EIO;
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
