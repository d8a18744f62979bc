#include "tests/compat/terminals.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include "tests/compat/command.h"
#include "tests/compat/xwd.h"
#include "tests/support/process.h"
#include "tests/support/vterm_screen.h"

namespace vantrel::compat {

namespace {

using testing::file_exists;
using testing::read_file;
using testing::write_file;

// Each key with its name for tmux send-keys and for xdotool key.
struct KeyNames {
  Key key;
  const char* tmux;
  const char* xdotool;
};
constexpr KeyNames kKeyNames[] = {
    {Key::kEnter, "Enter", "Return"},
    {Key::kLeft, "Left", "Left"},
    {Key::kRight, "Right", "Right"},
    {Key::kHome, "Home", "Home"},
    {Key::kEnd, "End", "End"},
    {Key::kBackspace, "BSpace", "BackSpace"},
    {Key::kDelete, "DC", "Delete"},
    {Key::kInsert, "IC", "Insert"},
    {Key::kCtrlLeft, "C-Left", "ctrl+Left"},
    {Key::kCtrlRight, "C-Right", "ctrl+Right"},
    {Key::kCtrlEnd, "C-End", "ctrl+End"},
    {Key::kEscape, "Escape", "Escape"},
    {Key::kTab, "Tab", "Tab"},
    {Key::kCtrlB, "C-b", "ctrl+b"},
    {Key::kCtrlE, "C-e", "ctrl+e"},
    {Key::kCtrlF, "C-f", "ctrl+f"},
    {Key::kCtrlH, "C-h", "ctrl+h"},
    {Key::kCtrlK, "C-k", "ctrl+k"},
    {Key::kCtrlN, "C-n", "ctrl+n"},
    {Key::kCtrlR, "C-r", "ctrl+r"},
    {Key::kCtrlU, "C-u", "ctrl+u"},
    {Key::kCtrlRightBracket, "C-]", "ctrl+bracketright"},
    {Key::kCtrlBackslash, "C-\\", "ctrl+backslash"},
};

const KeyNames& names_of(Key key) {
  for (const KeyNames& k : kKeyNames)
    if (k.key == key) return k;
  return kKeyNames[0];
}

int run_serial() {
  static int n = 0;
  return ++n;
}

// ---------------------------------------------------------------------------
// tmux, and GNU screen inside a tmux pane.

class TmuxTerminal : public Terminal {
 public:
  // pane_term: the TERM tmux gives its pane; with_screen: GNU screen runs in
  // the pane and the program in screen, so screen's keys come from tmux as a
  // terminal's keys come to screen.
  TmuxTerminal(std::string pane_term, bool with_screen)
      : pane_term_(std::move(pane_term)), with_screen_(with_screen) {}
  ~TmuxTerminal() override { stop(); }

