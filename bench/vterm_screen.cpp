/*
 * Feeds terminal output to libvterm and turns the resulting screen into frames. Cells and the
 * cursor position are read from libvterm on demand, while bells and the cursor's visibility and
 * shape arrive through callbacks and are kept in the object until a snapshot combines both.
 */
#include "bench/vterm_screen.h"

#include <vterm.h>

namespace vantrel::bench {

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

const VTermScreenCallbacks kCallbacks = {
    nullptr, nullptr, nullptr, on_settermprop, on_bell, nullptr, nullptr, nullptr,
};

// RGB colours are not matched to a palette entry: they fall back to 7 or 0, as the defaults do.
int color_index(const VTermColor& c, bool fg) {
  if (fg ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return fg ? 7 : 0;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return fg ? 7 : 0;
}

}  // namespace

VtermScreen::VtermScreen() {
  vt_ = vterm_new(kFrameRows, kFrameCols);
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps this pointer for the callbacks, so the object must stay at its address. They
  // are set before the reset so that the cursor properties it sets are noted too.
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  vterm_free(vt_);
}

void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

FrameCell VtermScreen::cell(int row, int col) const {
  VTermScreenCell c{};
  // Callers count from 1 and libvterm from 0: cell(1, 1) reads position 0, 0.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &c);
  FrameCell out;
  // An empty cell reads as a space, and combining characters after the first code point are
  // dropped.
  out.ch = c.chars[0] == 0 ? U' ' : static_cast<char32_t>(c.chars[0]);
  out.fg = color_index(c.fg, true);
  out.bg = color_index(c.bg, false);
  out.blink = c.attrs.blink != 0;
  return out;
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

Frame VtermScreen::snapshot(std::string label, std::size_t sent_bytes) {
  Frame f;
  f.label = std::move(label);
  f.sent_bytes = sent_bytes;
  // True if at least one bell rang since the previous snapshot; three bells in between still give
  // one flag.
  f.bell = bells_ > bells_seen_;
  bells_seen_ = bells_;
  // Hidden wins over shape, and a bar cursor counts as a block.
  if (!cursor_visible_)
    f.cursor = FrameCursor::kHidden;
  else if (cursor_shape_ == VTERM_PROP_CURSORSHAPE_UNDERLINE)
    f.cursor = FrameCursor::kUnderline;
  else
    f.cursor = FrameCursor::kBlock;
  f.cursor_row = cursor_row();
  f.cursor_col = cursor_col();
  for (int r = 1; r <= kFrameRows; ++r)
    for (int c = 1; c <= kFrameCols; ++c) f.at(r, c) = cell(r, c);
  return f;
}

}  // namespace vantrel::bench
