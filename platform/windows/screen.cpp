#include "platform/screen.h"

#include "platform/windows/console_cells.h"
#include "platform/windows/win32.h"

namespace vantrel::platform {

// The console's cells are written directly: no terminal description needed.
bool screen_uses_escape_sequences() {
  return false;
}

std::unique_ptr<console::Screen> open_screen(Handle screen, const ScreenSetup& setup,
                                             const console::TerminalTraits&) {
  return std::make_unique<console::CellOutput>(std::make_unique<ConsoleCells>(to_win32(screen)),
                                               setup.size);
}

}  // namespace vantrel::platform