  Started start(const RunPaths& paths, std::string& why) override {
    paths_ = paths;
    if (!on_path("tmux")) {
      why = "tmux is not installed";
      return Started::kNotInstalled;
    }
    if (with_screen_ && !on_path("screen")) {
      why = "GNU screen is not installed";
      return Started::kNotInstalled;
    }
    const std::string id = std::to_string(getpid()) + "-" + std::to_string(run_serial());
    socket_ = "vantrel-compat-" + id;
    // The status line off: the pane is the whole 80x25 window.
    const std::string conf = paths.run + "/tmux.conf";
    write_file(conf, "set -g default-terminal " + pane_term_ + "\nset -g status off\n");
    std::string command = "sh " + paths.script + " " + paths.run + " " + paths.program;
    if (with_screen_) {
      screen_session_ = "vantrel-compat-" + id;
      // Only the greeting off, and no detaching when tmux goes away; screen
      // keeps its own TERM for its window (screen).
      const std::string rc = paths.run + "/screenrc";
      write_file(rc, "startup_message off\nautodetach off\n");
      command =
          "screen -c " + rc + " -S " + screen_session_ + " env COMPAT_NO_QUERIES=1 " + command;
    }
    started_ = true;
    const CommandResult r =
        tmux({"-f", conf, "new-session", "-d", "-x", "80", "-y", "25", "-s", "compat", command});
    if (r.status != 0) {
      why = "tmux new-session failed";
      return Started::kFailed;
    }
    server_pid_ = std::atoi(tmux({"display-message", "-p", "#{pid}"}).out.c_str());
    if (server_pid_ > 0) keep_for_interrupt(server_pid_);
    client_ = std::make_unique<testing::PtyRun>(
        path_of("tmux"), paths.run, kRows, kCols,
        std::vector<std::string>{"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                 "PATH=/usr/bin:/bin"},
        std::vector<std::string>{"-L", socket_, "attach-session", "-t", "compat"});
    return Started::kYes;
  }

  void send(const Step& step) override {
    if (step.is_key)
      tmux({"send-keys", "-t", "compat", names_of(step.key).tmux});
    else
      tmux({"send-keys", "-t", "compat", "-l", step.text});
  }

  // tmux's picture of the pane as a client attached to it draws it.
  // capture-pane leaves out the erased cells at the end of each line, and
  // with them the background they were erased with.
  Grid read() override {
    client_->wait_until([](const testing::VtermScreen&) { return false; }, 20);
    return grid_of(client_->screen());
  }

  std::vector<Difference> differences(const Grid& want) override {
    return compare_grids(want, read());
  }

  CursorLook cursor_look() override {
    CursorLook look;
    look.visible = tmux({"display-message", "-p", "-t", "compat", "#{cursor_flag}"}).out == "1\n";
    look.how = "tmux cursor_flag";
    return look;
  }

  void stop() override {
    if (!started_) return;
    if (with_screen_) run_command({"screen", "-S", screen_session_, "-X", "quit"});
    tmux({"kill-server"});
    if (server_pid_ > 0) forget_for_interrupt(server_pid_);
    client_.reset();
    end_listed_processes(paths_.run + "/pids", paths_.run);
    started_ = false;
  }

 private:
  CommandResult tmux(std::vector<std::string> args) const {
    args.insert(args.begin(), {"env", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "tmux", "-L", socket_});
    return run_command(args);
  }

  std::string pane_term_;
  bool with_screen_;
  std::string socket_;
  std::string screen_session_;
  bool started_ = false;
  pid_t server_pid_ = -1;
  RunPaths paths_;
  std::unique_ptr<testing::PtyRun> client_;
};

// ---------------------------------------------------------------------------
// X terminals under Xvfb.

// A bitmap font, so that each cell's pixels are its background and its
// foreground and nothing between: misc-fixed 7x13 with the Unicode repertoire.
constexpr const char* kCoreFont = "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso10646-1";
// st takes fonts from fontconfig, whose Debian set-up refuses bitmap fonts;
// its own configuration accepts them again, but for the files of one 8-bit
// character set each, so that "Fixed" is the Unicode one (7x13.pcf.gz) and
// st never takes another font for a glyph.
constexpr const char* kFontconfigAcceptBitmaps =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
    "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
    "  <selectfont>\n"
    "    <rejectfont><glob>*-ISO8859-*</glob><glob>*-KOI8-*</glob></rejectfont>\n"
    "    <acceptfont><pattern><patelt name=\"scalable\"><bool>false</bool></patelt></pattern>"
    "</acceptfont>\n  </selectfont>\n</fontconfig>\n";

enum class XKind { kXterm, kUrxvt, kSt };

// The colours an X terminal showed for the calibration pattern.
struct Palette {
  std::uint32_t bg[16] = {};
  std::uint32_t fg[16] = {};
  std::uint32_t default_bg = 0;
  std::uint32_t default_fg = 0;
};

class XTerminal : public Terminal {
 public:
  XTerminal(XKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
  ~XTerminal() override { stop(); }

  Started start(const RunPaths& paths, std::string& why) override {
    paths_ = paths;
    for (const char* tool : {"Xvfb", "xdotool", "xwd"})
      if (!on_path(tool)) {
        why = std::string(tool) + " is not installed";
        return Started::kNotInstalled;
      }
    std::vector<std::string> command;
    std::vector<std::string> env = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", "COMPAT_PATTERN=1",
                                    "COMPAT_RECORD=1"};
    const std::vector<std::string> script = {"-e", "sh", paths.script, paths.run, paths.program};
    switch (kind_) {
      case XKind::kXterm:
        if (!on_path("xterm")) return missing("xterm", why);
        command = {"xterm", "-fn", kCoreFont, "-geometry", "80x25+0+0", "-b", "0", "+sb"};
        break;
      case XKind::kUrxvt:
        if (!on_path("urxvt")) return missing("urxvt (rxvt-unicode)", why);
        command = {"urxvt", "-fn", kCoreFont, "-geometry", "80x25+0+0", "-b", "0", "+sb"};
        break;
      case XKind::kSt: {
        const std::string binary = on_path("stterm") ? "stterm" : on_path("st") ? "st" : "";
        if (binary.empty()) return missing("st (stterm)", why);
        write_file(paths.run + "/fonts.conf", kFontconfigAcceptBitmaps);
        env.push_back("FONTCONFIG_FILE=" + paths.run + "/fonts.conf");
        command = {binary, "-f", "Fixed:style=Regular:pixelsize=13", "-g", "80x25+0+0"};
        break;
      }
    }
    command.insert(command.end(), script.begin(), script.end());
    if (!start_display(why)) return Started::kFailed;
    env.push_back("DISPLAY=" + display_);
    if (!emulator_.start(command, env, -1, paths.run + "/emulator.log")) {
      why = "could not start " + command[0];
      return Started::kFailed;
    }
    if (!poll_until([&] { return find_window(); }, 10000, 50)) {
      why = command[0] + " showed no window";
      return Started::kFailed;
    }
    x({"xdotool", "windowfocus", "--sync", window_});
    if (!poll_until([&] { return file_exists(paths.run + "/pattern"); }, 10000)) {
      why = command[0] + ": the colour pattern was never shown";
      return Started::kFailed;
    }
    if (!poll_until([&] { return calibrate(why); }, 5000, 50)) {
      why = command[0] + ": " + why;
      return Started::kFailed;
    }
    write_file(paths.run + "/go", "");
    return Started::kYes;
  }

