#include "console/answer_scan.h"

#include <utility>

namespace vantrel::console {
namespace {

// Only the blank itself separates; tabs and other spacing characters are text.
constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kComma = ',';

}  // namespace

namespace {

// The usual answer: no blank at either end, no quote first, no comma.
bool is_whole_answer(std::string_view line) {
  if (line.empty() || line.front() == kBlank || line.front() == kQuote || line.back() == kBlank)
    return false;
  bool comma = false;
  for (char ch : line) comma = comma || ch == kComma;
  return !comma;
}

}  // namespace

std::optional<std::string> scan_answer(std::string&& line) {
  if (is_whole_answer(line)) return std::move(line);
  return scan_answer(std::string_view(line));
}

std::optional<std::string> scan_answer(std::string_view line) {
  if (is_whole_answer(line)) return std::string(line);
  const std::size_t start = line.find_first_not_of(kBlank);
  if (start == std::string_view::npos) return std::string();

  if (line[start] == kQuote) {
    const std::size_t close = line.find(kQuote, start + 1);
    // An unclosed quote runs to the end of the line, trailing blanks and all.
    if (close == std::string_view::npos) return std::string(line.substr(start + 1));
    if (line.find_first_not_of(kBlank, close + 1) != std::string_view::npos) return std::nullopt;
    return std::string(line.substr(start + 1, close - start - 1));
  }

  // A comma outside quotes starts a second answer, and only one is wanted.
  if (line.find(kComma, start) != std::string_view::npos) return std::nullopt;
  std::string_view answer = line.substr(start);
  answer.remove_suffix(answer.size() - answer.find_last_not_of(kBlank) - 1);
  return std::string(answer);
}

}  // namespace vantrel::console
