// What a terminal's own entry offers a drawing, in bytes: the length of the
// shortest sequence for each cursor move, for each insert or delete of
// characters, and for a repeat of the glyph before, each read from the
// entry's strings with their parameters filled in. A control sequence that
// takes 1 by default may leave each 1 out (ESC [ 1 ; 5 H is ESC [ ; 5 H,
// ESC [ 1 B is ESC [ B), though the entry spells it out. A move the entry
// lacks has no cost here: no drawing for that terminal can make it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "bench/frame.h"
#include "console/terminal_traits.h"
#include "console/terminfo.h"

namespace vantrel::bench {

inline constexpr int kNoSequence = 1 << 20;  // the entry has no such sequence

struct EntryCosts {
  bool rep = false;  // rep: a glyph repeated with ESC [ n b
  bool bce = true;   // erases fill in the current background
  // Colours below 16: a bright foreground is the bold of a dark one.
  bool bold_is_bright = false;

  // Moves that go to a place named in the sequence itself.
  std::array<std::array<int, kFrameCols + 1>, kFrameRows + 1> cup{};  // [row][col]
  std::array<int, kFrameCols + 1> hpa{};                              // to column n
  std::array<int, kFrameRows + 1> vpa{};                              // to row n
  // Relative moves by n cells (n from 1): the cud1/cuu1/cuf1/cub1 forms for 1.
  std::array<int, kFrameRows> down{}, up{};
  std::array<int, kFrameCols> right{}, left{};
  int cr = kNoSequence;
  int ri = kNoSequence;  // up one row
  // ht: to the next of the stops every 8 columns (it#8), the last column at
  // the end; cbt: to the stop before.
  int ht = kNoSequence;
  int cbt = kNoSequence;

  // The bytes after a glyph that repeat it n more times (n from 1).
  std::array<int, kFrameCols * kFrameRows> rep_tail{};
  // Insert or delete n characters at the cursor (n from 1).
  std::array<int, kFrameCols + 1> ich{}, dch{};
};

// Fills in one of the entry's parameterised strings (terminfo's % codes:
// %p1..%p9, %d, %c, %i, constants, arithmetic, comparisons and %? %t %e %;).
// Nothing for a code it does not know.
std::optional<std::string> expand_parameters(std::string_view cap, std::array<int, 9> params);

// The shortest form of a control sequence that means the same: each
// parameter 1 left out where the final byte takes 1 by default, and the
// empty parameters at the end dropped with their separators.
std::string shortest_form(std::string_view sequence);

// The costs of the entry; nothing, with a reason in `error`, when one of the
// strings it needs cannot be read.
std::optional<EntryCosts> entry_costs(const console::Terminfo& entry, std::string* error);

}  // namespace vantrel::bench
