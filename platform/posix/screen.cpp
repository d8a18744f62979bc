/*
 * Answers that the screen takes escape sequences and builds the console::ScreenOutput for it, with
 * the traits set before the caller receives it.
 */
#include "platform/screen.h"

#include "console/screen_output.h"

namespace vantrel::platform {

bool screen_uses_escape_sequences() {
  return true;
}

std::unique_ptr<console::Screen> open_screen(Handle screen, const ScreenSetup& setup,
                                             const console::TerminalTraits& traits) {
  auto out =
      std::make_unique<console::ScreenOutput>(screen, setup.utf8, setup.linux_console, setup.size);
  out->set_traits(traits);
  return out;
}

}  // namespace vantrel::platform
