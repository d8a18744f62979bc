/*
 * Turns benchmark values into text and prints each result on stdout as a row of a Markdown table,
 * working out the ratio from the raw values.
 */
#include "bench/report.h"

#include <cstdio>

namespace vantrel::bench {

std::string figure(double value, int decimals, std::string_view unit) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string s = buffer;
  if (!unit.empty()) {
    s += ' ';
    s += unit;
  }
  return s;
}

void print_row(std::string_view name, const std::string& vantrel, const std::string& reference,
               double vantrel_value, double reference_value, std::string_view goal, Met met) {
  // Taken from the unrounded values, so it may differ from the printed figures' quotient: 50
  // against 40 gives "1.25x".
  const std::string ratio =
      reference_value > 0 ? figure(vantrel_value / reference_value, 2) + "x" : "-";
  const char* met_text = "not measured";
  if (met == Met::kYes) met_text = "yes";
  if (met == Met::kNo) met_text = "no";
  if (met == Met::kNoGoal) met_text = "-";
  std::printf("| %.*s | %s | %s | %s | %.*s | %s |\n", static_cast<int>(name.size()), name.data(),
              vantrel.c_str(), reference.c_str(), ratio.c_str(), static_cast<int>(goal.size()),
              goal.data(), met_text);
  // Flushed per row, so rows keep their order among messages on stderr.
  std::fflush(stdout);
}

}  // namespace vantrel::bench
