// rss_probe FILE COMMAND [ARG...]: runs the command and writes its peak
// resident memory in kB to FILE. A small process of its own starts the
// command, so that the figure is the command's and not that of a large
// parent it was forked from (the kernel counts a forked copy's pages too),
// with address-space randomisation off for it.
#include <stdio.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const pid_t pid = fork();
  if (pid == 0) {
    // The same address layout every run: with randomisation the peak moves
    // by a few pages from run to run.
    personality(ADDR_NO_RANDOMIZE);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 1;
  FILE* out = fopen(argv[1], "w");
  if (out == nullptr) return 1;
  fprintf(out, "%ld\n", usage.ru_maxrss);
  fclose(out);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
