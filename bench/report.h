// The benchmarks' summary lines: one Markdown table row per figure, which
// run.sh gathers into the table at the end.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::bench {

enum class Met { kYes, kNo, kNoGoal, kNotMeasured };

// A number with the given decimals and unit ("12.5 ms").
std::string figure(double value, int decimals, std::string_view unit = "");

// Prints "| name | vantrel | reference | ratio | goal | met |"; the ratio is
// vantrel_value / reference_value, left out when the reference is 0.
void print_row(std::string_view name, const std::string& vantrel, const std::string& reference,
               double vantrel_value, double reference_value, std::string_view goal, Met met);

}  // namespace vantrel::bench
