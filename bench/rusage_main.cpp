// Runs a command and writes to a report file the CPU time (user and system,
// microseconds) and peak resident memory of that process alone.
// Python cannot: a child it forks starts with the interpreter's memory as
// its peak, and time(1) prints CPU to 10 ms only.
//
//   bench_rusage REPORT CMD ARGS...      (REPORT gets "utime_us stime_us maxrss_kb")
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_rusage REPORT CMD ARGS...\n");
    return 2;
  }
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) return 2;
  auto us = [](const timeval& t) { return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_usec; };
  FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr) return 2;
  std::fprintf(report, "%lld %lld %ld\n", us(ru.ru_utime), us(ru.ru_stime), ru.ru_maxrss);
  std::fclose(report);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
