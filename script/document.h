// A script as the editor holds it: its lines, each with its own line end,
// the end-of-file mark, and the changes made, to undo and redo. The bytes go
// in and come out; nothing here reads or writes a file.
//
// How the bytes are split is how the reader splits them, so that line n
// here is line n to `check`:
// - A line ends at a line feed, with CR LF or with the LF alone. The last
//   line may lack an end; a CR that is the file's last byte ends that line
//   (the reader drops it too). Any other lone CR is a byte of its line.
// - A last line that holds only byte 26 (whatever its end) is the
//   end-of-file mark: no line. It is kept, and written after the last line
//   whatever the changes. A 26 anywhere else is a byte of its line.
// - An empty file has no lines.
//
// How they are written back:
// - A line that no change touched is written as it was read, its end
//   included; so is one that only moved: a line keeps its end wherever it
//   goes. A new line and a changed line end with CR LF, as the builder ends
//   its lines.
// - A line read without a full end (the file's last, with no end or a lone
//   CR) is written with CR LF wherever another line or the mark comes after
//   it, since it would otherwise run into the next one; where it is last
//   again (moved back down, or the lines after it deleted) it is written as
//   it was read.
// - A change that leaves the script's bytes as they were is no change:
//   replacing a line by its own text (its end stays as it was), moving a
//   line to where it is or past lines written the same as it. Such a call
//   returns false and leaves nothing to undo.
//
// Undo takes back the last change not taken back, redo makes the last one
// taken back again; a new change ends what can be redone. Line numbers
// count from 1, as `check` and the screen count them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::script {

enum class LineEnd : std::uint8_t {
  kCrLf,
  kLf,
  kCr,    // the file's last byte, a CR with no LF after it
  kNone,  // the file's last line, with no end
};

struct Line {
  std::string text;  // without its end
  LineEnd end = LineEnd::kCrLf;

  bool operator==(const Line&) const = default;
};

class Document {
 public:
  explicit Document(std::string_view bytes);

  // The number of lines, the mark left out.
  std::size_t size() const { return lines_.size(); }
  // Line n, 1 to size().
  const Line& line(std::size_t n) const { return lines_.at(n - 1); }
  bool has_end_mark() const { return mark_.has_value(); }

  // The script's bytes, as the rules above write them.
  std::string bytes() const;

  // Each returns whether the script changed. A line number outside the
  // script, or a text holding a line feed (which would be two lines),
  // changes nothing.
  //
  // Line n gets the text; it then ends with CR LF.
  bool replace(std::size_t n, std::string text);
  // A new line before line n; n = size() + 1 appends.
  bool insert(std::size_t n, std::string text);
  bool erase(std::size_t n);
  // Line from moves so that it becomes line to; the lines between close up.
  bool move(std::size_t from, std::size_t to);

  // Each gives the number of the line the change was at (the line to show
  // after it: after an erasure the one that took its place, or the new last
  // line, or 1 when none is left), or nothing when there is nothing to undo
  // or redo.
  std::optional<std::size_t> undo();
  std::optional<std::size_t> redo();
  bool can_undo() const { return !done_.empty(); }
  bool can_redo() const { return !undone_.empty(); }

 private:
  struct Change {
    enum class Kind : std::uint8_t { kReplace, kInsert, kErase, kMove };
    Kind kind = Kind::kReplace;
    std::size_t line = 0;
    std::size_t to = 0;  // kMove
    Line before;         // kReplace, kErase
    Line after;          // kReplace, kInsert
  };

  // Makes the change (forward) or takes it back; the line to show.
  std::size_t apply(const Change& change, bool forward);
  // Whether the move leaves every line it passes written as before.
  bool moves_nothing(std::size_t from, std::size_t to) const;
  void record(Change change);
  void rotate(std::size_t from, std::size_t to);

  std::vector<Line> lines_;
  std::optional<LineEnd> mark_;  // the end-of-file mark's own end
  std::vector<Change> done_;
  std::vector<Change> undone_;
};

}  // namespace vantrel::script
