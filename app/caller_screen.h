// The player's caller screen on the console's own screen model: read for a
// DisplayFile to draw on, and written back with what the file drew.
#pragma once

#include "console/text_screen.h"
#include "questionnaire/ansi_screen.h"

namespace vantrel::app {

questionnaire::CallerScreen caller_screen_of(const console::TextScreen& screen);
void put_caller_screen(console::TextScreen& screen, const questionnaire::CallerScreen& drawn);

}  // namespace vantrel::app
