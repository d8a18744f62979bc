// The reference for the redirected throughput: the files named copied to
// standard output with read(2) and write(2), 128 KiB at a time, as a
// program that moves the same bytes through its own memory does. (cat may
// have the kernel copy from file to file, which no program that makes its
// output can.)
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

bool write_all(const char* bytes, ssize_t n) {
  while (n > 0) {
    const ssize_t w = write(STDOUT_FILENO, bytes, static_cast<size_t>(n));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    bytes += w;
    n -= w;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  static char buffer[128 * 1024];
  for (int i = 1; i < argc; ++i) {
    const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 1;
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return 1;
      if (n == 0) break;
      if (!write_all(buffer, n)) return 1;
    }
    close(fd);
  }
  return 0;
}
