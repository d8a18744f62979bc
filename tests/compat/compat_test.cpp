// The real program in real terminal emulators: tmux (two TERMs in its pane),
// GNU screen, xterm, rxvt-unicode, st, PuTTY's pterm, sakura (VTE), kitty,
// alacritty, mlterm and Konsole. For each: the screens of a fixed
// session cell for cell against the same session on libvterm, the editing
// keys as the emulator's own key events (checked in the script file), and
// the terminal as the program leaves it. At the end a matrix of emulator by
// part. VANTREL_COMPAT_BINARY names another binary to test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "tests/compat/command.h"
#include "tests/compat/terminals.h"
#include "tests/support/process.h"

namespace vantrel::compat {
namespace {

using testing::file_exists;
using testing::read_file;
using testing::write_file;

std::string binary() {
  const char* chosen = std::getenv("VANTREL_COMPAT_BINARY");
  return chosen && *chosen ? std::filesystem::absolute(chosen).string()
                           : std::string(VANTREL_BINARY);
}

// Notes for the matrix beside pass or fail (what could not be checked).
std::map<std::string, std::vector<std::string>>& notes() {
  static std::map<std::string, std::vector<std::string>> n;
  return n;
}
void note(const std::string& text) {
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  notes()[std::string(t->test_suite_name()) + "." + t->name()].push_back(text);
}

// Control characters shown as \e, \r, \x7f.
std::string escaped(std::string_view bytes) {
  std::string s;
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      s += "\\e";
    } else if (c == '\r') {
      s += "\\r";
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      s += hex;
    } else {
      s += static_cast<char>(c);
    }
  }
  return s;
}

// The rows that show anything, joined: what the screen says when a prompt
// did not come.
std::string screen_words(const Grid& g) {
  std::string s;
  for (int r = 1; r <= kRows; ++r) {
    std::string row = g.row_text(r);
    const std::size_t lead = row.find_first_not_of(' ');
    if (lead == std::string::npos) continue;
    if (!s.empty()) s += " | ";
    s += row.substr(lead);
  }
  return s.size() > 300 ? s.substr(0, 300) + "..." : s;
}

const std::string kTitleKeyRow = std::string(29, ' ') + "-> Press Any Key <-";
const std::string kNamePrompt = "What FILENAME will you use (NO EXTENSION!)?";
const std::string kMenuPrompt = std::string(18, ' ') + "Input?";

// A point of the session: the row that shows it has come, whether its
// screen is compared, and what is typed there.
struct Stage {
  const char* name;
  int row;
  std::string shows;
  bool compared;
  std::vector<Step> then;
};

const std::vector<Stage>& session_stages() {
  static const std::vector<Stage> stages = {
      {"title screen", 20, kTitleKeyRow, true, {text(" ")}},
      {"file-name prompt", 1, kNamePrompt, true,
       {text("quiz"), key(Key::kEnter), text("15"), key(Key::kEnter), text("1"), key(Key::kEnter)}},
      {"options menu", 19, kMenuPrompt, true, {text("a"), key(Key::kEnter)}},
      {"form", 1, "Parameter 1?", true,
       {text("20"), key(Key::kEnter), text("1"), key(Key::kEnter)}},
      {"form's line", 4, "CORRECT?", false, {text("n"), key(Key::kEnter)}},
      {"options menu again", 19, kMenuPrompt, false, {text("DONE"), key(Key::kEnter)}},
      {"closing menu", 7, "Option?", true, {}},
  };
  return stages;
}

// The screens of the session on libvterm (TERM=xterm-256color), the
// emulator the other tests trust: what every emulator must show.
const std::map<std::string, Grid>& reference_screens() {
  static std::map<std::string, Grid> screens;
  if (!screens.empty()) return screens;
  testing::ScratchDir dir;
  testing::PtyRun run(binary(), dir.path());
  for (const Stage& stage : session_stages()) {
    if (!run.wait_row(stage.row, stage.shows)) {
      ADD_FAILURE() << "reference on libvterm: " << stage.name << " never came; row "
                    << stage.row << " shows \"" << run.screen().row_text(stage.row) << "\"";
      screens.clear();
      return screens;
    }
    // What the program writes after the row appears belongs to the screen.
    run.wait_until([](const testing::VtermScreen&) { return false; }, 200);
    if (stage.compared) screens[stage.name] = grid_of(run.screen());
    for (const Step& step : stage.then) run.send(step.is_key ? "\r" : step.text);
  }
  return screens;
}

