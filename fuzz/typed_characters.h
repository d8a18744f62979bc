// What a key can put into an edit line, for the fuzz targets' checks.
#pragma once

namespace vantrel::fuzz {

// Codes 32 to 255, and the control characters that type their glyph:
// Ctrl+A, D, O, P, Q, S, V, W, X, Y, Z.
inline bool can_be_typed(unsigned char c) {
  switch (c) {
    case 1:
    case 4:
    case 15:
    case 16:
    case 17:
    case 19:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
      return true;
    default:
      return c >= ' ';
  }
}

}  // namespace vantrel::fuzz
