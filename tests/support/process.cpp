/*
 * Runs a program under test either once, with its streams redirected, or live on a
 * pseudo-terminal. run_redirected() does everything in one call and returns the result. In PtyRun,
 * pump() is the one place where output is read: it goes both to output_ and to the emulator in
 * screen_, and only while a caller sends or waits. The two exit waits reap the child and set
 * exited_, which tells the destructor that the pid is no longer its own to kill.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace vantrel::testing {

namespace {

// The steady clock keeps deadlines right when the system time is changed.
std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

ScratchDir::ScratchDir() {
  char tmpl[] = "/tmp/vantrel-test-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

ScratchDir::~ScratchDir() {
  // The overload with an error code does not throw on a failed removal, as a throw from a
  // destructor would end the test program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// A file that cannot be opened gives an empty string, the same as an empty file; file_exists()
// tells the two apart.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

termios settings_of(int fd) {
  termios t{};
  tcgetattr(fd, &t);
  return t;
}

// Compares member by member, as a memcmp of the whole struct could also see padding bytes.
bool same_settings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// Feeds the input from a file, reads standard output through a pipe and collects standard error in
// a second file. With only one pipe to drain, the program cannot block on an error stream that
// nobody reads.
Redirected run_redirected(const std::string& binary, const std::string& dir, std::string_view input,
                          const std::vector<std::string>& wrapper, int limit_ms,
                          const std::vector<std::string>& program_args) {
  // The input goes through a file, so that a large one cannot block the
  // writer; it stays out of dir, which a test may have made full or read-only.
  char in_template[] = "/tmp/vantrel-stdin-XXXXXX";
  const int in_file = mkstemp(in_template);
  if (in_file < 0) throw std::runtime_error("mkstemp failed");
  close(in_file);
  const std::string in_path = in_template;
  {
    std::ofstream in(in_path, std::ios::binary);
    in.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  char err_template[] = "/tmp/vantrel-stderr-XXXXXX";
  const int err_fd = mkstemp(err_template);
  if (err_fd < 0) throw std::runtime_error("mkstemp failed");
  int out_pipe[2];
  if (pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid == 0) {
    const int in_fd = open(in_path.c_str(), O_RDONLY);
    dup2(in_fd, STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_fd, STDERR_FILENO);
    close(err_fd);
    close(out_pipe[0]);
    close(out_pipe[1]);
    // No controlling terminal: the program must not find one to draw on.
    setsid();
    // The directory changes before the exec, so a relative path to the binary is looked up from
    // dir. Status 127 stands for a failed chdir or exec, as in a shell.
    if (chdir(dir.c_str()) != 0) _exit(127);
    // A wrapper comes first and gets the binary and its arguments as its own last arguments;
    // without one the binary itself is argv[0].
    std::vector<std::string> args = wrapper;
    args.push_back(binary);
    args.insert(args.end(), program_args.begin(), program_args.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // While the parent held this write end open, the read below would never meet the end of the
  // output.
  close(out_pipe[1]);
  close(err_fd);
  Redirected result;
  const std::int64_t deadline = now_ms() + limit_ms;
  char buffer[65536];
  for (;;) {
    const std::int64_t left = deadline - now_ms();
    if (left <= 0) {
      result.hung = true;
      break;
    }
    pollfd pfd{out_pipe[0], POLLIN, 0};
    const int ready = poll(&pfd, 1, static_cast<int>(left));
    // A timeout or an interrupted poll goes round again, and the check at the top of the loop
    // decides whether time is up.
    if (ready <= 0) continue;
    // Reading goes on after the stored output reaches its cap of 64 MiB; otherwise the pipe would
    // fill and block the program.
    const ssize_t n = read(out_pipe[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A runaway program must not exhaust memory before its limit is up.
    if (result.output.size() < (std::size_t{1} << 26))
      result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(out_pipe[0]);
  // The program may close its output and still run: the limit holds for the
  // wait as well.
  int status = 0;
  rusage usage{};
  // wait4 also gives the resource usage, from which the peak memory is taken. WNOHANG makes it
  // return 0 while the program runs, so the deadline is checked about every millisecond.
  while (!result.hung && wait4(pid, &status, WNOHANG, &usage) != pid) {
    if (now_ms() >= deadline)
      result.hung = true;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (result.hung) {
    ::kill(pid, SIGKILL);
    // The killed child must still be reaped, and this call fills in status and usage. A hung run
    // thus normally reports exit_status -1 and killed_by 9.
    wait4(pid, &status, 0, &usage);
  }
  result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.killed_by = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  result.max_rss_kb = usage.ru_maxrss;
  result.errors = read_file(err_template);
  unlink(err_template);
  unlink(in_path.c_str());
  return result;
}

// The pty and the emulator get the same size, so the program lays out its screen for what screen_
// shows. The env list replaces the whole environment, and execve does no PATH search, so binary
// must be a path.
PtyRun::PtyRun(const std::string& binary, const std::string& dir, int rows, int cols,
               std::vector<std::string> env, std::vector<std::string> args)
    : screen_(rows, cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  int slave = -1;
  if (openpty(&master_, &slave, nullptr, nullptr, &ws) != 0)
    throw std::runtime_error("openpty failed");
  // Read before the program can change them: the settings it must give back.
  tcgetattr(master_, &initial_settings_);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(master_);
    // Starts a new session with the slave as its controlling terminal and as all three standard
    // streams.
    if (login_tty(slave) != 0) _exit(127);
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // With the parent's copy closed, the slave side is held only by the program and its children, so
  // reads from the master stop once they are gone.
  close(slave);
  // Non-blocking, so that pump() can read until nothing is left and send() gets EAGAIN instead of
  // getting stuck.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

// A child not yet reaped keeps its pid even after it has ended, so the kill cannot hit another
// process. After a successful wait the pid may be in use again, hence the check of exited_.
PtyRun::~PtyRun() {
  if (!exited_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void PtyRun::send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) {
        // When the pty takes no more input, the program may itself be blocked on output; reading
        // that output lets it go on and take the rest.
        pump(1);
        continue;
      }
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Waits up to timeout_ms for the first output, then drains what is there without waiting. Returns
// whether anything was read, so false covers a timeout, a closed master and the end of the output.
bool PtyRun::pump(int timeout_ms) {
  if (master_ < 0) return false;
  pollfd pfd{master_, POLLIN, 0};
  if (poll(&pfd, 1, timeout_ms) <= 0) return false;
  char buffer[65536];
  bool got = false;
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    got = true;
    output_.append(buffer, static_cast<std::size_t>(n));
    screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    // The emulator answers the program's questions, as a real one does.
    const std::string answers = screen_.take_answers();
    if (!answers.empty() && write(master_, answers.data(), answers.size()) < 0) break;
  }
  return got;
}

bool PtyRun::wait_until(const std::function<bool(const VtermScreen&)>& pred, int timeout_ms) {
  const std::int64_t deadline = now_ms() + timeout_ms;
  for (;;) {
    // Tested before the deadline, so output read by the last pump still counts and a timeout of 0
    // gets one look.
    if (pred(screen_)) return true;
    const std::int64_t left = deadline - now_ms();
    if (left <= 0) return false;
    pump(static_cast<int>(std::min<std::int64_t>(left, 50)));
  }
}

// The match is exact and row_text() drops trailing blanks, so text must not end in a blank.
bool PtyRun::wait_row(int row, std::string_view text, int timeout_ms) {
  return wait_until([&](const VtermScreen& s) { return s.row_text(row) == text; }, timeout_ms);
}

bool PtyRun::wait_title() {
  return wait_row(20, std::string(29, ' ') + "-> Press Any Key <-");
}

bool PtyRun::reach_name_prompt() {
  if (!wait_title()) return false;
  send("x");
  return wait_row(1, "What FILENAME will you use (NO EXTENSION!)?");
}

// Keeps reading while it waits, or a program with much to write would block and never end. A
// result of -2 leaves the run as it was, so the wait can be repeated; once the program has ended,
// later calls return the stored status.
int PtyRun::wait_exit(int timeout_ms) {
  const std::int64_t deadline = now_ms() + timeout_ms;
  while (!exited_) {
    pump(10);
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      killed_by_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      // Output written just before the exit can still sit in the pty; this reads on until a pump
      // brings nothing.
      while (pump(10)) {
      }
      break;
    }
    if (now_ms() > deadline) return -2;
  }
  return status_;
}

// Sleeps instead of pumping, so output stays in the pty and a program that fills it blocks.
// Nothing is drained after the exit either: output() and screen() lack what was left unread.
int PtyRun::wait_exit_unread(int timeout_ms) {
  const std::int64_t deadline = now_ms() + timeout_ms;
  while (!exited_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      killed_by_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      break;
    }
    if (now_ms() > deadline) return -2;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status_;
}

// No output is read between the two steps, so what the program redraws after the signal meets an
// emulator of the new size.
void PtyRun::resize(int rows, int cols) {
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &ws);
  screen_.resize(rows, cols);
}

void PtyRun::kill_program(int signo) {
  ::kill(pid_, signo);
}

// Closing the master hangs up the terminal, which the program sees as SIGHUP. The -1 keeps pump()
// and the destructor off a descriptor number that may be reused.
void PtyRun::close_master() {
  close(master_);
  master_ = -1;
}

}  // namespace vantrel::testing
