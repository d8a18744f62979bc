/*
 * Turns the bytes of an X window dump into rows of 0xRRGGBB pixels, and writes such a pixel as
 * text. parse_xwd checks the header's format and sizes first and fills the image only after the
 * last check, so a refusal leaves the caller's image as it was. A pixel is put together in the
 * dump's byte order, then split by the dump's own masks and scaled to 8 bits a channel.
 */
#include "tests/compat/xwd.h"

#include <cstdio>

namespace vantrel::compat {

namespace {

// The header's fields, in file order (each a big-endian 32-bit number).
enum Field {
  kHeaderSize, kFileVersion, kPixmapFormat, kPixmapDepth, kPixmapWidth, kPixmapHeight,
  kXOffset, kByteOrder, kBitmapUnit, kBitmapBitOrder, kBitmapPad, kBitsPerPixel,
  kBytesPerLine, kVisualClass, kRedMask, kGreenMask, kBlueMask, kBitsPerRgb,
  kColormapEntries, kNColors, kFieldCount = 25
};
constexpr std::uint32_t kZPixmap = 2;
constexpr std::uint32_t kTrueColor = 4;
constexpr std::size_t kColorEntrySize = 12;

// Needs four bytes from at on, which parse_xwd's first size check ensures. The cast keeps a byte
// of 0x80 or more from being sign-extended over the others.
std::uint32_t big_endian(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(b[at + k]);
  return v;
}

// The 8-bit value of a colour channel under mask.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
  // Without a set bit the loop below would never end.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const std::uint32_t max = mask >> shift;
  // Scales to 0..255 whatever the mask's width: under 0xF800 the shift is 11 and max is 31, so 31
  // gives 255 and 16 gives 131.
  return ((pixel & mask) >> shift) * 255 / max;
}

}  // namespace

bool parse_xwd(std::string_view bytes, Image& image, std::string& error) {
  if (bytes.size() < kFieldCount * 4) {
    error = "xwd: " + std::to_string(bytes.size()) + " bytes, shorter than a header";
    return false;
  }
  std::uint32_t h[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) h[i] = big_endian(bytes, static_cast<std::size_t>(i) * 4);
  if (h[kFileVersion] != 7 || h[kPixmapFormat] != kZPixmap || h[kVisualClass] != kTrueColor ||
      (h[kBitsPerPixel] != 32 && h[kBitsPerPixel] != 24)) {
    error = "xwd: not a TrueColor ZPixmap of 24 or 32 bits per pixel";
    return false;
  }
  const std::size_t data = h[kHeaderSize] + h[kNColors] * kColorEntrySize;
  const std::size_t width = h[kPixmapWidth], height = h[kPixmapHeight];
  const std::size_t line = h[kBytesPerLine], step = h[kBitsPerPixel] / 8;
  // A line may be padded beyond width * step, so rows are stepped by line, and the last row must
  // be there with its padding.
  if (width == 0 || height == 0 || width * step > line || data + line * height > bytes.size()) {
    error = "xwd: the picture is cut short";
    return false;
  }
  const bool lsb_first = h[kByteOrder] == 0;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.pixels.assign(width * height, 0);
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t at = data + y * line + x * step;
      std::uint32_t pixel = 0;
      for (std::size_t k = 0; k < step; ++k) {
        const std::uint32_t b = static_cast<unsigned char>(bytes[at + k]);
        // Bytes EE 00 00 give 0x0000EE when the low byte comes first and 0xEE0000 otherwise.
        pixel |= lsb_first ? b << (8 * k) : b << (8 * (step - 1 - k));
      }
      image.pixels[y * width + x] = channel(pixel, h[kRedMask]) << 16 |
                                    channel(pixel, h[kGreenMask]) << 8 |
                                    channel(pixel, h[kBlueMask]);
    }
  return true;
}

std::string rgb_name(std::uint32_t rgb) {
  char s[8];
  std::snprintf(s, sizeof s, "#%06x", rgb & 0xFFFFFF);
  return s;
}

}  // namespace vantrel::compat
