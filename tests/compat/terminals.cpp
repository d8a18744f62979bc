#include "tests/compat/terminals.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "tests/compat/command.h"
#include "tests/compat/pixels.h"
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
    {Key::kCtrlHome, "C-Home", "ctrl+Home"},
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
// The emulators that draw only with fontconfig's scalable fonts (VTE, kitty,
// alacritty, Konsole) get the monospaced one every Debian desktop has, at a
// size whose cells are whole pixels; they smooth its edges, so their glyphs
// are held against their own drawing of the calibration screen.
constexpr const char* kScalableFont = "DejaVu Sans Mono";

enum class XKind { kXterm, kUrxvt, kSt, kPterm, kSakura, kKitty, kAlacritty, kMlterm, kKonsole };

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
    // A home of the run's own: the emulators read and write their settings
    // there, never the user's.
    const std::string home = paths.run + "/home";
    std::filesystem::create_directories(home + "/.config");
    std::filesystem::create_directories(paths.run + "/xdg");
    std::filesystem::permissions(paths.run + "/xdg", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    std::vector<std::string> env = {
        "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "COMPAT_PATTERN=1", "COMPAT_RECORD=1", "HOME=" + home,
        "XDG_CONFIG_HOME=" + home + "/.config", "XDG_CACHE_HOME=" + home + "/.cache",
        "XDG_DATA_HOME=" + home + "/.local/share", "XDG_RUNTIME_DIR=" + paths.run + "/xdg",
        // GTK would wait for an accessibility bus there is none of.
        "NO_AT_BRIDGE=1"};
    std::vector<std::string> command;
    if (!setup(paths, home, command, env, why)) return Started::kNotInstalled;
    // The command in the emulator: its last arguments.
    for (const std::string& a : {std::string("sh"), paths.script, paths.run, paths.program})
      command.push_back(a);
    for (std::size_t i = 0; i < screens_.size(); ++i)
      write_file(paths.run + "/page." + std::to_string(i + 1), screen_bytes(screens_[i]));
    if (!start_display(why)) return Started::kFailed;
    env.push_back("DISPLAY=" + display_);
    if (!emulator_.start(command, env, -1, paths.run + "/emulator.log")) {
      why = "could not start " + command[0];
      return Started::kFailed;
    }
    // Konsole and kitty take some seconds to come up on a busy machine.
    if (!poll_until([&] { return find_window(); }, 60000, 100)) {
      why = command[0] + " showed no window";
      return Started::kFailed;
    }
    x({"xdotool", "windowfocus", "--sync", window_});
    if (!poll_until([&] { return file_exists(paths.run + "/pattern"); }, 30000)) {
      why = command[0] + ": the colour pattern was never shown";
      return Started::kFailed;
    }
    if (!poll_until([&] { return calibrate(why); }, 30000, 100)) {
      why = command[0] + ": " + why;
      return Started::kFailed;
    }
    write_file(paths.run + "/looked.pattern", "");
    pages_.clear();
    for (std::size_t i = 0; i < screens_.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      if (!poll_until([&] { return file_exists(paths.run + "/shown." + n); }, 10000) ||
          !poll_until([&] { return look_at_page(screens_[i], why); }, 30000, 100)) {
        why = command[0] + ": calibration screen " + n + ": " + why;
        return Started::kFailed;
      }
      write_file(paths.run + "/looked." + n, "");
    }
    write_file(paths.run + "/go", "");
    return Started::kYes;
  }

  void expect_screens(const std::vector<Grid>& screens) override { screens_ = screens; }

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
    // The calibration screen of the same screen, when there was one.
    const Image* page = nullptr;
    for (std::size_t i = 0; i < screens_.size() && i < pages_.size(); ++i)
      if (screens_[i].cells == want.cells) page = &pages_[i];
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) {
        if (want.cursor_visible && r == want.cursor_row && c == want.cursor_col) continue;
        std::vector<std::uint32_t> drawn;
        if (page) drawn = cell_pixels(*page, geometry_, r, c);
        if (const auto d = cell_difference(image, geometry_, r, c, want.at(r, c), palette_,
                                           two_colour_, page ? &drawn : nullptr))
          out.push_back(*d);
      }
    return out;
  }

  CursorLook cursor_look() override {
    CursorLook look;
    const Grid bytes = read();
    const int r = bytes.cursor_row, c = bytes.cursor_col;
    const std::uint32_t bg = palette_.bg_rgb(bytes.at(r, c).bg);
    // Samples over about 2.5 s: more than one blink period of these
    // emulators. It blinks when it goes after it was seen: pterm, say, draws
    // the screen a moment after the bytes came, and the cursor with it.
    std::map<std::string, int> seen;
    int off = 0;
    for (int i = 0; i < 16; ++i) {
      Image image;
      std::string error;
      if (!screenshot(image, error)) continue;
      const std::string shape = cursor_in_cell(image, r, c, bg);
      if (!shape.empty())
        ++seen[shape];
      else if (!seen.empty())
        ++off;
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
    return read_file(paths_.run + "/out.bytes").find("\x1b]7291;compat-" + mark) !=
           std::string::npos;
  }

  std::string key_bytes() override { return read_file(paths_.run + "/in.bytes"); }

  void stop() override {
    emulator_.stop();
    server_.stop();
    if (!paths_.run.empty()) end_listed_processes(paths_.run + "/pids", paths_.run);
  }

 private:
  // Adds flag and an option for each of options.
  static void with_options(std::vector<std::string>& command, const char* flag,
                           const std::vector<std::string>& options) {
    for (const std::string& o : options) command.insert(command.end(), {flag, o});
  }

  // The emulator's command line without the command it runs, and what it
  // needs beside; false with why when it is not installed.
  bool setup(const RunPaths& paths, const std::string& home, std::vector<std::string>& command,
             std::vector<std::string>& env, std::string& why) {
    const auto missing = [&](const std::string& what) {
      why = what + " is not installed";
      return false;
    };
    const std::string font = std::string(kScalableFont) + " 9";
    switch (kind_) {
      case XKind::kXterm:
        if (!on_path("xterm")) return missing("xterm");
        command = {"xterm", "-fn", kCoreFont, "-geometry", "80x25+0+0", "-b", "0", "+sb", "-e"};
        two_colour_ = true;
        return true;
      case XKind::kUrxvt:
        if (!on_path("urxvt")) return missing("urxvt (rxvt-unicode)");
        command = {"urxvt", "-fn", kCoreFont, "-geometry", "80x25+0+0", "-b", "0", "+sb", "-e"};
        two_colour_ = true;
        return true;
      case XKind::kSt: {
        const std::string binary = on_path("stterm") ? "stterm" : on_path("st") ? "st" : "";
        if (binary.empty()) return missing("st (stterm)");
        write_file(paths.run + "/fonts.conf", kFontconfigAcceptBitmaps);
        env.push_back("FONTCONFIG_FILE=" + paths.run + "/fonts.conf");
        command = {binary, "-f", "Fixed:style=Regular:pixelsize=13", "-g", "80x25+0+0", "-e"};
        two_colour_ = true;
        return true;
      }
      case XKind::kPterm:
        // The X server's own font (the "server:" prefix), without the
        // scroll bar; TERM=xterm, PuTTY's default.
        if (!on_path("pterm")) return missing("pterm (PuTTY)");
        command = {"pterm", "-fn", std::string("server:") + kCoreFont, "-geometry", "80x25+0+0",
                   "+sb",   "-e"};
        two_colour_ = true;
        return true;
      case XKind::kMlterm:
        // The core font engine and the same bitmap font for all of Unicode;
        // no scroll bar. TERM is mlterm's own.
        if (!on_path("mlterm")) return missing("mlterm");
        std::filesystem::create_directories(home + "/.mlterm");
        write_file(home + "/.mlterm/font",
                   "ISO10646_UCS4_1 = 13," + std::string(kCoreFont) + ";\n");
        command = {"mlterm", "--type=xcore", "--aa=false", "--sb=false", "-w",
                   "13",     "-g",           "80x25+0+0",  "-e"};
        two_colour_ = true;
        return true;
      case XKind::kSakura:
        if (!on_path("sakura")) return missing("sakura (VTE)");
        command = {"sakura", "-c", "80", "-r", "25", "-f", font, "-e"};
        return true;
      case XKind::kKitty:
        // OpenGL in software: Xvfb has no graphics card behind it.
        if (!on_path("kitty")) return missing("kitty");
        env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
        command = {"kitty", "--config", "NONE"};
        with_options(
            command, "-o",
            {"font_family=" + std::string(kScalableFont), "font_size=9", "initial_window_width=80c",
             "initial_window_height=25c", "remember_window_size=no", "update_check_interval=0",
             "linux_display_server=x11"});
        return true;
      case XKind::kAlacritty:
        if (!on_path("alacritty")) return missing("alacritty");
        env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
        write_file(paths.run + "/alacritty.yml", "");
        command = {"alacritty", "--config-file", paths.run + "/alacritty.yml"};
        with_options(command, "-o",
                     {"window.dimensions.columns=80", "window.dimensions.lines=25",
                      "font.normal.family=\"" + std::string(kScalableFont) + "\"", "font.size=9"});
        command.push_back("-e");
        return true;
      case XKind::kKonsole:
        // A window of its own process, without menu, tabs or scroll bar;
        // its tool bar stays above the cells.
        if (!on_path("konsole")) return missing("konsole");
        env.push_back("QT_QPA_PLATFORM=xcb");
        command = {"konsole", "--separate", "--hide-menubar", "--hide-tabbar", "--notransparency"};
        with_options(command, "-p",
                     {"TerminalColumns=80", "TerminalRows=25", "ScrollBarPosition=2",
                      "Font=" + std::string(kScalableFont) + ",9,-1,5,50,0,0,0,0,0"});
        command.push_back("-e");
        return true;
    }
    return missing(name_);
  }

  // Starts Xvfb on a display number it chooses itself (-displayfd), large
  // enough for the largest of the windows.
  bool start_display(std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const bool started = server_.start(
        {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
        {}, fds[1], paths_.run + "/xvfb.log");
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const std::int64_t end = now_ms() + 20000;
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
    return parse_xwd(r.out, image, error);
  }

  // Whether the picture is the same as the one before, which it keeps: a
  // calibration screen counts once the emulator has stopped drawing it.
  bool holds_still(const Image& image) {
    const bool same = image.width == last_look_.width && image.pixels == last_look_.pixels;
    last_look_ = image;
    return same;
  }

  // Reads the pattern of in_terminal.sh: where the cells are and the
  // palette; false until it is all drawn and holds still.
  bool calibrate(std::string& why) {
    Image image;
    if (!screenshot(image, why)) return false;
    CellGeometry geometry;
    if (!locate_cells(image, geometry)) {
      why = "no 80x25 cells with the colour pattern's corners in a window of " +
            std::to_string(image.width) + "x" + std::to_string(image.height);
      return false;
    }
    Palette palette;
    if (!read_palette(image, geometry, palette, why)) return false;
    if (!holds_still(image)) {
      why = "the colour pattern did not hold still";
      return false;
    }
    geometry_ = geometry;
    palette_ = palette;
    return true;
  }

  // Keeps the picture of a screen drawn from screen_bytes once it shows the
  // screen as the palette says and holds still.
  bool look_at_page(const Grid& screen, std::string& why) {
    Image image;
    if (!screenshot(image, why)) return false;
    if (image.width != last_look_.width || image.height != last_look_.height) {
      why = "the window changed its size";
      last_look_ = image;
      return false;
    }
    why = calibration_problem(image, geometry_, screen, palette_, two_colour_);
    if (!why.empty()) return false;
    if (!holds_still(image)) {
      why = "it did not hold still";
      return false;
    }
    pages_.push_back(std::move(image));
    return true;
  }

  // The cursor's shape in a blank cell of background bg; empty when none shows.
  std::string cursor_in_cell(const Image& image, int row, int col, std::uint32_t bg) const {
    const std::vector<std::uint32_t> pixels = cell_pixels(image, geometry_, row, col);
    const int w = geometry_.width, h = geometry_.height;
    int marked = 0, top = h, right = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (pixels[static_cast<std::size_t>(y) * w + x] != bg) {
          ++marked;
          top = std::min(top, y);
          right = std::max(right, x);
        }
    if (marked == 0) return "";
    if (marked * 10 >= w * h * 8) return "block";
    if (top >= h * 3 / 4) return "underline";
    if (right < w / 3) return "bar";
    return "outline";
  }

  XKind kind_;
  std::string name_;
  RunPaths paths_;
  Background server_;
  Background emulator_;
  std::string display_;
  std::string window_;
  bool two_colour_ = false;
  std::vector<Grid> screens_;  // to be compared, each drawn first from screen_bytes
  std::vector<Image> pages_;   // the pictures of those
  Image last_look_;
  CellGeometry geometry_;
  Palette palette_;
};

}  // namespace

std::unique_ptr<Terminal> make_terminal(const std::string& name) {
  if (name == "tmux-tmux256color") return std::make_unique<TmuxTerminal>("tmux-256color", false);
  if (name == "tmux-screen256color")
    return std::make_unique<TmuxTerminal>("screen-256color", false);
  if (name == "screen") return std::make_unique<TmuxTerminal>("tmux-256color", true);
  static const std::map<std::string, XKind> kX = {
      {"xterm", XKind::kXterm},         {"urxvt", XKind::kUrxvt},   {"st", XKind::kSt},
      {"pterm", XKind::kPterm},         {"sakura", XKind::kSakura}, {"kitty", XKind::kKitty},
      {"alacritty", XKind::kAlacritty}, {"mlterm", XKind::kMlterm}, {"konsole", XKind::kKonsole},
  };
  if (const auto it = kX.find(name); it != kX.end())
    return std::make_unique<XTerminal>(it->second, name);
  return nullptr;
}

}  // namespace vantrel::compat
