/*
 * Wraps libvterm as a terminal whose cells, colours and cursor tests can query. Bytes given to
 * feed() change the emulator's state, and its callbacks report bells and cursor changes back to
 * the object. Replies to the program's queries pile up inside libvterm until take_answers()
 * fetches them. Rows and columns count from 1 here and from 0 in libvterm.
 */
#include "tests/support/vterm_screen.h"

#include <vterm.h>

namespace vantrel::testing {

namespace {

int on_settermprop(VTermProp prop, VTermValue* val, void* user) {
  auto* self = static_cast<VtermScreen*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) self->note_cursor_visible(val->boolean != 0);
  if (prop == VTERM_PROP_CURSORSHAPE) self->note_cursor_shape(val->number);
  return 1;
}

int on_bell(void* user) {
  static_cast<VtermScreen*>(user)->note_bell();
  return 1;
}

// The entries are matched by position, so the order must stay that of libvterm's struct. The
// library keeps the pointer, hence a constant that outlives every screen.
const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, on_settermprop, on_bell, nullptr, nullptr, nullptr,
};

// Gives the palette index, -1 for the terminal's default colour or -2 for a direct RGB colour.
// Default is tested first because it is a flag on top of an indexed or RGB value.
int color_index(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;
}

}  // namespace

std::string utf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // U+2588, the full block, becomes E2 96 88.
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

VtermScreen::VtermScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Set before the reset, so that the properties the reset reports reach this object.
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_reset(screen_, 1);
}

std::string VtermScreen::take_answers() {
  std::string answers;
  char buffer[256];
  for (;;) {
    const std::size_t n = vterm_output_read(vt_, buffer, sizeof buffer);
    if (n == 0) break;
    answers.append(buffer, n);
  }
  return answers;
}

VtermScreen::~VtermScreen() {
  // This frees screen_ too, as it belongs to vt_.
  vterm_free(vt_);
}

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::set_bold_is_bright(bool on) {
  // When on, bold text in colour 1 reads as colour 9 in cell().
  vterm_state_set_bold_highbright(vterm_obtain_state(vt_), on ? 1 : 0);
}

void VtermScreen::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
}

TermCell VtermScreen::cell(int row, int col) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  TermCell out;
  // A cell nothing was written to holds 0 and reads as a blank. Only the first code point is kept,
  // so combining marks are dropped.
  out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  out.fg = color_index(c.fg, true);
  out.bg = color_index(c.bg, false);
  out.blink = c.attrs.blink != 0;
  return out;
}

std::string VtermScreen::row_text(int row) const {
  std::string text;
  for (int c = 1; c <= cols_; ++c) text += utf8(cell(row, c).ch);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int VtermScreen::cursor_row() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermScreen::cursor_col() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

}  // namespace vantrel::testing