// One run of in_terminal.sh and the program in an emulator.
class Session {
 public:
  explicit Session(const std::string& terminal) : terminal_(make_terminal(terminal)) {
    paths_.run = dir_.path();
    paths_.work = dir_.file("work");
    paths_.script = COMPAT_SCRIPT;
    paths_.program = binary();
    std::filesystem::create_directory(paths_.work);
  }
  ~Session() { terminal_->stop(); }

  // Starts the emulator; the program starts once the settings before are
  // noted (and the cursor looked at, when before is given).
  Started start(std::string& why, CursorLook* before = nullptr) {
    const Started started = terminal_->start(paths_, why);
    if (started != Started::kYes) return started;
    if (!look_at_cursor("before", before) || !wait_file("ready", 10000)) {
      why = "the script in the emulator never got ready; screen: " +
            screen_words(terminal_->read());
      return Started::kFailed;
    }
    write_file(paths_.run + "/start", "");
    return Started::kYes;
  }

  // Waits for the program's end and the settings after it; looks at the
  // cursor first when after is given.
  bool finish(int timeout_ms, CursorLook* after = nullptr) {
    return look_at_cursor("after", after, timeout_ms) && wait_file("ended", 5000);
  }

  void type(const std::vector<Step>& steps) {
    for (const Step& s : steps) terminal_->send(s);
  }

  bool wait_row(int row, const std::string& shows, int timeout_ms = 5000) {
    return poll_until([&] { return terminal_->read().row_text(row) == shows; }, timeout_ms, 25);
  }
  bool wait_file(const std::string& name, int timeout_ms) {
    return poll_until([&] { return file_exists(paths_.run + "/" + name); }, timeout_ms);
  }
  std::string file(const std::string& name) const { return read_file(paths_.run + "/" + name); }
  std::string script_file(const std::string& name) const {
    return read_file(paths_.work + "/" + name);
  }

  Terminal& terminal() { return *terminal_; }

 private:
  // Waits for in_terminal.sh to show the cursor's state (stage "before" or
  // "after"), looks at it when look is given, and lets the script go on.
  bool look_at_cursor(const std::string& stage, CursorLook* look, int timeout_ms = 10000) {
    if (!wait_file(stage, timeout_ms) ||
        !poll_until([&] { return terminal_->has_mark(stage); }, 5000))
      return false;
    if (look) *look = terminal_->cursor_look();
    write_file(paths_.run + "/looked." + stage, "");
    return true;
  }

  testing::ScratchDir dir_;
  RunPaths paths_;
  std::unique_ptr<Terminal> terminal_;
};

class Compat : public ::testing::TestWithParam<std::string> {};

// Skips the test when the emulator is not installed, fails it when it would
// not start.
#define START_OR_LEAVE(session, ...)                                      \
  do {                                                                    \
    std::string why_;                                                     \
    const Started started_ = (session).start(why_ __VA_OPT__(, ) __VA_ARGS__); \
    if (started_ == Started::kNotInstalled) GTEST_SKIP() << why_;         \
    if (started_ == Started::kFailed) FAIL() << "no start: " << why_;     \
  } while (false)

// 1. The screens of the session, cell for cell.
TEST_P(Compat, Screens) {
  const std::map<std::string, Grid>& want = reference_screens();
  ASSERT_FALSE(want.empty());
  Session session(GetParam());
  std::vector<Grid> screens;
  for (const auto& [name, grid] : want) screens.push_back(grid);
  session.terminal().expect_screens(screens);
  START_OR_LEAVE(session);
  for (const Stage& stage : session_stages()) {
    if (!session.wait_row(stage.row, stage.shows)) {
      FAIL() << stage.name << ": never came; screen: " << screen_words(session.terminal().read());
    }
    if (stage.compared) {
      std::vector<Difference> d;
      // The emulator may draw a little after the bytes come.
      poll_until([&] { return (d = session.terminal().differences(want.at(stage.name))).empty(); },
                 5000, 50);
      if (!d.empty()) ADD_FAILURE() << stage.name << ": " << summarize(d);
    }
    session.type(stage.then);
  }
}

