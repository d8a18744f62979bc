#include "app/arguments.h"

#include <string_view>

namespace vantrel::app {

Invocation parse_arguments(const std::vector<std::string>& args) {
  if (args.empty()) return Invocation::kRun;
  if (args.size() == 1 && args[0] == "--help") return Invocation::kHelp;
  if (args.size() == 1 && args[0] == "--version") return Invocation::kVersion;
  return Invocation::kUsageError;
}

std::string usage_text() {
  return "Usage: vantrel\n"
         "Builds a questionnaire script (NAME.Q-A) for the RemoteAccess BBS, one\n"
         "confirmed line at a time, on an 80x25 colour terminal or through\n"
         "redirected standard input and output.\n"
         "\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "See vantrel(1) for the screens, the keys and the script file.\n";
}

std::string version_text() {
  return "vantrel " VANTREL_VERSION "\n";
}

std::string usage_error_text(const std::string& argument) {
  return "vantrel: unknown argument '" + argument + "' (usage: vantrel [--help | --version])\n";
}

bool terminal_lacks_screen(const char* term) {
  if (term == nullptr) return true;
  const std::string_view name(term);
  return name.empty() || name == "dumb" || name == "unknown";
}

}  // namespace vantrel::app
