#include "console/terminal_traits.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace vantrel::console {

// Readable failures: "Key(scan 115)" instead of raw bytes.
void PrintTo(const Key& key, std::ostream* os) {
  *os << "Key(" << (key.extended ? "scan " : "char ") << int{key.code} << ")";
}

namespace {

// This machine's entry for term, read through the system's databases only.
std::optional<Terminfo> machine_entry(const char* term) {
  TerminfoEnvironment env;
  return load_terminfo(term, env);
}

// The traits of this machine's entry for term; a failure when it has none
// (ncurses-term brings the entries the tests read).
std::optional<TerminalTraits> traits_of(const char* term, TerminalPlace place) {
  const std::optional<Terminfo> entry = machine_entry(term);
  if (!entry) {
    ADD_FAILURE() << "no entry for " << term << " on this machine (ncurses-term)";
    return std::nullopt;
  }
  return terminal_traits(entry, place);
}

std::optional<Key> key_for(const TerminalTraits& traits, std::string_view sequence) {
  for (const TerminalKey& k : traits.keys)
    if (k.sequence == sequence) return k.key;
  return std::nullopt;
}

TEST(TerminalTraits, WhatEachTerminalsEntryGives) {
  struct Case {
    const char* term;
    TerminalPlace place;
    bool bce;
    bool asks_shape;
    bool pause_key;  // ESC [ P is left to the built-in Pause key
  };
  const Case cases[] = {
      {"xterm-256color", {}, true, true, false},
      {"st-256color", {}, true, true, false},
      // GNU screen erases in the terminal's own background by default.
      {"screen", {}, false, false, false},
      {"screen-256color", {.inside_gnu_screen = true}, false, false, false},
      // tmux fills erased cells itself, whatever its entries say...
      {"tmux-256color", {.inside_tmux = true}, true, true, false},
      {"screen-256color", {.inside_tmux = true}, true, false, false},
      // ...unless GNU screen may be the one inside.
      {"screen-256color", {.inside_tmux = true, .inside_gnu_screen = true}, false, false, false},
      // The same entry reached without tmux (over ssh, say): no bce.
      {"tmux-256color", {}, false, true, false},
      {"linux", {.linux_console = true}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const std::optional<TerminalTraits> found = traits_of(c.term, c.place);
    if (!found) continue;
    const TerminalTraits& traits = *found;
    EXPECT_EQ(traits.back_color_erase, c.bce);
    EXPECT_EQ(traits.asks_cursor_shape, c.asks_shape);
    EXPECT_EQ(key_for(traits, "\x1b[P").has_value(), !c.pause_key);
    EXPECT_EQ(key_for(traits, "\x1b[3~"), Key::scan(scan::kDel));
    EXPECT_EQ(key_for(traits, "\x1b[2~"), Key::scan(scan::kIns));
  }
}

TEST(TerminalTraits, StsOwnKeysAndKeypadMode) {
  const std::optional<Terminfo> entry = machine_entry("st-256color");
  if (!entry) GTEST_SKIP() << "no st-256color entry on this machine";
  const TerminalTraits traits = terminal_traits(entry, {});
  EXPECT_EQ(traits.keypad_on, "\x1b[?1h\x1b=");
  EXPECT_EQ(traits.keypad_off, "\x1b[?1l\x1b>");
  // Outside the keypad mode st sends these for Delete, Insert and Ctrl+End.
  EXPECT_EQ(key_for(traits, "\x1b[P"), Key::scan(scan::kDel));
  EXPECT_EQ(key_for(traits, "\x1b[4h"), Key::scan(scan::kIns));
  EXPECT_EQ(key_for(traits, "\x1b[J"), Key::scan(scan::kCtrlEnd));
  // The extended capabilities' modified keys.
  EXPECT_EQ(key_for(traits, "\x1b[1;5D"), Key::scan(scan::kCtrlLeft));
  if (const std::optional<Terminfo> xterm = machine_entry("xterm-256color")) {
    EXPECT_EQ(key_for(terminal_traits(xterm, {}), "\x1b[3;5~"), Key::scan(scan::kCtrlDel));
  }
}

TEST(TerminalTraits, TheLinuxConsoleKeepsItsOwnMeaningsOfStsStrings) {
  const std::optional<TerminalTraits> traits = traits_of("linux", {.linux_console = true});
  if (!traits) return;
  EXPECT_FALSE(key_for(*traits, "\x1b[P").has_value()) << "Pause, the Ctrl+Break stand-in";
  EXPECT_FALSE(key_for(*traits, "\x1b[J").has_value());
}

// Where the keypad mode switches the application cursor mode on and the
// entry's arrows are SS3 forms, the bare CSI arrows are Ctrl+arrows (as
// PuTTY sends them); where the entry's arrows are the CSI forms they stay
// the arrows.
TEST(TerminalTraits, BareCsiArrowsFollowWhatTheEntrySaysTheArrowsAre) {
  struct Case {
    const char* term;
    TerminalPlace place;
    Key csi_left;
    Key csi_up;
  };
  const Key kCtrlLeft = Key::scan(scan::kCtrlLeft);
  const Key kCtrlUp = Key::scan(scan::kCtrlUp);
  const Case cases[] = {
      {"xterm", {}, kCtrlLeft, kCtrlUp},  // PuTTY's TERM
      {"putty", {}, kCtrlLeft, kCtrlUp},
      {"xterm-256color", {}, kCtrlLeft, kCtrlUp},
      {"st-256color", {}, kCtrlLeft, kCtrlUp},
      {"screen", {}, kCtrlLeft, kCtrlUp},
      {"tmux-256color", {.inside_tmux = true}, kCtrlLeft, kCtrlUp},
      {"vte-256color", {}, kCtrlLeft, kCtrlUp},
      // Its keypad string (ESC =) leaves the cursor mode normal.
      {"rxvt-unicode-256color", {}, Key::scan(scan::kLeft), Key::scan(scan::kUp)},
      // No keypad string, and the arrows are CSI forms.
      {"linux", {.linux_console = true}, Key::scan(scan::kLeft), Key::scan(scan::kUp)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const std::optional<TerminalTraits> traits = traits_of(c.term, c.place);
    if (!traits) continue;
    EXPECT_EQ(key_for(*traits, "\x1b[D"), c.csi_left);
    EXPECT_EQ(key_for(*traits, "\x1b[A"), c.csi_up);
  }
}

TEST(TerminalTraits, OnlyASetOfDecMode1IsTheApplicationCursorMode) {
  struct Case {
    const char* name;
    std::string smkx;
    bool ctrl;  // ESC [ D is Ctrl+Left
  };
  const Case cases[] = {
      {"mode 1 and the keypad", "\x1b[?1h\x1b=", true},
      {"mode 1 in a list", "\x1b[?1049;1h", true},
      {"mode 1 with padding", "\x1b[?1$<5>h", true},
      {"the keypad alone", "\x1b=", false},
      {"mode 12, not 1", "\x1b[?12h", false},
      {"mode 1 reset", "\x1b[?1l", false},
      {"ANSI mode 1, not the DEC one", "\x1b[1h", false},
      {"cut off", "\x1b[?1", false},
      {"another set, then mode 1", "\x1b[?25h\x1b[?1h", true},
  };
  for (const Case& c : cases) {
    Terminfo entry;
    entry.strings = {{"smkx", c.smkx}, {"kcub1", "\x1bOD"}};
    const TerminalTraits traits = terminal_traits(entry, {});
    EXPECT_EQ(key_for(traits, "\x1b[D"),
              c.ctrl ? std::optional<Key>(Key::scan(scan::kCtrlLeft)) : std::nullopt)
        << c.name;
  }
}

TEST(TerminalTraits, EachArrowFollowsItsOwnCapability) {
  Terminfo entry;
  entry.strings = {{"smkx", "\x1b[?1h"},
                   {"kcub1", "\x1bOD"},
                   {"kcuf1", "\x1bOC"},
                   {"kcuu1", "\x1b[A"}};  // kcud1 missing
  const TerminalTraits traits = terminal_traits(entry, {});
  EXPECT_EQ(key_for(traits, "\x1b[D"), Key::scan(scan::kCtrlLeft));
  EXPECT_EQ(key_for(traits, "\x1b[C"), Key::scan(scan::kCtrlRight));
  EXPECT_EQ(key_for(traits, "\x1b[A"), Key::scan(scan::kUp));
  EXPECT_FALSE(key_for(traits, "\x1b[B").has_value());
}

TEST(TerminalTraits, TheCursorShapeIsSetOnlyWhereTheEntrySaysHow) {
  struct Case {
    const char* term;
    TerminalPlace place;
    bool sets;
    std::string reset;
  };
  const Case cases[] = {
      {"xterm-256color", {}, true, "\x1b[2 q"},
      {"rxvt-unicode-256color", {}, false, ""},
      {"linux", {.linux_console = true}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    const std::optional<TerminalTraits> found = traits_of(c.term, c.place);
    if (!found) continue;
    const TerminalTraits& traits = *found;
    EXPECT_EQ(traits.sets_cursor_shape, c.sets);
    EXPECT_EQ(traits.cursor_shape_reset, c.reset);
  }
}

TEST(TerminalTraits, WithoutAnEntryTheBuiltInBehaviourStays) {
  const TerminalTraits traits = terminal_traits(std::nullopt, {});
  EXPECT_TRUE(traits.back_color_erase);
  EXPECT_FALSE(traits.asks_cursor_shape);
  EXPECT_TRUE(traits.sets_cursor_shape);
  EXPECT_TRUE(traits.keys.empty());
  EXPECT_EQ(traits.keypad_on, "");
}

TEST(TerminalTraits, PaddingIsDropped) {
  EXPECT_EQ(without_padding("\x1b[2J$<50>"), "\x1b[2J");
  EXPECT_EQ(without_padding("a$<2*/>b$"), "ab$");
  EXPECT_EQ(without_padding("$<unclosed"), "$<unclosed");
}

}  // namespace
}  // namespace vantrel::console
