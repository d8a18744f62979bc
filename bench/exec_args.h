// An argument vector and a small fixed environment for execve and
// posix_spawn, built from strings that it keeps alive.
#pragma once

#include <string>
#include <vector>

namespace vantrel::bench {

class ExecArgs {
 public:
  explicit ExecArgs(std::vector<std::string> args) : args_(std::move(args)) {
    for (std::string& a : args_) argv_.push_back(a.data());
    argv_.push_back(nullptr);
    for (std::string& e : env_) envp_.push_back(e.data());
    envp_.push_back(nullptr);
  }
  ExecArgs(const ExecArgs&) = delete;
  ExecArgs& operator=(const ExecArgs&) = delete;

  char* const* argv() { return argv_.data(); }
  char* const* envp() { return envp_.data(); }

 private:
  std::vector<std::string> args_;
  std::string env_[2] = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  std::vector<char*> argv_;
  std::vector<char*> envp_;
};

}  // namespace vantrel::bench
