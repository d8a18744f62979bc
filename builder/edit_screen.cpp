// The editor on a terminal: rows 1 to 23 the script's lines, row 24 the
// current line's diagnostic (or what the last action did), row 25 the keys.
//
//   ►  12 E Ask 30 21                      the current line on a blue bar
//      13   IF 1="yes"                     E: check finds an error, W: a warning
//           (end of the script)            one past the last line: Ins appends
//
// Alt+Up and Alt+Down move the current line; F7 and F8 do the same on
// terminals that send nothing for Alt with an arrow key (or where the
// window manager takes those).
#include <algorithm>
#include <string>

#include "builder/editor.h"
#include "builder/session.h"
#include "console/key.h"
#include "console/program_end.h"
#include "console/shown_text.h"
#include "console/text_screen.h"

namespace vantrel::builder {
namespace {

using console::Key;
namespace scan = console::scan;

constexpr int kLineList = 9050;
constexpr int kListRows = 23;
constexpr int kDiagnosticRow = 24;
constexpr int kKeysRow = 25;

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
constexpr std::uint8_t kCtrlC = 3;
constexpr std::uint8_t kCtrlY = 25;
constexpr std::uint8_t kCtrlZ = 26;
constexpr std::uint8_t kF7 = scan::kF1 + 6;
constexpr std::uint8_t kF8 = scan::kF1 + 7;

// Colours: the list white on black, the current line on a blue bar, the
// marks red (error) and yellow (warning), the keys yellow on blue.
constexpr int kBlack = 0, kBlue = 1, kCyan = 3, kWhite = 7, kLightGreen = 10, kLightCyan = 11,
              kLightRed = 12, kYellow = 14, kBrightWhite = 15, kGrey = 8;
constexpr char kMore = '\xAF';  // », where a row cuts a line short

// The text cut to the columns left, » in the last when it goes on.
std::string fitted(std::string text, std::size_t columns) {
  if (text.size() > columns) {
    text.resize(columns);
    text.back() = kMore;
  }
  return text;
}

struct View {
  std::size_t top = 1;  // the line on row 1
  std::string message;  // what the last action did, shown on row 24 once
};

class ScreenFace {
 public:
  explicit ScreenFace(Editor& editor) : editor_(editor), c_(editor.console()) {}

  void run();

 private:
  std::size_t lines() const { return editor_.document().size(); }
  std::size_t current() const { return editor_.current(); }
  void go_to(std::size_t line) {
    editor_.set_current(std::clamp<std::size_t>(line, 1, lines() + 1));
  }
  void draw();
  void draw_line(int row, std::size_t n, std::size_t width);
  void draw_end_row(int row, std::size_t width);
  void draw_diagnostic_row();
  void draw_keys_row();
  // Acts on one key; false when it leaves.
  bool act(const Key& key);
  void beep() {
    if (console::TextScreen* screen = c_.screen()) screen->ring_bell();
  }

