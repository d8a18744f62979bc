// The program's arguments as UTF-8, whatever character set the host hands
// them over in.
#pragma once

#include <string>
#include <vector>

namespace vantrel::platform {

// The arguments after the program's name.
std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace vantrel::platform
