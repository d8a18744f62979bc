/*
 * Builds the joined form in one pass at construction, and drops it whole once a single row
 * disqualifies it.
 */
#include "console/fixed_rows.h"

#include <utility>

namespace vantrel::console {

FixedRows::FixedRows(std::vector<std::string> rows) : rows_(std::move(rows)) {
  for (const std::string& row : rows_) {
    if (row.find_first_of("\n\r\t\a") != std::string::npos) {
      stream_.clear();
      return;
    }
    stream_ += row;
    stream_ += "\r\n";
  }
}

}  // namespace vantrel::console
