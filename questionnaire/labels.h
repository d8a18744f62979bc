// Goto's labels, which match without case: the hash and the comparison for
// the tables of labels that the checker and the player build once, and the
// player's table of where each label stands.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "questionnaire/reader.h"

namespace vantrel::questionnaire {

struct LabelHash {
  std::size_t operator()(std::string_view label) const;
};
struct LabelEqual {
  bool operator()(std::string_view a, std::string_view b) const;
};

// A script's labels, each with the index of the first line that defines
// it (a compatible BBS goes to the first); a label with no name is none.
// Built once, so that each Goto is one look-up, however long the script.
class LabelTable {
 public:
  // Line `index` (from 0) defines label; a later line of the same label
  // does not count.
  void add(std::string_view label, std::size_t index);
  // The index of the line that defines label, or nothing.
  std::optional<std::size_t> find(std::string_view label) const;

 private:
  std::unordered_map<std::string_view, std::size_t, LabelHash, LabelEqual> at_;
};

}  // namespace vantrel::questionnaire
