// The reference for key latency: a program that puts its terminal in raw
// mode and writes every key back at once, with one read and one write per
// key. It ends when its terminal closes.
#include <termios.h>
#include <unistd.h>

int main() {
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return 1;
  cfmakeraw(&mode);
  if (tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0) return 1;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) return 0;
    if (write(STDOUT_FILENO, buffer, static_cast<size_t>(n)) != n) return 0;
  }
}
