// The Windows side's console parts on a real console: raw mode and its
// give-back, key records read as keys, cells written and read back. They
// need a console: under ctest the streams are pipes and they are skipped;
// the wine tests run them with the streams on a pty, where wine gives the
// program a console (tests/wine/unit_console_test.cpp).
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "console/cell_output.h"
#include "platform/io.h"
#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/windows/console_cells.h"
#include "platform/windows/win32.h"

namespace vantrel::platform {
namespace {

// Holds the standard console handles for each test. They come from GetStdHandle and belong to the
// process, so the fixture does not close them.
class WindowsConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = GetStdHandle(STD_INPUT_HANDLE);
    out_ = GetStdHandle(STD_OUTPUT_HANDLE);
    // GTEST_SKIP returns from SetUp, so without a console neither the handlers are installed nor
    // the input flushed, and the test body does not run.
    if (!is_console(in_) || !is_console(out_)) GTEST_SKIP() << "no console on the standard streams";
    install_signal_handlers();
    // Records left over from an earlier test would otherwise be read as this test's keys.
    FlushConsoleInputBuffer(in_);
  }

  // Builds one key record. A key that types no character, such as an arrow, passes 0 for ch; a
  // release passes down = false.
  static INPUT_RECORD key(WORD vk, wchar_t ch, bool down = true, DWORD modifiers = 0) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = down;
    r.Event.KeyEvent.wRepeatCount = 1;
    r.Event.KeyEvent.wVirtualKeyCode = vk;
    r.Event.KeyEvent.uChar.UnicodeChar = ch;
    r.Event.KeyEvent.dwControlKeyState = modifiers;
    return r;
  }

  HANDLE in_ = nullptr;
  HANDLE out_ = nullptr;
};

// Sets recognisable console settings, lets raw mode and a screen change them, and checks that
// leave_raw_mode() brings them back. The values must be set before enter_raw_mode(), or there
// would be nothing known to compare with.
TEST_F(WindowsConsole, RawModeAndTheSettingsGivenBackAsFound) {
  const DWORD cooked = ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT;
  ASSERT_TRUE(SetConsoleMode(in_, cooked));
  // A cursor 40 percent high, and the colours 0x2E below, differ from what the test sets later, so
  // a missed restore shows.
  const CONSOLE_CURSOR_INFO found_cursor{40, TRUE};
  ASSERT_TRUE(SetConsoleCursorInfo(out_, &found_cursor));
  ASSERT_TRUE(SetConsoleTextAttribute(out_, 0x2E));

  Terminal terminal;
  terminal.open();
  ASSERT_TRUE(terminal.stdin_is_tty());
  ASSERT_TRUE(terminal.stdout_is_tty());
  terminal.enter_raw_mode();
  DWORD mode = 0;
  ASSERT_TRUE(GetConsoleMode(in_, &mode));
  EXPECT_EQ(mode & cooked, 0u) << "Ctrl+C must be a key, keys must come at once, unechoed";
  EXPECT_NE(mode & ENABLE_WINDOW_INPUT, 0u) << "new window sizes come as input";

  // The screen changes the cursor and the colours in use.
  ConsoleCells cells(out_);
  ASSERT_TRUE(cells.set_cursor_shape(console::CursorShape::kHidden));
  ASSERT_TRUE(SetConsoleTextAttribute(out_, 0x07));
  ASSERT_TRUE(terminal.leave_raw_mode());

  ASSERT_TRUE(GetConsoleMode(in_, &mode));
  // ENABLE_WINDOW_INPUT is in the mask as well, so the flag raw mode added must be gone, not just
  // the cooked flags back.
  EXPECT_EQ(mode & (cooked | ENABLE_WINDOW_INPUT), cooked);
  CONSOLE_CURSOR_INFO cursor{};
  ASSERT_TRUE(GetConsoleCursorInfo(out_, &cursor));
  EXPECT_EQ(cursor.dwSize, found_cursor.dwSize);
  EXPECT_TRUE(cursor.bVisible);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(out_, &info));
  EXPECT_EQ(info.wAttributes, 0x2E);
}

