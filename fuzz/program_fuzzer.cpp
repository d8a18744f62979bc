// Fuzzes the whole program in process: the input is the redirected standard
// input of one run of the builder, in a scratch directory emptied before
// each run, with standard output on /dev/null. Each run goes through the
// program's own run and end (the one the entry point calls), must leave the
// script closed, and every script it leaves must hold only well-formed
// lines.
//
// The names typed at the file-name question are arbitrary, so the file
// calls of the program (open, lstat, unlink; wrapped at link time) are kept
// inside the scratch directory while a run is under way: any other path is
// refused as missing.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/run.h"
#include "console/host_console.h"
#include "fuzz/typed_characters.h"
#include "script/line_forms.h"
#include "script/script_file.h"

namespace {

namespace app = vantrel::app;
namespace language = vantrel::script;
namespace script = vantrel::script;
using vantrel::fuzz::can_be_typed;

constexpr std::size_t kMaxAnswer = 255;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kScriptExtension = ".Q-A";
constexpr std::string_view kStartingColor = "ChangeColor ";

std::string g_home;       // where the target was started
std::string g_scratch;    // absolute, as the program's current directory reads it
bool g_confined = false;  // a run is under way: file calls stay in g_scratch
// libFuzzer's own handlers, which each run's console replaces.
constexpr int kFuzzerSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGALRM, SIGUSR1, SIGUSR2, SIGXFSZ};
struct sigaction g_fuzzer_actions[std::size(kFuzzerSignals)];

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "program property broken: %s\n", what.c_str());
  std::abort();
}

bool in_scratch(const char* path) {
  if (!g_confined) return true;
  const std::string_view p(path);
  if (p.size() <= g_scratch.size() + 1 || p.substr(0, g_scratch.size()) != g_scratch ||
      p[g_scratch.size()] != '/')
    return false;
  return p.find('/', g_scratch.size() + 1) == std::string_view::npos;
}

// The names in the scratch directory.
std::vector<std::string> scratch_names() {
  DIR* dir = opendir(g_scratch.c_str());
  if (!dir) fail("cannot open the scratch directory");
  std::vector<std::string> names;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  return names;
}

void empty_scratch() {
  for (const std::string& name : scratch_names()) {
    if (unlink((g_scratch + "/" + name).c_str()) != 0) fail("cannot empty the scratch directory");
  }
}

void remove_scratch() {
  g_confined = false;
  empty_scratch();
  rmdir(g_scratch.c_str());
}

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// A line with its command word: the fixed pieces in place, each answer within
// the length of one.
bool is_command_line(std::string_view line) {
  using script::Word;
  const auto body_after = [&](Word c) { return line.substr(script::command_prefix(c).size()); };
  const auto starts = [&](Word c) { return starts_with(line, script::command_prefix(c)); };
  for (Word c : {Word::kClearScreen, Word::kEndIf, Word::kPostInfo, Word::kQuit}) {
    if (line == script::command_prefix(c)) return true;
  }
  // Display goes before DisplayFile, whose word it does not begin.
  if (starts(Word::kDisplay)) {
    const std::string_view body = body_after(Word::kDisplay);
    return body.size() >= 2 && body.front() == '"' && body.back() == '"' &&
           body.size() <= kMaxAnswer + 3;
  }
  for (Word c : {Word::kDisplayFile, Word::kGetChoice, Word::kListAnswer, Word::kOutputAnswer,
                 Word::kSetSecurity}) {
    if (starts(c)) return body_after(c).size() <= kMaxAnswer;
  }
  for (Word c : {Word::kAsk, Word::kChangeColor}) {
    if (starts(c)) {
      const std::string_view body = body_after(c);
      return body.find(' ') != std::string_view::npos && body.size() <= 2 * kMaxAnswer + 1;
    }
  }
  if (starts(Word::kIf)) {
    const std::string_view body = body_after(Word::kIf);
    return body.find("=\"") != std::string_view::npos && body.back() == '"' &&
           body.size() <= 2 * kMaxAnswer + 3;
  }
  if (starts(Word::kSetFlag)) {
    const std::string_view body = body_after(Word::kSetFlag);
    return body.find(' ') != std::string_view::npos && body.size() <= 3 * kMaxAnswer + 1;
  }
  return false;
}

void check_script(const std::string& name, const std::string& content) {
  const std::string where = "script " + name + ": ";
  if (!content.empty() && !ends_with(content, kLineEnd)) fail(where + "does not end with CR LF");
  std::vector<std::string_view> lines;
  std::string_view rest(content);
  while (!rest.empty()) {
    const std::size_t end = rest.find(kLineEnd);
    lines.push_back(rest.substr(0, end));
    rest.remove_prefix(end + kLineEnd.size());
  }
  const auto header = script::script_header();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const std::string at =
        where + "line " + std::to_string(i + 1) + " \"" + std::string(line) + "\": ";
    if (line.find_first_of("\r\n") != std::string_view::npos) fail(at + "holds a CR or LF");
    for (unsigned char c : line) {
      if (!can_be_typed(c)) fail(at + "holds byte " + std::to_string(c));
    }
    if (i < header.size()) {
      if (line != header[i]) fail(at + "is not the header line");
    } else if (i == header.size()) {
      // Both colours are answers that are never empty.
      if (!starts_with(line, kStartingColor) || line.size() < kStartingColor.size() + 3 ||
          line.size() > kStartingColor.size() + 2 * kMaxAnswer + 1)
        fail(at + "is not a starting-colour line");
    } else if (!line.empty() && !is_command_line(line)) {
      fail(at + "is not a command line");
    }
  }
}

