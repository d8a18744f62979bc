/*
 * Checks each named script in turn and folds the results into one exit status. run_check parses
 * the arguments, reads a file and hands its bytes to check_file, which prints and tells whether
 * the file failed. A file that cannot be read is reported and passed over, so the rest are still
 * checked. Two flags gather the outcome over all files, and the status is chosen from them only at
 * the end.
 */
#include "app/check_command.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "app/arguments.h"
#include "app/file_bytes.h"
#include "console/reason_words.h"
#include "questionnaire/checker.h"

namespace vantrel::app {
namespace {

using questionnaire::Diagnostic;
using questionnaire::Severity;

// Checks one file: its report to standard output, its summary to standard
// error; whether it counts as failed.
bool check_file(const std::string& path, const std::string& bytes, bool strict) {
  // The whole report is gathered first and written in one go, while the two counts are kept for
  // the summary and the verdict.
  const questionnaire::CheckResult result = questionnaire::check_script(bytes);
  std::size_t errors = 0;
  std::size_t warnings = 0;
  std::string report;
  for (const Diagnostic& d : result.diagnostics) {
    (d.severity == Severity::kError ? errors : warnings) += 1;
    report += questionnaire::diagnostic_text(path, d);
    report += '\n';
  }
  // Written by length, so a zero byte in the report would not cut it short.
  std::fwrite(report.data(), 1, report.size(), stdout);
  // Flushed before the summary goes to standard error, so that the two keep their order when both
  // streams lead to the same place.
  std::fflush(stdout);
  const bool failed = errors > 0 || (strict && warnings > 0);
  const std::string summary =
      questionnaire::summary_text(path, errors, warnings, result.lines) +
      (strict && warnings > 0 ? " (--strict: warnings count as errors)" : "") + "\n";
  std::fputs(summary.c_str(), stderr);
  return failed;
}

}  // namespace

int run_check(const std::vector<std::string>& args) {
  const CheckArguments parsed = parse_check_arguments(args);
  if (parsed.help) {
    std::fputs(check_help_text().c_str(), stdout);
    return kCheckClean;
  }
  if (!parsed.usage_error.empty()) {
    std::fputs(parsed.usage_error.c_str(), stderr);
    return kCheckUnchecked;
  }
  bool any_failed = false;
  bool any_unread = false;
  for (const std::string& path : parsed.files) {
    // The try stands inside the loop so that running out of memory on one file costs only that
    // file.
    try {
      const FileBytes file = read_script_file(path);
      if (file.error != 0 || file.too_large) {
        std::fprintf(stderr, "vantrel check: %s: cannot be read: %s\n", path.c_str(),
                     unread_reason(file).c_str());
        any_unread = true;
        continue;
      }
      // check_file stands left of the || on purpose: the other way round, the first failed file
      // would keep the later ones from being checked.
      any_failed = check_file(path, file.bytes, parsed.strict) || any_failed;
    } catch (const std::bad_alloc&) {
      std::fprintf(stderr, "vantrel check: %s: not enough memory to check it\n", path.c_str());
      any_unread = true;
    }
  }
  // ferror catches a write that failed earlier, the flush one that fails now; either way the
  // report is incomplete and its verdict is not returned.
  if (std::ferror(stdout) != 0 || std::fflush(stdout) != 0) {
    std::fputs("vantrel check: the report could not be written to standard output\n", stderr);
    return kCheckUnchecked;
  }
  // An unread file outranks errors found in others: one of each gives 2, not 1.
  if (any_unread) return kCheckUnchecked;
  return any_failed ? kCheckErrors : kCheckClean;
}

}  // namespace vantrel::app
