// The xterm control sequences the cost models write, in one place.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::bench {

inline constexpr std::string_view kCsi = "\x1b[";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kBlockCursor = "\x1b[1 q";
inline constexpr std::string_view kUnderlineCursor = "\x1b[3 q";
inline constexpr std::string_view kReverseIndex = "\x1bM";  // up one row

// CSI n <final>, with n left out where it is 1: ESC [ A, ESC [ 12 C, ESC [ 5 G.
inline std::string csi_count(int n, char final) {
  std::string s(kCsi);
  if (n != 1) s += std::to_string(n);
  s += final;
  return s;
}

// CSI row ; col H, with each 1 left out: ESC [ H, ESC [ 5 H, ESC [ ; 9 H.
inline std::string cursor_position(int row, int col) {
  std::string s(kCsi);
  if (row != 1) s += std::to_string(row);
  if (col != 1) s += ';' + std::to_string(col);
  s += 'H';
  return s;
}

// The SGR parameters of a palette index as foreground (30-37, 90-97) or
// background (40-47).
inline std::string foreground(int index) {
  return std::to_string(index < 8 ? 30 + index : 90 + index - 8);
}
inline std::string background(int index) {
  return std::to_string(40 + index);
}

}  // namespace vantrel::bench
