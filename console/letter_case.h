// Letters without case, as DOS and the BBS compare names and words: only
// the ASCII letters have a case; every other byte stands for itself.
#pragma once

#include <cstddef>
#include <string_view>

namespace vantrel::console {

constexpr char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool same_without_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

}  // namespace vantrel::console
