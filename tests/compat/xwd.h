// A window's picture as xwd writes it (X Window Dump), read into RGB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::compat {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Reads a TrueColor ZPixmap dump (what xwd writes for a 24-bit screen);
// false with why in error for anything else.
bool parse_xwd(std::string_view bytes, Image& image, std::string& error);

// "#0000ee".
std::string rgb_name(std::uint32_t rgb);

}  // namespace vantrel::compat
