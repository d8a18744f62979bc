// Reads the one answer out of a typed line, as line input accepts it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::console {

// The answer in line, or nothing when the line holds more than one answer
// (a comma outside double quotes) or text behind a closing double quote, and
// must be typed again.
std::optional<std::string> scan_answer(std::string_view line);
// The same, taking the line's own text where the whole line is the answer.
std::optional<std::string> scan_answer(std::string&& line);

}  // namespace vantrel::console
