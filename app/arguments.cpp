#include "app/arguments.h"

#include <string_view>

namespace vantrel::app {

Invocation parse_arguments(const std::vector<std::string>& args) {
  if (args.empty()) return Invocation::kRun;
  if (args.size() == 1 && args[0] == "--help") return Invocation::kHelp;
  if (args.size() == 1 && args[0] == "--version") return Invocation::kVersion;
  if (args[0] == "check") return Invocation::kCheck;
  return Invocation::kUsageError;
}

CheckArguments parse_check_arguments(const std::vector<std::string>& args) {
  constexpr std::string_view kUsage = " (usage: vantrel check [--strict] FILE...)\n";
  CheckArguments parsed;
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (options && a == "--") {
      options = false;
    } else if (options && a == "--strict") {
      parsed.strict = true;
    } else if (options && a.size() > 1 && a[0] == '-') {
      parsed.usage_error = "vantrel check: unknown option '" + a + "'" + std::string(kUsage);
      return parsed;
    } else {
      parsed.files.push_back(a);
    }
  }
  if (parsed.files.empty())
    parsed.usage_error = "vantrel check: no script named" + std::string(kUsage);
  return parsed;
}

std::string usage_text() {
  return "Usage: vantrel\n"
         "       vantrel check [--strict] FILE...\n"
         "Builds a questionnaire script (NAME.Q-A) for the RemoteAccess BBS, one\n"
         "confirmed line at a time, on an 80x25 colour terminal or through\n"
         "redirected standard input and output.\n"
         "\n"
         "  check FILE...  report the lines of scripts that the BBS would reject\n"
         "                 (error) or might misread (warning), as FILE:LINE:\n"
         "                 severity: text; exit status 0 without errors, 1 with\n"
         "                 errors, 2 when a file cannot be read\n"
         "    --strict     count warnings as errors\n"
         "  --help         show this help and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "See vantrel(1) for the screens, the keys, the script file and the checks.\n";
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
