#include "platform/terminal.h"

#include <algorithm>

#include "console/key_records.h"
#include "platform/signals.h"
#include "platform/windows/win32.h"

namespace vantrel::platform {

namespace {

// Keys as records, one at a time: no line editing, no echo, Ctrl+C a key
// (processed input off; Ctrl+Break still reaches the control handler), and
// the window's new sizes reported as input.
constexpr DWORD kRawInputMode = ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;

constexpr std::size_t kRecords = 128;

console::KeyRecord key_record(const KEY_EVENT_RECORD& key) {
  return console::KeyRecord{key.bKeyDown != 0, key.wRepeatCount, key.wVirtualKeyCode,
                            static_cast<char16_t>(key.uChar.UnicodeChar), key.dwControlKeyState};
}

}  // namespace

struct Terminal::Saved {
  HANDLE input = INVALID_HANDLE_VALUE;  // the console's input, when it is one
  bool input_saved = false;
  DWORD input_mode = 0;
  bool screen_saved = false;
  DWORD screen_mode = 0;
  CONSOLE_CURSOR_INFO cursor{};
  WORD attributes = 0;
  bool own_input = false;  // opened here: standard input is no console
  console::KeyRecordReader reader;
  std::vector<console::KeyEvent> events;
};

Terminal::Terminal() : saved_(std::make_unique<Saved>()) {}

Terminal::~Terminal() {
  if (saved_->own_input) CloseHandle(saved_->input);
  if (screen_ != kNoHandle && screen_ != standard_output()) CloseHandle(to_win32(screen_));
}

void Terminal::open() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  stdin_tty_ = is_console(in);
  stdout_tty_ = is_console(out);
  Saved& s = *saved_;
  if (stdin_tty_) {
    s.input = in;
  } else {
    // The console the screen is drawn on, when there is one: its keys must
    // not raise the break while standard input comes from elsewhere.
    s.input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    s.own_input = s.input != INVALID_HANDLE_VALUE;
  }
  if (stdout_tty_) {
    screen_ = from_win32(out);
  } else if (stdin_tty_) {
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen != INVALID_HANDLE_VALUE) screen_ = from_win32(screen);
  }
}

void Terminal::enter_raw_mode() {
  if (raw_) return;
  Saved& s = *saved_;
  if (s.input != INVALID_HANDLE_VALUE && GetConsoleMode(s.input, &s.input_mode))
    s.input_saved = SetConsoleMode(s.input, kRawInputMode) != 0;
  const HANDLE screen = to_win32(screen_);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (screen_ != kNoHandle && GetConsoleMode(screen, &s.screen_mode) &&
      GetConsoleCursorInfo(screen, &s.cursor) && GetConsoleScreenBufferInfo(screen, &info)) {
    s.attributes = info.wAttributes;
    s.screen_saved = true;
  }
  // Backspace is its own key on a console.
  erase_ = 8;
  raw_ = true;
}

bool Terminal::leave_raw_mode(int) {
  if (!raw_) return true;
  Saved& s = *saved_;
  bool given_back = true;
  // Cells are written at once: nothing is queued to wait for.
  if (s.screen_saved) {
    const HANDLE screen = to_win32(screen_);
    given_back = SetConsoleMode(screen, s.screen_mode) && given_back;
    given_back = SetConsoleCursorInfo(screen, &s.cursor) && given_back;
    given_back = SetConsoleTextAttribute(screen, s.attributes) && given_back;
  }
  if (s.input_saved) given_back = SetConsoleMode(s.input, s.input_mode) && given_back;
  s.input_saved = s.screen_saved = false;
  raw_ = false;
  return given_back;
}

void Terminal::restore_in_signal_handler() const noexcept {
  if (!raw_) return;
  const Saved& s = *saved_;
  if (s.screen_saved) {
    const HANDLE screen = to_win32(screen_);
    SetConsoleCursorInfo(screen, &s.cursor);
    SetConsoleTextAttribute(screen, s.attributes);
  }
  if (s.input_saved) SetConsoleMode(s.input, s.input_mode);
}

WindowSize Terminal::window_size() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (screen_ != kNoHandle && GetConsoleScreenBufferInfo(to_win32(screen_), &info)) {
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    const int cols = info.srWindow.Right - info.srWindow.Left + 1;
    if (rows > 0 && cols > 0) return {rows, cols};
  }
  return {25, 80};  // a console that cannot tell is taken to fit
}

ReadResult Terminal::read_keyboard(char*, std::size_t, std::vector<console::Key>& keys) {
  Saved& s = *saved_;
  DWORD waiting = 0;
  if (!GetNumberOfConsoleInputEvents(s.input, &waiting)) return {ReadEnd::kError, 0};
  if (waiting == 0) return {ReadEnd::kWouldBlock, 0};
  INPUT_RECORD records[kRecords];
  DWORD got = 0;
  // Only what waits: the read never blocks.
  if (!ReadConsoleInputW(s.input, records, std::min<DWORD>(waiting, kRecords), &got))
    return {ReadEnd::kError, 0};
  const std::size_t before = keys.size();
  for (DWORD i = 0; i < got; ++i) {
    const INPUT_RECORD& record = records[i];
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      note_resize();
    } else if (record.EventType == KEY_EVENT) {
      s.reader.take(key_record(record.Event.KeyEvent), s.events);
    }
  }
  for (const console::KeyEvent& event : s.events) {
    if (event.is_break)
      request_break();
    else
      keys.push_back(event.key);
  }
  s.events.clear();
  // Records of no key (a release, the mouse, the focus): the caller waits again.
  return {keys.size() > before ? ReadEnd::kData : ReadEnd::kWouldBlock, 0};
}

void Terminal::discard_typed() {
  if (stdin_tty_) FlushConsoleInputBuffer(saved_->input);
}

}  // namespace vantrel::platform