void check_scratch() {
  for (const std::string& name : scratch_names()) {
    if (!ends_with(name, kScriptExtension)) fail("a file that is no script: " + name);
    const std::string path = g_scratch + "/" + name;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
      fail("a script that is no regular file: " + name);
    std::string content;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) content.append(buffer, n);
    close(fd);
    // For reading a reproducer: VANTREL_FUZZ_SHOW=1 prints what each run left.
    if (std::getenv("VANTREL_FUZZ_SHOW"))
      std::fprintf(stderr, "%s (%zu bytes):\n%s", name.c_str(), content.size(), content.c_str());
    check_script(name, content);
  }
}

void set_stdin(const std::uint8_t* data, std::size_t size) {
  const int fd = memfd_create("vantrel-fuzz-stdin", MFD_CLOEXEC);
  if (fd < 0) fail("memfd_create");
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) fail("cannot fill the input");
    done += static_cast<std::size_t>(n);
  }
  if (lseek(fd, 0, SEEK_SET) != 0 || dup2(fd, STDIN_FILENO) < 0) fail("cannot set the input");
  close(fd);
}

}  // namespace

// The program's file calls, confined to the scratch directory during a run.
extern "C" {
int __real_open(const char* path, int flags, ...);
int __real_lstat(const char* path, struct stat* status);
int __real_unlink(const char* path);

int __wrap_open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  if (!in_scratch(path)) {
    errno = ENOENT;
    return -1;
  }
  return __real_open(path, flags, mode);
}

int __wrap_lstat(const char* path, struct stat* status) {
  if (!in_scratch(path)) {
    errno = ENOENT;
    return -1;
  }
  return __real_lstat(path, status);
}

int __wrap_unlink(const char* path) {
  if (!in_scratch(path)) {
    errno = ENOENT;
    return -1;
  }
  return __real_unlink(path);
}
}

namespace {

// A run works in the scratch directory, and a crash or a timeout inside it
// writes its input from there: the artifact paths are made absolute.
void make_artifact_paths_absolute(int* argc, char*** argv) {
  static std::vector<std::string> kept;
  static std::vector<char*> pointers;
  const auto absolute = [](std::string_view path) {
    return !path.empty() && path.front() == '/' ? std::string(path)
                                                : g_home + "/" + std::string(path);
  };
  constexpr std::string_view kArtifactFlags[] = {"-artifact_prefix=", "-exact_artifact_path="};
  bool has_prefix = false;
  for (int i = 1; i < *argc; ++i) {
    const std::string_view arg = (*argv)[i];
    std::string rewritten(arg);
    for (std::string_view flag : kArtifactFlags) {
      if (starts_with(arg, flag)) rewritten = std::string(flag) + absolute(arg.substr(flag.size()));
    }
    has_prefix = has_prefix || starts_with(arg, kArtifactFlags[0]);
    kept.push_back(std::move(rewritten));
  }
  if (!has_prefix) kept.push_back(std::string(kArtifactFlags[0]) + g_home + "/");
  // libFuzzer wants its argv[0] untouched.
  pointers.push_back((*argv)[0]);
  for (std::string& arg : kept) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(pointers.size()) - 1;
  *argv = pointers.data();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) fail("getcwd");
  g_home = cwd;
  make_artifact_paths_absolute(argc, argv);
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) fail("mkdtemp");
  char* real = realpath(pattern.c_str(), nullptr);
  if (!real) fail("realpath");
  g_scratch = real;
  std::free(real);
  // Script names are limited in length, the directory included.
  if (g_scratch.size() > 64) fail("the scratch directory's path is too long: set TMPDIR");
  std::atexit(remove_scratch);

  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null < 0 || dup2(null, STDOUT_FILENO) < 0) fail("cannot send the output to /dev/null");
  close(null);
  set_stdin(nullptr, 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // libFuzzer sets its handlers after LLVMFuzzerInitialize, before the first run.
  static const bool saved = [] {
    for (std::size_t i = 0; i < std::size(kFuzzerSignals); ++i)
      sigaction(kFuzzerSignals[i], nullptr, &g_fuzzer_actions[i]);
    return true;
  }();
  (void)saved;
  empty_scratch();
  if (chdir(g_scratch.c_str()) != 0) fail("cannot enter the scratch directory");
  set_stdin(data, size);
  vantrel::console::HostConsole console;
  script::ScriptFile file;
  // Neither stream is a terminal: no screen and no terminal modes. No signal
  // comes from the input, and libFuzzer needs its own (Ctrl+C, SIGTERM, its
  // timeout alarm): it takes them back from the program.
  console.start();
  for (std::size_t i = 0; i < std::size(kFuzzerSignals); ++i)
    sigaction(kFuzzerSignals[i], &g_fuzzer_actions[i], nullptr);

  g_confined = true;
  const int status = app::run_and_end(console, file);
  g_confined = false;
  if (status != 0) fail("the run ended with status " + std::to_string(status));
  if (chdir(g_home.c_str()) != 0) fail("cannot leave the scratch directory");
  if (file.is_open()) fail("the script is still open after the end");
  check_scratch();
  return 0;
}