  Editor& editor_;
  console::Console& c_;
  View view_;
};

void ScreenFace::draw_line(int row, std::size_t n, std::size_t width) {
  const bool is_current = n == current();
  const int bg = is_current ? kBlue : kBlack;
  const std::string text = list_row(editor_, n, width);
  // The row's pieces: marker, number, mark, text.
  c_.move_cursor(row, 1);
  c_.set_color(kYellow, bg);
  c_.print(text.substr(0, 1), false, false);
  c_.set_color(is_current ? kLightCyan : kCyan, bg);
  c_.print(text.substr(1, width), false, false);
  const LineMark mark = editor_.mark(n);
  c_.set_color(mark == LineMark::kError ? kLightRed : kYellow, bg);
  c_.print(text.substr(1 + width, 2), false, false);
  c_.set_color(is_current ? kBrightWhite : kWhite, bg);
  const std::size_t used = width + 3;
  std::string rest = fitted(text.substr(used), console::kCols - used);
  // The bar runs the whole row.
  if (is_current) rest.resize(console::kCols - used, ' ');
  c_.print(rest, false, false);
}

void ScreenFace::draw_end_row(int row, std::size_t width) {
  const bool is_current = current() == lines() + 1;
  const int bg = is_current ? kBlue : kBlack;
  c_.move_cursor(row, 1);
  c_.set_color(kYellow, bg);
  c_.print(is_current ? "\x10" : " ", false, false);
  c_.set_color(is_current ? kLightCyan : kGrey, bg);
  std::string text = std::string(width + 3, ' ') + "(end of the script)";
  if (is_current) text.resize(console::kCols - 1, ' ');
  c_.print(text, false, false);
}

void ScreenFace::draw_diagnostic_row() {
  c_.move_cursor(kDiagnosticRow, 1);
  std::string text;
  int fg = kLightGreen;
  if (!view_.message.empty()) {
    text = view_.message;
    fg = kLightCyan;
  } else if (current() > lines()) {
    text = lines() == 0 ? "The script has no lines: Ins adds one."
                        : "End of the script: Ins adds a line here.";
  } else {
    text = "Line " + std::to_string(current()) + "/" + std::to_string(lines()) + ": ";
    if (const questionnaire::Diagnostic* d = editor_.first_diagnostic(current())) {
      const bool error = d->severity == questionnaire::Severity::kError;
      text += error ? "error: " : "warning: ";
      text += d->text;
      fg = error ? kLightRed : kYellow;
    } else {
      text += "no error or warning.";
    }
  }
  c_.set_color(fg, kBlack);
  c_.print(fitted(console::shown_text(text), console::kCols), false, false);
}

void ScreenFace::draw_keys_row() {
  // Each key and what it does; 79 columns in all.
  static constexpr std::string_view kKeys[][2] = {
      {" Enter", " Edit"},  {"  Ins", " Add"},
      {"  Del", " Delete"}, {"  Alt+\x18\x19/F7,F8", " Move"},
      {"  ^Z", " Undo"},    {"  ^Y", " Redo"},
      {"  Esc", " Quit"},
  };
  c_.move_cursor(kKeysRow, 1);
  std::size_t used = 0;
  for (const auto& key : kKeys) {
    c_.set_color(kYellow, kBlue);
    c_.print(key[0], false, false);
    c_.set_color(kBrightWhite, kBlue);
    c_.print(key[1], false, false);
    used += key[0].size() + key[1].size();
  }
  c_.print(std::string(console::kCols - used, ' '), false, false);
}

void ScreenFace::draw() {
  // A form may have shown the label line (Ctrl+T); row 25 is the keys'.
  c_.function_keys_off();
  if (current() < view_.top) view_.top = current();
  if (current() >= view_.top + kListRows) view_.top = current() - kListRows + 1;
  // No screen runs past the end row with rows to spare above it.
  const std::size_t last_top = lines() + 1 > kListRows ? lines() + 2 - kListRows : 1;
  view_.top = std::min(view_.top, last_top);
  c_.set_color(kWhite, kBlack);
  c_.clear_screen();
  const std::size_t width = number_width(lines());
  for (int row = 1; row <= kListRows; ++row) {
    const std::size_t n = view_.top + static_cast<std::size_t>(row) - 1;
    if (n <= lines()) {
      draw_line(row, n, width);
    } else if (n == lines() + 1) {
      draw_end_row(row, width);
    }
  }
  draw_diagnostic_row();
  draw_keys_row();
  view_.message.clear();
}

bool ScreenFace::act(const Key& key) {
  const std::size_t n = current();
  const bool on_line = n <= lines();
  if (key.extended) {
    switch (key.code) {
      case scan::kUp:
        go_to(n - 1);
        return true;
      case scan::kDown:
        go_to(n + 1);
        return true;
      case scan::kPgUp:
        view_.top = view_.top > kListRows ? view_.top - kListRows : 1;
        go_to(n > kListRows ? n - kListRows : 1);
        return true;
      case scan::kPgDn:
        view_.top += kListRows;
        go_to(n + kListRows);
        return true;
      case scan::kHome:
        go_to(view_.top);
        return true;
      case scan::kEnd:
        go_to(view_.top + kListRows - 1);
        return true;
      case scan::kCtrlHome:
        go_to(1);
        return true;
      case scan::kCtrlEnd:
        go_to(std::max<std::size_t>(lines(), 1));
        return true;
      case scan::kIns:
        if (const std::optional<std::string> text = editor_.ask_new_line()) {
          view_.message = editor_.insert_line(n, *text);
        } else {
          view_.message = Editor::not_confirmed();
        }
        return true;
      case scan::kDel:
        if (!on_line) break;
        view_.message = editor_.ask_delete(n) ? editor_.delete_line(n) : Editor::not_confirmed();
        return true;
      case scan::kAltUp:
      case kF7:
        if (!on_line || n == 1) break;
        view_.message = editor_.move_line(n, n - 1);
        return true;
      case scan::kAltDown:
      case kF8:
        if (n >= lines()) break;
        view_.message = editor_.move_line(n, n + 1);
        return true;
      default:
        break;
    }
    beep();
    return true;
  }
  if (key.is_glyph) {
    beep();
    return true;
  }
  switch (key.code) {
    case kEnter:
      if (!on_line) break;
      if (const std::optional<std::string> text = editor_.ask_changed_line(n)) {
        view_.message = editor_.change_line(n, *text);
      } else {
        view_.message = Editor::not_confirmed();
      }
      return true;
    case kCtrlZ:
      view_.message = editor_.undo();
      return true;
    case kCtrlY:
      view_.message = editor_.redo();
      return true;
    case kEsc:
    case 'q':
    case 'Q':
      return false;
    case kCtrlC:
      throw console::ProgramEnd{console::EndReason::kBreak, std::nullopt, c_.current_line()};
    default:
      break;
  }
  beep();
  return true;
}

void ScreenFace::run() {
  for (;;) {
    draw();
    c_.begin_step(kLineList);
    if (!act(c_.wait_for_key())) break;
  }
  c_.set_color(kWhite, kBlack);
  c_.clear_screen();
}

}  // namespace

void run_edit_screen(Editor& editor) {
  ScreenFace(editor).run();
}

}  // namespace vantrel::builder