// 2. The editing keys of the README's table, sent as the emulator's own key
// events; each case's answer lands in the script file as Display "...".
// Where an emulator's key sends what no program can tell from another key
// (or nothing at all), the case says what that emulator gets, and why.
struct Unlike {
  const char* emulator;
  std::string want;
  const char* why;
};
// What an emulator's key must send for the case to try what it is there
// for.
struct Sends {
  const char* emulator;
  std::string bytes;
  const char* what;
};
struct KeyCase {
  const char* name;
  std::vector<Step> steps;
  std::string want;
  std::vector<Unlike> unlike = {};
  std::vector<Sends> sends = {};

  const Unlike* in(const std::string& emulator) const {
    for (const Unlike& u : unlike)
      if (emulator == u.emulator) return &u;
    return nullptr;
  }
  const Sends* sent_by(const std::string& emulator) const {
    for (const Sends& s : sends)
      if (emulator == s.emulator) return &s;
    return nullptr;
  }
};

const std::vector<KeyCase>& key_cases() {
  const auto k = [](Key key_) { return key(key_); };
  static const std::vector<KeyCase> cases = {
      {"Left", {text("abcd"), k(Key::kLeft), k(Key::kLeft), text("X")}, "abXd"},
      {"Right", {text("abcd"), k(Key::kHome), k(Key::kRight), text("X")}, "aXcd"},
      {"Right at the end", {text("ab"), k(Key::kRight), text("c")}, "ab c"},
      {"Home", {text("abcd"), k(Key::kHome), text("X")}, "Xbcd"},
      {"End", {text("abcd"), k(Key::kHome), k(Key::kEnd), text("X")}, "abcdX"},
      {"Backspace", {text("abcd"), k(Key::kBackspace)}, "abc"},
      {"Delete", {text("abcd"), k(Key::kHome), k(Key::kDelete)}, "bcd"},
      {"Insert",
       {text("abcd"), k(Key::kHome), k(Key::kInsert), text("X"), k(Key::kInsert), text("Y")},
       "XYbcd"},
      {"Ctrl+Left",
       {text("ab cd"), k(Key::kCtrlLeft), text("X")},
       "ab Xd",
       {},
       {{"pterm", "\x1b[D", "PuTTY's Ctrl+Left in the cursor-key mode"}}},
      {"Ctrl+Right",
       {text("ab cd"), k(Key::kHome), k(Key::kCtrlRight), text("X")},
       "ab Xd",
       {},
       {{"pterm", "\x1b[C", "PuTTY's Ctrl+Right in the cursor-key mode"}}},
      {"Ctrl+End",
       {text("abcd"), k(Key::kHome), k(Key::kRight), k(Key::kCtrlEnd)},
       "a",
       {{"pterm", "abcd", "PuTTY sends no bytes for Ctrl+End"}}},
      // A beep: the cursor stays, where Home, End, Ctrl+End or a Left would
      // each leave another line.
      {"Ctrl+Home",
       {text("abcd"), k(Key::kLeft), k(Key::kLeft), k(Key::kCtrlHome), text("X")},
       "abXd",
       {{"st", "Xbcd", "st sends the bytes of Home for Ctrl+Home"}},
       {{"st", "\x1b[1~", "the Home of st's entry (khome), sent for Ctrl+Home as well"}}},
      {"Esc", {text("abcd"), k(Key::kEscape), text("xy")}, "xy"},
      {"Tab", {text("ab"), k(Key::kTab), text("c")}, "ab      c"},
      {"Ctrl+]", {text("abcd"), k(Key::kCtrlRightBracket), text("X")}, "abcX"},
      {"Ctrl+\\", {text("abcd"), k(Key::kHome), k(Key::kCtrlBackslash), text("X")}, "aXcd"},
      {"Ctrl+K", {text("abcd"), k(Key::kCtrlK), text("X")}, "Xbcd"},
      {"Ctrl+N", {text("abcd"), k(Key::kHome), k(Key::kCtrlN), text("X")}, "abcdX"},
      {"Ctrl+B", {text("ab cd"), k(Key::kCtrlB), text("X")}, "ab Xd"},
      {"Ctrl+F", {text("ab cd"), k(Key::kHome), k(Key::kCtrlF), text("X")}, "ab Xd"},
      {"Ctrl+E", {text("abcd"), k(Key::kHome), k(Key::kRight), k(Key::kCtrlE)}, "a"},
      {"Ctrl+U", {text("abcd"), k(Key::kCtrlU), text("xy")}, "xy"},
      {"Ctrl+R",
       {text("abcd"), k(Key::kHome), k(Key::kCtrlR), text("X"), k(Key::kCtrlR), text("Y")},
       "XYbcd"},
      {"Ctrl+H", {text("abcd"), k(Key::kCtrlH)}, "abc"},
  };
  return cases;
}

