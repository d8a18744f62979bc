// The line editor of line input: a key goes in, the edit line, the cursor
// index and the mode change. Drawing is the caller's business.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "console/key.h"

namespace vantrel::console {

enum class EditMode { kOverwrite, kInsert };

enum class EditEffect {
  kNone,                // nothing to show (the cursor may still have moved)
  kChanged,             // the line changed from changed_from to its end
  kBeep,                // refused or a key that only beeps; the line is unchanged
  kAccept,              // Enter: the line is done
  kBreak,               // Ctrl+C: the cursor is at the end of the line
  kToggleFunctionKeys,  // Ctrl+T
};

struct EditResult {
  EditEffect effect = EditEffect::kNone;
  std::size_t changed_from = 0;  // first index whose character changed (kChanged)
  bool operator==(const EditResult&) const = default;
};

class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;
  // Whether c can stand in an edit line: a key types it (a tab types blanks,
  // and Enter, a line feed or the zero byte type nothing).
  static bool holds(char c);

  LineEditor() = default;
  // Starts with a line already typed, the cursor at its end; bytes the line
  // cannot hold become blanks, and it is cut at kMaxLength.
  explicit LineEditor(std::string_view typed);

  EditResult apply(Key key);

  const std::string& line() const { return line_; }
  // The line, moved out once editing is over.
  std::string take_line() { return std::move(line_); }
  std::size_t cursor() const { return cursor_; }
  EditMode mode() const { return mode_; }

 private:
  // Writes count copies of c at the cursor in the current mode and moves the
  // cursor behind them; refuses the whole write if the line would grow past
  // kMaxLength.
  EditResult put(std::size_t count, char c);
  // Replaces the line and reports the first index where it differs.
  EditResult change_to(std::string next);

  std::string line_;
  std::size_t cursor_ = 0;
  EditMode mode_ = EditMode::kOverwrite;
};

}  // namespace vantrel::console