  void send(const Step& step) override {
    if (step.is_key)
      x({"xdotool", "key", "--clearmodifiers", names_of(step.key).xdotool});
    else
      x({"xdotool", "type", "--delay", "5", step.text});
  }

  Grid read() override {
    testing::VtermScreen replay(kRows, kCols);
    replay.feed(read_file(paths_.run + "/out.bytes"));
    return grid_of(replay);
  }

  std::vector<Difference> differences(const Grid& want) override {
    std::vector<Difference> out;
    const Grid bytes = read();
    // Characters and the cursor: the replay of what the emulator received.
    for (Difference d : compare_grids(want, bytes)) {
      if (d.kind != Difference::Kind::kCharacter && d.kind != Difference::Kind::kCursor) continue;
      d.detail += " (in the bytes received)";
      out.push_back(d);
    }
    Image image;
    std::string error;
    if (!screenshot(image, error)) {
      out.push_back({Difference::Kind::kBackground, 0, 0, error});
      return out;
    }
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) {
        if (want.cursor_visible && r == want.cursor_row && c == want.cursor_col) continue;
        compare_cell_pixels(image, r, c, want.at(r, c), out);
      }
    return out;
  }

  CursorLook cursor_look() override {
    CursorLook look;
    const Grid bytes = read();
    const int r = bytes.cursor_row, c = bytes.cursor_col;
    const std::uint32_t bg = bg_rgb(bytes.at(r, c).bg);
    // Samples over about 2.5 s: more than one blink period of these emulators.
    std::map<std::string, int> seen;
    int off = 0;
    for (int i = 0; i < 16; ++i) {
      Image image;
      std::string error;
      if (!screenshot(image, error)) continue;
      const std::string shape = cursor_in_cell(image, r, c, bg);
      if (shape.empty())
        ++off;
      else
        ++seen[shape];
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    look.visible = !seen.empty();
    look.how =
        "the window's pixels at the cursor's cell " + std::to_string(r) + "," + std::to_string(c);
    if (seen.empty()) {
      look.shape = "hidden";
    } else {
      std::string shape = seen.begin()->first;
      for (const auto& [name, n] : seen)
        if (n > seen[shape]) shape = name;
      look.shape = (off > 0 ? "blinking " : "steady ") + shape;
    }
    return look;
  }

  bool has_mark(const std::string& mark) override {
    return read_file(paths_.run + "/out.bytes").find("\x1b]5379;compat-" + mark) !=
           std::string::npos;
  }

  std::string key_bytes() override { return read_file(paths_.run + "/in.bytes"); }

  void stop() override {
    emulator_.stop();
    server_.stop();
    if (!paths_.run.empty()) end_listed_processes(paths_.run + "/pids", paths_.run);
  }

 private:
  Started missing(const std::string& what, std::string& why) {
    why = what + " is not installed";
    return Started::kNotInstalled;
  }

  // Starts Xvfb on a display number it chooses itself (-displayfd).
  bool start_display(std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const bool started = server_.start(
        {"Xvfb", "-displayfd", "3", "-screen", "0", "640x400x24", "-nolisten", "tcp", "-noreset"},
        {}, fds[1], paths_.run + "/xvfb.log");
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const std::int64_t end = now_ms() + 10000;
    while (started && now_ms() < end && number.find('\n') == std::string::npos) {
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[32];
      const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      why = "Xvfb did not start: " + read_file(paths_.run + "/xvfb.log");
      return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  CommandResult x(std::vector<std::string> args) const {
    args.insert(args.begin(), {"env", "DISPLAY=" + display_});
    return run_command(args);
  }

  bool find_window() {
    const CommandResult r =
        x({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(emulator_.pid())});
    if (r.status != 0 || r.out.empty()) return false;
    window_ = r.out.substr(0, r.out.find('\n'));
    return true;
  }

  bool screenshot(Image& image, std::string& error) const {
    const CommandResult r = x({"xwd", "-id", window_, "-silent"});
    if (r.status != 0) {
      error = "xwd failed";
      return false;
    }
    // COMPAT_SHOTS names a directory to keep the last picture of each
    // emulator in, as evidence (xwd; `convert xwd:FILE png:OUT` shows it).
    if (const char* keep = std::getenv("COMPAT_SHOTS"); keep && *keep)
      write_file(std::string(keep) + "/" + name_ + ".xwd", r.out);
    if (!parse_xwd(r.out, image, error)) return false;
    // The cells fill the window but for a border as wide on every side.
    for (int border = 0; border <= 10; ++border) {
      const int w = image.width - 2 * border, h = image.height - 2 * border;
      if (w > 0 && h > 0 && w % kCols == 0 && h % kRows == 0) {
        border_ = border;
        cell_w_ = w / kCols;
        cell_h_ = h / kRows;
        return true;
      }
    }
    error = "a window of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
            " is no 80x25 grid of cells";
    return false;
  }

  // The one colour of a cell, or false when it has more than one.
  bool uniform(const Image& image, int row, int col, std::uint32_t& rgb) const {
    const int x0 = border_ + (col - 1) * cell_w_, y0 = border_ + (row - 1) * cell_h_;
    rgb = image.at(x0, y0);
    for (int y = y0; y < y0 + cell_h_; ++y)
      for (int x = x0; x < x0 + cell_w_; ++x)
        if (image.at(x, y) != rgb) return false;
    return true;
  }

  // Reads the pattern of in_terminal.sh; false until it is all drawn.
  bool calibrate(std::string& why) {
    Image image;
    if (!screenshot(image, why)) return false;
    Palette p;
    std::map<std::uint32_t, int> distinct;
    for (int i = 0; i < 16; ++i) {
      if (!uniform(image, 1, i + 1, p.bg[i]) || !uniform(image, 2, i + 1, p.fg[i])) {
        why = "the colour pattern's cells are not of one colour each";
        return false;
      }
      ++distinct[p.bg[i]];
    }
    if (!uniform(image, 3, 1, p.default_fg) || !uniform(image, 4, 1, p.default_bg)) {
      why = "the pattern's default colours are not of one colour each";
      return false;
    }
    if (distinct.size() != 16) {
      why = "the pattern shows " + std::to_string(distinct.size()) + " backgrounds, not 16";
      return false;
    }
    palette_ = p;
    return true;
  }

  std::uint32_t bg_rgb(int colour) const {
    return colour >= 0 && colour < 16 ? palette_.bg[colour] : palette_.default_bg;
  }
  std::uint32_t fg_rgb(int colour) const {
    return colour >= 0 && colour < 16 ? palette_.fg[colour] : palette_.default_fg;
  }
  // The palette's name of a colour seen as a background ("blue", "default").
  std::string bg_name(std::uint32_t rgb) const {
    for (int i = 0; i < 16; ++i)
      if (palette_.bg[i] == rgb) return colour_name(i);
    if (rgb == palette_.default_bg) return "default";
    return rgb_name(rgb);
  }
  std::string fg_name(std::uint32_t rgb) const {
    for (int i = 0; i < 16; ++i)
      if (palette_.fg[i] == rgb) return colour_name(i);
    if (rgb == palette_.default_fg) return "default";
    return rgb_name(rgb);
  }

  // A cell of a bitmap font shows its background and, where the glyph has
  // ink, its foreground; nothing else. A full block shows only ink.
  void compare_cell_pixels(const Image& image, int row, int col, const Cell& want,
                           std::vector<Difference>& out) const {
    const std::uint32_t bg = bg_rgb(want.bg), fg = fg_rgb(want.fg);
    const bool ink = !is_blank(want.ch) && fg != bg;
    std::map<std::uint32_t, int> count;
    const int x0 = border_ + (col - 1) * cell_w_, y0 = border_ + (row - 1) * cell_h_;
    for (int y = y0; y < y0 + cell_h_; ++y)
      for (int x = x0; x < x0 + cell_w_; ++x) ++count[image.at(x, y)];
    std::uint32_t most = count.begin()->first;
    for (const auto& [rgb, n] : count)
      if (n > count[most]) most = rgb;
    const int total = cell_w_ * cell_h_;
    using Kind = Difference::Kind;
    if (want.ch == U'\u2588') {
      if (count[fg] != total)
        out.push_back(
            {Kind::kForeground, row, col, fg_name(most) + ", want " + colour_name(want.fg)});
      return;
    }
    if (!ink) {
      if (count[bg] != total)
        out.push_back(
            {Kind::kBackground, row, col, bg_name(most) + ", want " + colour_name(want.bg)});
      return;
    }
    if (count[bg] == 0) {
      out.push_back(
          {Kind::kBackground, row, col, bg_name(most) + ", want " + colour_name(want.bg)});
      return;
    }
    if (count[fg] == 0 && count[bg] == total) {
      out.push_back({Kind::kForeground, row, col, "no glyph, want one in " + colour_name(want.fg)});
      return;
    }
    if (count[fg] == 0 || count[bg] + count[fg] != total) {
      std::uint32_t other = most;
      for (const auto& [rgb, n] : count)
        if (rgb != bg) other = rgb;
      out.push_back(
          {Kind::kForeground, row, col, fg_name(other) + ", want " + colour_name(want.fg)});
    }
  }

  // The cursor's shape in a blank cell of background bg; empty when none shows.
  std::string cursor_in_cell(const Image& image, int row, int col, std::uint32_t bg) const {
    const int x0 = border_ + (col - 1) * cell_w_, y0 = border_ + (row - 1) * cell_h_;
    int marked = 0, top = cell_h_, right = 0;
    for (int y = 0; y < cell_h_; ++y)
      for (int x = 0; x < cell_w_; ++x)
        if (image.at(x0 + x, y0 + y) != bg) {
          ++marked;
          top = std::min(top, y);
          right = std::max(right, x);
        }
    if (marked == 0) return "";
    if (marked * 10 >= cell_w_ * cell_h_ * 8) return "block";
    if (top >= cell_h_ * 3 / 4) return "underline";
    if (right < cell_w_ / 3) return "bar";
    return "outline";
  }

  XKind kind_;
  std::string name_;
  RunPaths paths_;
  Background server_;
  Background emulator_;
  std::string display_;
  std::string window_;
  Palette palette_;
  mutable int border_ = 0, cell_w_ = 1, cell_h_ = 1;
};

}  // namespace

std::unique_ptr<Terminal> make_terminal(const std::string& name) {
  if (name == "tmux-tmux256color") return std::make_unique<TmuxTerminal>("tmux-256color", false);
  if (name == "tmux-screen256color")
    return std::make_unique<TmuxTerminal>("screen-256color", false);
  if (name == "screen") return std::make_unique<TmuxTerminal>("tmux-256color", true);
  if (name == "xterm") return std::make_unique<XTerminal>(XKind::kXterm, "xterm");
  if (name == "urxvt") return std::make_unique<XTerminal>(XKind::kUrxvt, "urxvt");
  if (name == "st") return std::make_unique<XTerminal>(XKind::kSt, "st");
  return nullptr;
}

}  // namespace vantrel::compat