const std::string kTextPrompt = "Text to Display?";

// Whether some row starts with text.
bool shows(const Grid& g, const std::string& text) {
  for (int r = 1; r <= kRows; ++r)
    if (g.row_text(r).rfind(text, 0) == 0) return true;
  return false;
}

// The script's lines after its header (three lines, then the starting
// colours).
std::vector<std::string> built_lines(const std::string& file) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = file.find("\r\n", at)) != std::string::npos; at = end + 2)
    lines.push_back(file.substr(at, end - at));
  return lines.size() > 4 ? std::vector<std::string>(lines.begin() + 4, lines.end())
                          : std::vector<std::string>{};
}

// The program keeps the script's lines in 512-byte blocks until it closes
// the file, so each session's answers are read from it after the end:
// DONE, q after the last case, or any key after a case that broke it off
// (a break report waits for one).
TEST_P(Compat, EditingKeys) {
  struct Confirmed {
    const KeyCase* c;
    std::string sent;
  };
  std::unique_ptr<Session> session;
  std::vector<Confirmed> confirmed;
  const auto close_session = [&](bool at_menu) {
    Terminal& t = session->terminal();
    if (at_menu) {
      session->type({text("DONE"), key(Key::kEnter)});
      if (session->wait_row(7, "Option?")) session->type({text("q"), key(Key::kEnter)});
    } else {
      session->type({key(Key::kEnter)});
    }
    if (!session->finish(5000))
      ADD_FAILURE() << "the program did not end; screen: " << screen_words(t.read());
    const std::vector<std::string> lines = built_lines(session->script_file("KEYS.Q-A"));
    if (lines.size() != confirmed.size())
      ADD_FAILURE() << "the script has " << lines.size() << " lines for " << confirmed.size()
                    << " confirmed forms";
    for (std::size_t i = 0; i < confirmed.size() && i < lines.size(); ++i) {
      const KeyCase& c = *confirmed[i].c;
      const Unlike* unlike = c.in(GetParam());
      const std::string want = "Display \"" + (unlike ? unlike->want : c.want) + "\"";
      if (lines[i] != want)
        ADD_FAILURE() << c.name << ": the script got " << lines[i] << ", want " << want
                      << (unlike ? std::string(" (") + unlike->why + ")" : "")
                      << (confirmed[i].sent.empty() ? "" : "; keys sent: " + confirmed[i].sent);
      else if (unlike)
        note(std::string(c.name) + " gives \"" + unlike->want + "\": " + unlike->why);
    }
    confirmed.clear();
    session.reset();
  };
  for (const KeyCase& c : key_cases()) {
    // A fresh program up to the menu: at the start, and after a case that
    // ended or lost it.
    if (!session) {
      session = std::make_unique<Session>(GetParam());
      START_OR_LEAVE(*session);
      const bool at_menu = session->wait_row(20, kTitleKeyRow) &&
                           (session->type({text(" ")}), session->wait_row(1, kNamePrompt)) &&
                           (session->type({text("keys"), key(Key::kEnter), text("15"),
                                           key(Key::kEnter), text("1"), key(Key::kEnter)}),
                            session->wait_row(19, kMenuPrompt));
      ASSERT_TRUE(at_menu) << "no options menu; screen: "
                           << screen_words(session->terminal().read());
    }
    Terminal& t = session->terminal();
    const std::size_t typed_before = t.key_bytes().size();
    session->type({text("d"), key(Key::kEnter)});
    bool ok = session->wait_row(1, kTextPrompt);
    for (const Step& s : c.steps) {
      if (!ok) break;
      t.send(s);
      // A lone Esc counts only when nothing follows it for a while; the
      // line's erasure shows it was taken.
      if (s.is_key && s.key == Key::kEscape) ok = session->wait_row(1, kTextPrompt, 2000);
    }
    if (ok) {
      t.send(key(Key::kEnter));
      ok = poll_until([&] { return shows(t.read(), "Add | (PIPE)?"); }, 3000);
    }
    if (ok) {
      session->type({text("n"), key(Key::kEnter)});
      ok = poll_until([&] { return shows(t.read(), "CORRECT?"); }, 3000);
    }
    if (ok) {
      session->type({text("y"), key(Key::kEnter)});
      ok = session->wait_row(19, kMenuPrompt);
    }
    const std::string bytes = t.key_bytes();
    const std::string raw = bytes.substr(std::min(typed_before, bytes.size()));
    const std::string sent = escaped(raw);
    if (const Sends* want = c.sent_by(GetParam());
        want && raw.find(want->bytes) == std::string::npos)
      ADD_FAILURE() << c.name << ": the keys sent " << sent << ", without " << escaped(want->bytes)
                    << " (" << want->what << ")";
    if (!ok) {
      ADD_FAILURE() << c.name << ": the form did not go through; screen: "
                    << screen_words(t.read()) << (sent.empty() ? "" : "; keys sent: " + sent);
      close_session(false);
      continue;
    }
    confirmed.push_back({&c, sent});
  }
  if (session) close_session(true);
}