TEST_F(WindowsConsole, KeyRecordsAreReadAsKeysBreaksAndResizes) {
  Terminal terminal;
  terminal.open();
  terminal.enter_raw_mode();
  // Break and resize events may be pending from earlier, and would wake the waits below with
  // kSignal. Both are taken and the wake is drained, and the zero-length wait then confirms that
  // nothing is left.
  take_signal(SignalEvent::kBreak);
  take_signal(SignalEvent::kResize);
  drain_signal_wake();
  EXPECT_EQ(wait_readable(standard_input(), 0), Wake::kTimeout);

  // Seven records must give four keys: the two releases and the lone Shift press yield none.
  // Ctrl+C comes as character 3, because raw mode keeps the console from acting on it, and VK_F1 +
  // 2 is the third function key.
  std::vector<INPUT_RECORD> records = {key(VK_UP, 0),    key(VK_UP, 0, false),
                                       key('A', L'a'),   key('A', L'a', false),
                                       key(VK_SHIFT, 0), key('C', 3, true, LEFT_CTRL_PRESSED),
                                       key(VK_F1 + 2, 0)};
  DWORD written = 0;
  ASSERT_TRUE(
      WriteConsoleInputW(in_, records.data(), static_cast<DWORD>(records.size()), &written));
  ASSERT_EQ(written, records.size());
  ASSERT_EQ(wait_readable(standard_input(), 5000), Wake::kReady);
  std::vector<console::Key> keys;
  char bytes[16];
  const ReadResult read = terminal.read_keyboard(bytes, sizeof bytes, keys);
  EXPECT_EQ(read.end, ReadEnd::kData);
  EXPECT_EQ(read.size, 0u) << "a console gives keys, no bytes to decode";
  const std::vector<console::Key> expected = {
      console::Key::scan(console::scan::kUp), console::Key::character('a'),
      console::Key::character(3), console::Key::scan(console::scan::kF1 + 2)};
  EXPECT_EQ(keys, expected);

  // The Pause key and a new size: no key, but the waits wake for them.
  INPUT_RECORD size{};
  size.EventType = WINDOW_BUFFER_SIZE_EVENT;
  size.Event.WindowBufferSizeEvent.dwSize = COORD{100, 40};
  // Both records make the input readable, so the first wait reports kReady. Reading them yields no
  // key and ends in kWouldBlock, but raises the two events, and so the next wait reports kSignal.
  records = {key(VK_PAUSE, 0), size};
  ASSERT_TRUE(
      WriteConsoleInputW(in_, records.data(), static_cast<DWORD>(records.size()), &written));
  ASSERT_EQ(wait_readable(standard_input(), 5000), Wake::kReady);
  keys.clear();
  EXPECT_EQ(terminal.read_keyboard(bytes, sizeof bytes, keys).end, ReadEnd::kWouldBlock);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(wait_readable(standard_input(), 5000), Wake::kSignal);
  EXPECT_TRUE(take_signal(SignalEvent::kBreak));
  EXPECT_TRUE(take_signal(SignalEvent::kResize));
  terminal.leave_raw_mode();
}

