// A fault injector for the process tests, loaded with LD_PRELOAD into the
// real program. It makes the faults this machine cannot make on demand:
// errors and short writes at the script file's write, close and ftruncate,
// and a signal that arrives just as redirected input ends.
//
//   VANTREL_FAULT=op:error:nth[:count],...  op is write, close or ftruncate;
//       error is EIO, ENOSPC, EINTR or SHORT (a write that takes half); the
//       nth call of op on the script (1 = the first) and the count-1 after
//       it fail (count "all": every one from the nth on).
//   VANTREL_FAULT_EOF_SIGNAL=n  raise signal n when a read of standard
//       input meets its end.
//   VANTREL_FAULT_HEAP_GONE_AFTER=n  once the script's nth write has been
//       made, every malloc fails: a heap used up in the middle of a run
//       (with heap_shim.cpp loaded as well).
//
// The script is any file opened under a name ending in ".Q-A".
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

// Set here, acted on by the heap shim when it is loaded too.
extern "C" {
bool vantrel_heap_gone = false;
}

namespace {

enum Op { kWrite, kClose, kTruncate, kOpCount };

struct Rule {
  Op op;
  int error;  // an errno, or 0 for a short write
  long first;
  long last;  // inclusive
};

constexpr int kMaxRules = 8;
constexpr int kMaxFds = 1024;
Rule g_rules[kMaxRules];
int g_rule_count = 0;
long g_calls[kOpCount] = {};
bool g_script_fd[kMaxFds] = {};
bool g_loaded = false;
long g_heap_gone_after = 0;  // 0: the heap stays
long g_script_writes = 0;

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int error_named(std::string_view name) {
  if (name == "EIO") return EIO;
  if (name == "ENOSPC") return ENOSPC;
  if (name == "EINTR") return EINTR;
  return 0;  // SHORT
}

void load() {
  if (g_loaded) return;
  g_loaded = true;
  if (const char* after = std::getenv("VANTREL_FAULT_HEAP_GONE_AFTER"))
    g_heap_gone_after = std::strtol(after, nullptr, 10);
  const char* faults = std::getenv("VANTREL_FAULT");
  if (faults == nullptr) return;
  std::string_view rest(faults);
  while (!rest.empty() && g_rule_count < kMaxRules) {
    const std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    std::string_view fields[4];
    int n = 0;
    while (n < 4) {
      const std::size_t colon = item.find(':');
      fields[n++] = item.substr(0, colon);
      if (colon == std::string_view::npos) break;
      item.remove_prefix(colon + 1);
    }
    if (n < 3) continue;
    Rule rule{};
    rule.op = fields[0] == "write" ? kWrite : fields[0] == "close" ? kClose : kTruncate;
    rule.error = error_named(fields[1]);
    rule.first = std::strtol(std::string(fields[2]).c_str(), nullptr, 10);
    rule.last = rule.first;
    if (n == 4) {
      rule.last = fields[3] == "all"
                      ? __LONG_MAX__
                      : rule.first + std::strtol(std::string(fields[3]).c_str(), nullptr, 10) - 1;
    }
    g_rules[g_rule_count++] = rule;
  }
}

// The rule that applies to this call of op on the script, if any.
const Rule* fault_for(Op op, int fd) {
  load();
  if (fd < 0 || fd >= kMaxFds || !g_script_fd[fd]) return nullptr;
  const long call = ++g_calls[op];
  for (int i = 0; i < g_rule_count; ++i) {
    const Rule& r = g_rules[i];
    if (r.op == op && call >= r.first && call <= r.last) return &r;
  }
  return nullptr;
}

void note_open(const char* path, int fd) {
  if (fd < 0 || fd >= kMaxFds) return;
  const std::string_view p(path);
  constexpr std::string_view kScript = ".Q-A";
  g_script_fd[fd] = p.size() >= kScript.size() && p.substr(p.size() - kScript.size()) == kScript;
}

mode_t mode_of(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  const int fd = next<int (*)(const char*, int, ...)>("open")(path, flags, mode);
  note_open(path, fd);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  const int fd = next<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
  note_open(path, fd);
  return fd;
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = mode_of(flags, args);
  va_end(args);
  const int fd = next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
  note_open(path, fd);
  return fd;
}

ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
  load();
  if (fd >= 0 && fd < kMaxFds && g_script_fd[fd] && g_heap_gone_after > 0 &&
      ++g_script_writes >= g_heap_gone_after)
    vantrel_heap_gone = true;
  if (const Rule* rule = fault_for(kWrite, fd)) {
    if (rule->error == 0) return real(fd, bytes, count > 1 ? count / 2 : count);
    errno = rule->error;
    return -1;
  }
  return real(fd, bytes, count);
}

ssize_t read(int fd, void* bytes, size_t count) {
  static const auto real = next<ssize_t (*)(int, void*, size_t)>("read");
  const ssize_t n = real(fd, bytes, count);
  if (fd == STDIN_FILENO && n == 0) {
    const char* signo = std::getenv("VANTREL_FAULT_EOF_SIGNAL");
    if (signo != nullptr) raise(std::atoi(signo));
  }
  return n;
}

int ftruncate(int fd, off_t length) {
  static const auto real = next<int (*)(int, off_t)>("ftruncate");
  if (const Rule* rule = fault_for(kTruncate, fd)) {
    errno = rule->error;
    return -1;
  }
  return real(fd, length);
}

int close(int fd) {
  static const auto real = next<int (*)(int)>("close");
  const Rule* rule = fault_for(kClose, fd);
  if (fd >= 0 && fd < kMaxFds) g_script_fd[fd] = false;
  // As on Linux, the descriptor is gone whatever close reports.
  const int result = real(fd);
  if (rule != nullptr) {
    errno = rule->error;
    return -1;
  }
  return result;
}

}  // extern "C"
