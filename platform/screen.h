// The screen the text screen is shown on: a terminal driven by escape
// sequences, or a console whose cells are written directly.
#pragma once

#include <memory>

#include "platform/handle.h"
#include "platform/terminal.h"

namespace vantrel::console {
class Screen;
struct TerminalTraits;
}  // namespace vantrel::console

namespace vantrel::platform {

// Whether the screen is drawn with escape sequences, and so needs the
// terminal's description (TERM) to draw at all.
bool screen_uses_escape_sequences();

struct ScreenSetup {
  bool utf8 = true;
  bool linux_console = false;
  WindowSize size;
};
std::unique_ptr<console::Screen> open_screen(Handle screen, const ScreenSetup& setup,
                                             const console::TerminalTraits& traits);

}  // namespace vantrel::platform
