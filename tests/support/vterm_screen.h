// A real terminal emulator in the test process: bytes in, cells out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace vantrel::testing {

// The terminal's colour index of each colour of the text palette, by name.
namespace colour {
inline constexpr int kBlack = 0, kBlue = 4, kGreen = 2, kCyan = 6, kRed = 1, kMagenta = 5,
                     kBrown = 3, kWhite = 7, kGrey = 8, kLightBlue = 12, kLightGreen = 10,
                     kLightCyan = 14, kLightRed = 9, kLightMagenta = 13, kYellow = 11,
                     kBrightWhite = 15;
}  // namespace colour

struct TermCell {
  char32_t ch = ' ';
  int fg = -1;  // palette index 0..15, -1 for the terminal's default
  int bg = -1;
  bool blink = false;
};

class VtermScreen {
 public:
  VtermScreen(int rows, int cols);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int cols);
  // Bold turns a dark foreground bright, as on a terminal of 8 colours.
  void set_bold_is_bright(bool on);
  // What the emulator answers to what it was fed (device attributes, a
  // DECRQSS report), as a terminal sends it back to the program.
  std::string take_answers();

  // Rows and columns from 1, as the program counts them.
  TermCell cell(int row, int col) const;
  // The row's text as UTF-8, trailing blanks removed.
  std::string row_text(int row) const;
  int cursor_row() const;
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*
  int bells() const { return bells_; }

  // Callbacks from the emulator.
  void note_cursor_visible(bool v) { cursor_visible_ = v; }
  void note_cursor_shape(int s) { cursor_shape_ = s; }
  void note_bell() { ++bells_; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  int rows_;
  int cols_;
  bool cursor_visible_ = true;
  int cursor_shape_ = 1;
  int bells_ = 0;
};

// UTF-8 of one character.
std::string utf8(char32_t c);

}  // namespace vantrel::testing
