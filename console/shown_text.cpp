#include "console/shown_text.h"

namespace vantrel::console {
namespace {

constexpr std::size_t kTabStop = 8;

// The bytes that print runs as screen functions, the tab apart.
bool acts_on_screen(unsigned char c) {
  return c == 7 || (c >= 10 && c <= 13) || (c >= 28 && c <= 31);
}

}  // namespace

std::string shown_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\t') {
      shown.append(kTabStop - shown.size() % kTabStop, ' ');
    } else if (acts_on_screen(c)) {
      shown += '^';
      shown += static_cast<char>(c + 64);
    } else {
      shown += ch;
    }
  }
  return shown;
}

}  // namespace vantrel::console