// Sends a screen through CellOutput to the real console and reads the cells back from the console
// buffer, so glyph conversion, colours, position and cursor shape are checked end to end.
TEST_F(WindowsConsole, CellsWrittenAreTheScreensGlyphsAndColours) {
  Terminal terminal;
  terminal.open();
  const WindowSize size = terminal.window_size();
  if (size.rows < console::kRows || size.cols < console::kCols)
    GTEST_SKIP() << "a console window smaller than 80x25";
  CONSOLE_SCREEN_BUFFER_INFO info{};
  ASSERT_TRUE(GetConsoleScreenBufferInfo(out_, &info));
  // The visible window may start anywhere in a larger console buffer, so the expected positions
  // are counted from its top left corner.
  const COORD origin{info.srWindow.Left, info.srWindow.Top};

  console::CellOutput out(std::make_unique<ConsoleCells>(out_), size);
  // CellOutput owns the screen; this reference lets the test set cells directly and is valid while
  // out lives.
  console::TextScreen& screen = *out.edit_screen();
  ASSERT_TRUE(out.set_color(14, 1));
  ASSERT_TRUE(out.move_cursor(3, 10));
  out.print("Hi", false, true);
  screen.set_cell(4, 1,
                  console::Cell{0xB0, console::make_attr(4, 2)});  // light shade, red on green
  screen.set_cell(4, 2, console::Cell{0x00, console::make_attr(7, 0)});  // NUL: a blank
  screen.set_cursor_shape(console::CursorShape::kBlock);
  ASSERT_TRUE(out.move_cursor(10, 20));
  ASSERT_EQ(out.send(Room::kUnknown), console::Sent::kDone);

  // Reads one cell by its screen position, counted from 1. SMALL_RECT includes both corners, so
  // equal corners select a single cell; the region is not const because the call writes back the
  // area it read.
  auto cell_at = [&](int row, int col) {
    CHAR_INFO got{};
    SMALL_RECT region{
        static_cast<SHORT>(origin.X + col - 1), static_cast<SHORT>(origin.Y + row - 1),
        static_cast<SHORT>(origin.X + col - 1), static_cast<SHORT>(origin.Y + row - 1)};
    EXPECT_TRUE(ReadConsoleOutputW(out_, &got, COORD{1, 1}, COORD{0, 0}, &region));
    return got;
  };
  EXPECT_EQ(cell_at(3, 10).Char.UnicodeChar, L'H');
  // The background is in the high four bits and the foreground in the low four: 14 on 1 is 0x1E,
  // and 4 on 2 below is 0x24. The mask drops the console's other attribute bits.
  EXPECT_EQ(cell_at(3, 10).Attributes & 0xFF, 0x1E);
  EXPECT_EQ(cell_at(3, 11).Char.UnicodeChar, L'i');
  EXPECT_EQ(cell_at(4, 1).Char.UnicodeChar, 0x2591);
  EXPECT_EQ(cell_at(4, 1).Attributes & 0xFF, 0x24);
  EXPECT_EQ(cell_at(4, 2).Char.UnicodeChar, L' ') << "a NUL cell is written as a blank";
  // The last cell was not touched by the test. Its blank in 0x07 shows that the first send covers
  // the whole screen, not just the cells that were edited.
  EXPECT_EQ(cell_at(25, 80).Char.UnicodeChar, L' ');
  EXPECT_EQ(cell_at(25, 80).Attributes & 0xFF, 0x07);

  ASSERT_TRUE(GetConsoleScreenBufferInfo(out_, &info));
  // Console coordinates count from 0, so row 10, column 20 is 9 down and 19 across from the
  // origin.
  EXPECT_EQ(info.dwCursorPosition.X, origin.X + 19);
  EXPECT_EQ(info.dwCursorPosition.Y, origin.Y + 9);
  CONSOLE_CURSOR_INFO cursor{};
  ASSERT_TRUE(GetConsoleCursorInfo(out_, &cursor));
  EXPECT_TRUE(cursor.bVisible);
  EXPECT_EQ(cursor.dwSize, 50u) << "insert mode: the lower half of the cell";
  screen.set_cursor_shape(console::CursorShape::kUnderline);
  // A change of cursor shape alone, with no cell edited, must still reach the console.
  ASSERT_EQ(out.send(Room::kUnknown), console::Sent::kDone);
  ASSERT_TRUE(GetConsoleCursorInfo(out_, &cursor));
  EXPECT_LT(cursor.dwSize, 50u);
  screen.set_cursor_shape(console::CursorShape::kHidden);
  ASSERT_EQ(out.send(Room::kUnknown), console::Sent::kDone);
  ASSERT_TRUE(GetConsoleCursorInfo(out_, &cursor));
  EXPECT_FALSE(cursor.bVisible);
  // The code page is the console's, untouched.
  const UINT page = GetConsoleOutputCP();
  ASSERT_EQ(out.send(Room::kUnknown), console::Sent::kDone);
  EXPECT_EQ(GetConsoleOutputCP(), page);
}

}  // namespace
}  // namespace vantrel::platform
