// A real terminal emulator in the benchmark process: bytes in, frames out.
#pragma once

#include <string_view>

#include "bench/frame.h"

struct VTerm;
struct VTermScreen;

namespace vantrel::bench {

class VtermScreen {
 public:
  VtermScreen();
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);

  // What the emulator shows now; the bell is set when it rang since the last
  // snapshot. Default colours are taken as 7 on 0.
  Frame snapshot(std::string label, std::size_t sent_bytes);

  FrameCell cell(int row, int col) const;
  int cursor_row() const;
  int cursor_col() const;
  int bells() const { return bells_; }

  // Callbacks from the emulator.
  void note_cursor_visible(bool v) { cursor_visible_ = v; }
  void note_cursor_shape(int s) { cursor_shape_ = s; }
  void note_bell() { ++bells_; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  bool cursor_visible_ = true;
  int cursor_shape_ = 1;
  int bells_ = 0;
  int bells_seen_ = 0;
};

}  // namespace vantrel::bench
