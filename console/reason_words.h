// The program's own words for why a file operation failed (an errno value),
// the same on every host: a message never carries the host library's wording.
#pragma once

#include <string>

namespace vantrel::console {

std::string reason_words(int error);

}  // namespace vantrel::console
