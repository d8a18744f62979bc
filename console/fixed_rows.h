// Rows printed unchanged many times (the options menu), each ended by a line
// end. Their redirected form (the rows joined by CR LF) is made once, so
// that a redirected output copies it whole, without looking at its bytes
// again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::console {

class FixedRows {
 public:
  explicit FixedRows(std::vector<std::string> rows);

  const std::vector<std::string>& rows() const { return rows_; }
  // The rows with a CR LF after each, or empty when a row holds a line
  // break, tab or bell (which the redirected output must look at).
  std::string_view stream_form() const { return stream_; }

 private:
  std::vector<std::string> rows_;
  std::string stream_;
};

}  // namespace vantrel::console
