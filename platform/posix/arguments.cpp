#include "platform/arguments.h"

namespace vantrel::platform {

// The bytes as the shell passed them: file names are bytes on this host.
std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace vantrel::platform
