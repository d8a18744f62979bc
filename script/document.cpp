/*
 * Splits a script's bytes into lines at each line feed and joins them again in bytes(). An edit
 * checks its arguments, builds a Change that holds what is needed to go both ways, has apply carry
 * it out and then record keep it. Undo and redo shift the change between two stacks and run the
 * same apply backward or forward. The line numbers in a change fit only the script as it stood
 * around that change, so the stacks must be worked strictly from the top.
 */
#include "script/document.h"

#include <algorithm>
#include <utility>

namespace vantrel::script {
namespace {

constexpr char kEndOfFileMark = 26;

// A line's end as written, with another line or the mark after it or not.
std::string_view end_bytes(LineEnd end, bool followed) {
  switch (end) {
    case LineEnd::kCrLf:
      return "\r\n";
    case LineEnd::kLf:
      return "\n";
    case LineEnd::kCr:
      return followed ? "\r\n" : "\r";
    case LineEnd::kNone:
      return followed ? "\r\n" : "";
  }
  return "\r\n";
}

// The text without a CR at its end, and the end that CR makes with the
// line end found after it.
LineEnd split_end(std::string_view& text, LineEnd with_cr, LineEnd without) {
  if (text.empty() || text.back() != '\r') return without;
  text.remove_suffix(1);
  return with_cr;
}

}  // namespace

Document::Document(std::string_view bytes) {
  lines_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  std::size_t at = 0;
  // A file that ends with a line feed leaves at equal to the size, so no empty line is added
  // behind it; "A\r\nB\r" gives A with kCrLf and B with kCr.
  while (at < bytes.size()) {
    const std::size_t feed = bytes.find('\n', at);
    const bool last = feed == std::string_view::npos;
    std::string_view text = last ? bytes.substr(at) : bytes.substr(at, feed - at);
    const LineEnd end = last ? split_end(text, LineEnd::kCr, LineEnd::kNone)
                             : split_end(text, LineEnd::kCrLf, LineEnd::kLf);
    lines_.push_back({std::string(text), end});
    at = last ? bytes.size() : feed + 1;
  }
  if (!lines_.empty() && lines_.back().text == std::string_view(&kEndOfFileMark, 1)) {
    mark_ = lines_.back().end;
    lines_.pop_back();
  }
}

std::string Document::bytes() const {
  std::size_t total = mark_ ? 3 : 0;
  for (const Line& line : lines_) total += line.text.size() + 2;
  std::string out;
  out.reserve(total);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    out += end_bytes(lines_[i].end, i + 1 < lines_.size() || mark_);
  }
  if (mark_) {
    out += kEndOfFileMark;
    out += end_bytes(*mark_, false);
  }
  return out;
}

bool Document::replace(std::size_t n, std::string text) {
  if (n < 1 || n > lines_.size() || text.find('\n') != std::string::npos) return false;
  if (lines_[n - 1].text == text) return false;
  Change change{Change::Kind::kReplace, n, 0, lines_[n - 1], {std::move(text), LineEnd::kCrLf}};
  // apply must come before record, which takes the change by move.
  apply(change, true);
  record(std::move(change));
  return true;
}

bool Document::insert(std::size_t n, std::string text) {
  if (n < 1 || n > lines_.size() + 1 || text.find('\n') != std::string::npos) return false;
  Change change{Change::Kind::kInsert, n, 0, {}, {std::move(text), LineEnd::kCrLf}};
  apply(change, true);
  record(std::move(change));
  return true;
}

bool Document::erase(std::size_t n) {
  if (n < 1 || n > lines_.size()) return false;
  Change change{Change::Kind::kErase, n, 0, lines_[n - 1], {}};
  apply(change, true);
  record(std::move(change));
  return true;
}

bool Document::move(std::size_t from, std::size_t to) {
  if (from < 1 || from > lines_.size() || to < 1 || to > lines_.size()) return false;
  if (moves_nothing(from, to)) return false;
  Change change{Change::Kind::kMove, from, to, {}, {}};
  apply(change, true);
  record(std::move(change));
  return true;
}

std::optional<std::size_t> Document::undo() {
  if (done_.empty()) return std::nullopt;
  Change change = std::move(done_.back());
  done_.pop_back();
  const std::size_t shown = apply(change, false);
  undone_.push_back(std::move(change));
  return shown;
}

std::optional<std::size_t> Document::redo() {
  if (undone_.empty()) return std::nullopt;
  Change change = std::move(undone_.back());
  undone_.pop_back();
  const std::size_t shown = apply(change, true);
  done_.push_back(std::move(change));
  return shown;
}

bool Document::moves_nothing(std::size_t from, std::size_t to) const {
  // Ends are compared as bytes() would write them at place n: A with kNone equals A with kCrLf
  // while something follows, but not as the last line without a mark.
  const auto written = [this](std::size_t n, const Line& line) {
    return std::pair(std::string_view(line.text),
                     end_bytes(line.end, n < lines_.size() || mark_.has_value()));
  };
  // Line n after the move is the moved line where it lands, and else the
  // neighbour that closed up.
  for (std::size_t n = std::min(from, to); n <= std::max(from, to); ++n) {
    const Line& next = n == to ? lines_[from - 1] : lines_[from < to ? n : n - 2];
    if (written(n, lines_[n - 1]) != written(n, next)) return false;
  }
  return true;
}

void Document::record(Change change) {
  done_.push_back(std::move(change));
  // Undone changes carry line numbers of a script that the new change has left behind.
  undone_.clear();
}

// For A B C D, moving 2 to 4 takes the first branch and gives A C D B; 4 to 2 takes the second and
// gives A D B C.
void Document::rotate(std::size_t from, std::size_t to) {
  const auto at = [this](std::size_t n) {
    return lines_.begin() + static_cast<std::ptrdiff_t>(n - 1);
  };
  if (from < to) {
    std::rotate(at(from), at(from) + 1, at(to) + 1);
  } else {
    std::rotate(at(to), at(from), at(from) + 1);
  }
}

std::size_t Document::apply(const Change& change, bool forward) {
  // May be the end of lines_, when a line is appended or a deleted last line comes back; insert
  // accepts that.
  const auto at = lines_.begin() + static_cast<std::ptrdiff_t>(change.line - 1);
  using Kind = Change::Kind;
  // Taking back an insertion is an erasure, and the other way round.
  const bool adds = (change.kind == Kind::kInsert) == forward;
  switch (change.kind) {
    case Kind::kReplace:
      *at = forward ? change.after : change.before;
      return change.line;
    case Kind::kInsert:
    case Kind::kErase:
      if (adds) {
        lines_.insert(at, change.kind == Kind::kInsert ? change.after : change.before);
      } else {
        lines_.erase(at);
      }
      // After an erasure the line that took its place, or the new last one.
      return std::min(change.line, std::max<std::size_t>(lines_.size(), 1));
    case Kind::kMove:
      if (forward) {
        rotate(change.line, change.to);
        return change.to;
      }
      // The moved line now stands at change.to, so going back swaps the two numbers.
      rotate(change.to, change.line);
      return change.line;
  }
  return change.line;
}

}  // namespace vantrel::script