// A DECRQSS answer for DECSCUSR (in hex, as in_terminal.sh keeps it) as the
// shape it names; empty when there was no answer.
std::string decscusr_answer(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  const std::size_t at = bytes.find("1$r");
  if (at == std::string::npos) return "";
  static const char* const kShapes[] = {"blinking block", "blinking block", "steady block",
                                        "blinking underline", "steady underline",
                                        "blinking bar", "steady bar"};
  const int n = std::atoi(bytes.c_str() + at + 3);
  const std::string name = n >= 0 && n <= 6 ? kShapes[n] : "shape " + std::to_string(n);
  return name + " (DECRQSS " + std::to_string(n) + ")";
}

// A DECRQM answer for DECTCEM: 1 shown, 0 hidden, -1 no answer.
int dectcem_answer(const std::string& hex) {
  if (hex.find("3f32353b3124") != std::string::npos) return 1;  // ?25;1$
  if (hex.find("3f32353b3224") != std::string::npos) return 0;  // ?25;2$
  return -1;
}

// 3. The terminal as the program leaves it after DONE, q.
TEST_P(Compat, AfterExit) {
  Session session(GetParam());
  CursorLook before;
  START_OR_LEAVE(session, &before);
  ASSERT_TRUE(session.wait_row(20, kTitleKeyRow)) << "no title; screen: "
                                                  << screen_words(session.terminal().read());
  session.type({text(" ")});
  ASSERT_TRUE(session.wait_row(1, kNamePrompt));
  session.type({text("bye"), key(Key::kEnter), text("15"), key(Key::kEnter), text("1"),
                key(Key::kEnter)});
  ASSERT_TRUE(session.wait_row(19, kMenuPrompt));
  session.type({text("DONE"), key(Key::kEnter)});
  ASSERT_TRUE(session.wait_row(7, "Option?"));
  session.type({text("q"), key(Key::kEnter)});
  CursorLook after;
  ASSERT_TRUE(session.finish(10000, &after))
      << "the program did not end; screen: " << screen_words(session.terminal().read());

  if (session.file("status") != "0\n") ADD_FAILURE() << "exit status " << session.file("status");
  if (session.file("stty.after") != session.file("stty.before"))
    ADD_FAILURE() << "terminal settings after (stty -g) " << session.file("stty.after")
                  << ", want as before " << session.file("stty.before");

  const int shown = dectcem_answer(session.file("visible.after"));
  if (shown >= 0) {
    if (shown != 1) ADD_FAILURE() << "cursor hidden after the exit (DECRQM)";
  } else if (!after.visible) {
    ADD_FAILURE() << "cursor hidden after the exit (" << after.how << ")";
  }

  const std::string shape_before = decscusr_answer(session.file("shape.before"));
  const std::string shape_after = decscusr_answer(session.file("shape.after"));
  if (!shape_before.empty() && !shape_after.empty()) {
    if (shape_after != shape_before)
      ADD_FAILURE() << "cursor after the exit: " << shape_after << ", want as found: "
                    << shape_before;
  } else if (!before.shape.empty() && !after.shape.empty()) {
    if (after.shape != before.shape)
      ADD_FAILURE() << "cursor after the exit: " << after.shape << ", want as found: "
                    << before.shape << " (" << after.how << ")";
  } else {
    note("cursor shape not reported by the emulator");
  }
}

