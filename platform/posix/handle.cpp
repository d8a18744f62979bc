/*
 * Maps the three standard streams to their descriptors and fills closed ones with the null device.
 */
#include "platform/handle.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vantrel::platform {

Handle standard_input() {
  return STDIN_FILENO;
}

Handle standard_output() {
  return STDOUT_FILENO;
}

Handle standard_error() {
  return STDERR_FILENO;
}

bool is_terminal(Handle handle) {
  return isatty(static_cast<int>(handle)) == 1;
}

void prepare_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // open takes the lowest free descriptor, usually fd itself as the loop runs upwards; that one
    // must stay open, another is moved.
    if (null >= 0 && null != fd) {
      dup2(null, fd);
      close(null);
    }
  }
}

}  // namespace vantrel::platform
