/*
 * Judges whether two frames would look the same on a screen, and keeps frames in a text file.
 * write_frames and read_frames are two halves of one format: a header, then the cells row by row,
 * which the reader takes in the order the cells array holds them.
 */
#include "bench/frame.h"

#include <fstream>

namespace vantrel::bench {

namespace {

// In the order of FrameCursor: the writer indexes by the enum, and the reader casts the index
// back.
constexpr const char* kCursorNames[] = {"hidden", "underline", "block"};

}  // namespace

bool looks_same(const FrameCell& a, const FrameCell& b) {
  if (a.ch != b.ch || a.bg != b.bg) return false;
  return a.ch == U' ' || (a.fg == b.fg && a.blink == b.blink);
}

bool looks_same(const Frame& shown, const Frame& want) {
  for (std::size_t i = 0; i < want.cells.size(); ++i)
    if (!looks_same(shown.cells[i], want.cells[i])) return false;
  if ((shown.cursor == FrameCursor::kHidden) != (want.cursor == FrameCursor::kHidden)) return false;
  return want.cursor == FrameCursor::kHidden ||
         (shown.cursor_row == want.cursor_row && shown.cursor_col == want.cursor_col);
}

bool write_frames(const std::string& path, const std::vector<Frame>& frames) {
  std::ofstream out(path);
  for (const Frame& f : frames) {
    out << "frame " << f.label << ' ' << f.sent_bytes << ' ' << (f.bell ? 1 : 0) << ' '
        << kCursorNames[static_cast<int>(f.cursor)] << ' ' << f.cursor_row << ' ' << f.cursor_col
        << '\n';
    for (int r = 1; r <= kFrameRows; ++r) {
      for (int c = 1; c <= kFrameCols; ++c) {
        const FrameCell& cell = f.at(r, c);
        // Only the character is in hex: a plain A in colour 7 on 0 is 41,7,0,0.
        out << std::hex << static_cast<unsigned long>(cell.ch) << std::dec << ',' << cell.fg << ','
            << cell.bg << ',' << (cell.blink ? 1 : 0) << (c < kFrameCols ? ' ' : '\n');
      }
    }
  }
  return static_cast<bool>(out);
}

bool read_frames(const std::string& path, std::vector<Frame>& frames) {
  std::ifstream in(path);
  std::string word;
  while (in >> word) {
    if (word != "frame") return false;
    Frame f;
    int bell = 0;
    std::string cursor;
    in >> f.label >> f.sent_bytes >> bell >> cursor >> f.cursor_row >> f.cursor_col;
    f.bell = bell != 0;
    f.cursor = FrameCursor::kHidden;
    // An unknown name leaves the cursor hidden.
    for (int i = 0; i < 3; ++i)
      if (cursor == kCursorNames[i]) f.cursor = static_cast<FrameCursor>(i);
    for (FrameCell& cell : f.cells) {
      unsigned long ch = 0;
      char comma = 0;
      int blink = 0;
      in >> std::hex >> ch >> std::dec >> comma >> cell.fg >> comma >> cell.bg >> comma >> blink;
      cell.ch = static_cast<char32_t>(ch);
      cell.blink = blink != 0;
    }
    // A failed stream stays failed, so one test covers the header and the cells. A cut-off frame
    // is not added, but those before it stay in frames.
    if (!in) return false;
    frames.push_back(f);
  }
  return !frames.empty();
}

}  // namespace vantrel::bench
