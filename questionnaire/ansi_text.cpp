/*
 * Turns the bytes of an ANSI text into pieces in one walk from left to right. Glyphs and tabs grow
 * the current text run, while a line end or a colour change closes it. One Rendition lives for the
 * whole text and each colour sequence alters only what it names, so colours carry on across line
 * breaks.
 */
#include "questionnaire/ansi_text.h"

#include <cstdint>

namespace vantrel::questionnaire {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kEndOfFileMark = '\x1a';

// ANSI numbers its eight colours red-first, the PC palette blue-first.
constexpr int kPcColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Rendition {
  int fg = 7;  // 0-7, brightness apart
  int bg = 0;
  bool bold = false;
};

void apply_sgr(std::string_view parameters, Rendition& r) {
  // An empty list is a reset, as is an empty number inside one.
  std::size_t i = 0;
  do {
    int n = 0;
    bool digits = false;
    while (i < parameters.size() && parameters[i] >= '0' && parameters[i] <= '9') {
      // Stops growing at 1000 or more, so a long row of digits cannot overflow: 99999 ends as
      // 9999, which matches no code below.
      if (n < 1000) n = n * 10 + (parameters[i] - '0');
      digits = true;
      ++i;
    }
    // Numbers before the odd byte have already taken effect: "1;?5" leaves bold on.
    if (i < parameters.size() && parameters[i] != ';') return;  // not a colour list
    if (!digits || n == 0) {
      r = Rendition{};
    } else if (n == 1) {
      r.bold = true;
    } else if (n == 22) {
      r.bold = false;
    } else if (n >= 30 && n <= 37) {
      r.fg = kPcColor[n - 30];
    } else if (n == 39) {
      r.fg = 7;
    } else if (n >= 40 && n <= 47) {
      r.bg = kPcColor[n - 40];
    } else if (n == 49) {
      r.bg = 0;
    }
    // With "1;" this leaves i at 2, the size, and the <= below grants one more pass: an empty
    // number, so a reset.
    ++i;  // past the ';'
  } while (i <= parameters.size());
}

class Builder {
 public:
  explicit Builder(bool colors) : colors_(colors) {}

  void glyph(char c) {
    if (pieces_.empty() || pieces_.back().kind != TextPiece::Kind::kText)
      pieces_.push_back(TextPiece{});
    pieces_.back().text += c;
  }
  void line_break() { pieces_.push_back(TextPiece{TextPiece::Kind::kLineBreak, {}, 0, 0}); }
  void color(const Rendition& r) {
    if (!colors_) return;
    const int fg = r.fg | (r.bold ? 8 : 0);
    // A colour piece holds the full state, so one with no text behind it can be replaced.
    if (!pieces_.empty() && pieces_.back().kind == TextPiece::Kind::kColor) pieces_.pop_back();
    pieces_.push_back(TextPiece{TextPiece::Kind::kColor, {}, fg, r.bg});
  }
  std::vector<TextPiece> take() { return std::move(pieces_); }

 private:
  bool colors_;
  std::vector<TextPiece> pieces_;
};

}  // namespace

std::vector<TextPiece> read_ansi_text(std::string_view bytes, bool colors) {
  Builder out(colors);
  Rendition rendition;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const char c = bytes[i];
    // Unsigned, so that glyphs from 128 up pass the test against 32 below.
    const auto byte = static_cast<std::uint8_t>(c);
    if (c == kEndOfFileMark) break;
    if (c == kEscape) {
      ++i;
      if (i < bytes.size() && bytes[i] == '[') {
        // A control sequence: parameter and intermediate bytes, then one
        // final byte in 0x40-0x7E; a sequence cut off by the end is dropped.
        const std::size_t start = ++i;
        while (i < bytes.size() && (static_cast<std::uint8_t>(bytes[i]) < 0x40 ||
                                    static_cast<std::uint8_t>(bytes[i]) > 0x7e))
          ++i;
        if (i < bytes.size() && bytes[i] == 'm') {
          apply_sgr(bytes.substr(start, i - start), rendition);
          out.color(rendition);
        }
        ++i;
      } else if (i < bytes.size()) {
        ++i;  // a two-byte escape
      }
      continue;
    }
    if (c == '\r') {
      out.line_break();
      i += i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
      continue;
    }
    if (c == '\n') {
      out.line_break();
    } else if (c == '\t' || byte >= 32) {
      out.glyph(c);
    }
    ++i;
  }
  return out.take();
}

}  // namespace vantrel::questionnaire
