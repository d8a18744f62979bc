#include "platform/arguments.h"

// clang-format off
#include "platform/windows/win32.h"
#include <shellapi.h>  // after <windows.h>, which it needs
// clang-format on

namespace vantrel::platform {

// The C runtime hands main its arguments in the ANSI code page, which has no
// form for most file names: they are taken from the wide command line.
std::vector<std::string> program_arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(to_utf8(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace vantrel::platform
