// A fresh directory under /tmp for one benchmark, removed with its contents.
#pragma once

#include <string>

namespace vantrel::bench {

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
bool write_file(const std::string& path, const std::string& bytes);

}  // namespace vantrel::bench