std::string param_name(const ::testing::TestParamInfo<std::string>& info) {
  std::string s = info.param;
  for (char& c : s)
    if (c == '-') c = '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Emulators, Compat,
                         ::testing::Values("tmux-tmux256color", "tmux-screen256color", "screen",
                                           "xterm", "urxvt", "st", "pterm", "sakura", "kitty",
                                           "alacritty", "mlterm", "konsole"),
                         param_name);

// The emulator by part matrix, printed at the end (and written to the file
// COMPAT_MATRIX names).
class Matrix : public ::testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const ::testing::TestInfo& info) override {
    const std::string full = info.name();  // "Screens/xterm"
    const std::size_t slash = full.find('/');
    if (slash == std::string::npos) return;
    const std::string part = full.substr(0, slash), terminal = full.substr(slash + 1);
    const ::testing::TestResult& r = *info.result();
    std::string verdict = r.Skipped() ? "skip" : r.Failed() ? "FAIL" : "pass";
    for (const std::string& n : notes()[std::string(info.test_suite_name()) + "." + info.name()])
      why_[terminal].push_back(part + ": note: " + n);
    for (int i = 0; i < r.total_part_count(); ++i) {
      std::string m = r.GetTestPartResult(i).message();
      m = m.substr(0, m.find("\nStack trace"));
      if (m.rfind("Failed\n", 0) == 0) m.erase(0, 7);
      for (char& c : m)
        if (c == '\n') c = ' ';
      why_[terminal].push_back(part + ": " + m);
    }
    cells_[terminal][part] = verdict;
    if (std::find(order_.begin(), order_.end(), terminal) == order_.end()) order_.push_back(terminal);
  }

  void OnTestProgramEnd(const ::testing::UnitTest&) override {
    if (order_.empty()) return;
    std::string out = "\nCompatibility matrix for " + binary() + "\n";
    char line[160];
    std::snprintf(line, sizeof line, "%-20s %-8s %-12s %-8s\n", "emulator", "Screens",
                  "EditingKeys", "AfterExit");
    out += line;
    for (const std::string& t : order_) {
      auto& c = cells_[t];
      std::snprintf(line, sizeof line, "%-20s %-8s %-12s %-8s\n", t.c_str(), c["Screens"].c_str(),
                    c["EditingKeys"].c_str(), c["AfterExit"].c_str());
      out += line;
    }
    out += "\nWhy:\n";
    for (const std::string& t : order_)
      for (const std::string& w : why_[t]) out += "  " + t + " " + w + "\n";
    std::cout << out << std::flush;
    if (const char* path = std::getenv("COMPAT_MATRIX"); path && *path) write_file(path, out);
  }

 private:
  std::vector<std::string> order_;
  std::map<std::string, std::map<std::string, std::string>> cells_;
  std::map<std::string, std::vector<std::string>> why_;
};

}  // namespace
}  // namespace vantrel::compat

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new vantrel::compat::Matrix);
  vantrel::compat::end_kept_on_interrupt();
  return RUN_ALL_TESTS();
}
