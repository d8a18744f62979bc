#include "questionnaire/labels.h"

#include "console/letter_case.h"

namespace vantrel::questionnaire {
namespace {

using console::same_without_case;
using console::upper;

}  // namespace

std::size_t LabelHash::operator()(std::string_view label) const {
  std::size_t h = 14695981039346656037ull;  // FNV-1a over the upper-case bytes
  for (char c : label) h = (h ^ static_cast<unsigned char>(upper(c))) * 1099511628211ull;
  return h;
}

bool LabelEqual::operator()(std::string_view a, std::string_view b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

void LabelTable::add(std::string_view label, std::size_t index) {
  if (!label.empty()) at_.try_emplace(label, index);
}

std::optional<std::size_t> LabelTable::find(std::string_view label) const {
  const auto at = at_.find(label);
  if (at == at_.end()) return std::nullopt;
  return at->second;
}

}  // namespace vantrel::questionnaire
