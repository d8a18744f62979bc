// A text as the screen shows it where its bytes must not act on the screen
// (a script's line in the editor): a tab as blanks to the next column of 8,
// and each byte that would act instead of showing (bell, line feed, CR, form
// feed, the cursor moves) in caret form, ^G. Every other byte is its glyph.
#pragma once

#include <string>
#include <string_view>

namespace vantrel::console {

std::string shown_text(std::string_view text);

}  // namespace vantrel::console
