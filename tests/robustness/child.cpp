/*
 * Starts a program in its own process over three pipes and keeps watching it. A reader thread
 * drains standard output and error into strings under a mutex and wakes waiters through a
 * condition variable, while the test thread writes input, sends signals and waits. wait_exit polls
 * waitpid until a deadline, kills with SIGKILL past it, caches the Ending, then joins the reader,
 * which stops once both pipes report end of file. The destructor closes input and waits with a
 * zero deadline, so a process still running then is killed. run does all this for one input,
 * writing from a separate thread.
 */
#include "tests/robustness/child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

extern char** environ;

namespace robustness {

namespace {

using Clock = std::chrono::steady_clock;

// Truncates fractional seconds to whole nanoseconds: 0.5 gives 500 000 000 ns.
std::chrono::nanoseconds span(double seconds) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(seconds));
}

// A signal death gives signaled true and the signal number as code; otherwise code is the exit
// status, so exit(3) gives code 3 and signaled false.
Ending decode(int status) {
  Ending e;
  e.finished = true;
  if (WIFSIGNALED(status)) {
    e.signaled = true;
    e.code = WTERMSIG(status);
  } else {
    e.code = WEXITSTATUS(status);
  }
  return e;
}

}  // namespace

Child::Child(const std::string& path, const Launch& setup) {
  // A program that ends early must not take the test down with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  // Every pipe end is close-on-exec, so the child keeps only the copies that dup2 puts on 0, 1 and
  // 2, since dup2 clears that flag on the new descriptor.
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  int lost[2] = {-1, -1};  // the pipe whose reading end is closed at once
  if (setup.output == Launch::Output::BrokenPipe && pipe2(lost, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe");
  // /dev/full accepts the open but fails every write with ENOSPC, which gives the Full case a
  // standard output that always fails.
  const int full =
      setup.output == Launch::Output::Full ? open("/dev/full", O_WRONLY | O_CLOEXEC) : -1;
  // Built before fork so that the child needs no allocation before execve.
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  // fork and exec, so that the limits are set in the child alone; only
  // system calls between the two.
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    switch (setup.output) {
      case Launch::Output::Pipe:
        dup2(out[1], 1);
        break;
      case Launch::Output::Full:
        dup2(full, 1);
        break;
      case Launch::Output::Closed:
        close(1);
        break;
      case Launch::Output::BrokenPipe:
        dup2(lost[1], 1);
        break;
    }
    dup2(err[1], 2);
    if (setup.address_space > 0) {
      rlimit r{static_cast<rlim_t>(setup.address_space), static_cast<rlim_t>(setup.address_space)};
      setrlimit(RLIMIT_AS, &r);
    }
    if (setup.stack > 0) {
      rlimit r{static_cast<rlim_t>(setup.stack), static_cast<rlim_t>(setup.stack)};
      setrlimit(RLIMIT_STACK, &r);
    }
    // The program starts as from a shell: default dispositions, nothing
    // blocked (SIGPIPE ignored only when asked).
    ::signal(SIGPIPE, setup.ignore_sigpipe ? SIG_IGN : SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGALRM, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // execve returns only on failure; _exit(127) then ends the child without running the parent's
    // exit handlers or flushing its copied stdio buffers.
    execve(path.c_str(), argv, environ);
    _exit(127);
  }
  // The parent closes the child's ends: end of file on the output pipes then comes when the
  // child's copies go, and the child sees end of input once in_ is closed.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (full >= 0) close(full);
  // With both ends of this pipe closed here, the child's write end has no reader, so its first
  // write gets EPIPE or SIGPIPE.
  if (lost[0] >= 0) {
    close(lost[0]);
    close(lost[1]);
  }
  if (pid_ < 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    throw std::runtime_error("cannot start " + path);
  }
  in_ = in[1];
  out_fd_ = out[0];
  err_fd_ = err[0];
  // Started only after all descriptors are stored; it captures this, and the joins in wait_exit
  // and the destructor keep it from outliving the Child.
  reader_ = std::thread([this] { read_loop(); });
}

// Closing input first lets a program that reads to end of file finish by itself; wait_exit(0) then
// kills whatever still runs, and the join follows because the reader stops only after both pipes
// close.
Child::~Child() {
  close_input();
  if (!ending_) wait_exit(0);
  if (reader_.joinable()) reader_.join();
  close(out_fd_);
  close(err_fd_);
}

void Child::read_loop() {
  // Both pipes are polled together, so a full error pipe cannot stall the child while output is
  // awaited; a descriptor leaves the set at its first end of file or read error, when fd becomes
  // -1 and poll skips it.
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  int open_fds = 2;
  char buf[1 << 16];
  while (open_fds > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (pollfd& p : fds) {
      if (p.fd < 0 || p.revents == 0) continue;
      ssize_t n = read(p.fd, buf, sizeof buf);
      // An interrupted read skips this descriptor for this round; it is polled again.
      if (n < 0 && errno == EINTR) continue;
      std::lock_guard<std::mutex> lock(mu_);
      if (n <= 0) {
        p.fd = -1;
        --open_fds;
      } else {
        (p.fd == out_fd_ ? out_ : err_).append(buf, static_cast<std::size_t>(n));
      }
      // Wakes wait_output after each chunk, and after each end of file.
      cv_.notify_all();
    }
  }
  std::lock_guard<std::mutex> lock(mu_);
  // eof_ lets wait_output give up on text that can no longer arrive.
  eof_ = true;
  cv_.notify_all();
}

void Child::write(std::string_view bytes) {
  // Partial writes advance the view; once input is closed (in_ is -1) the loop stops.
  while (!bytes.empty() && in_ >= 0) {
    ssize_t n = ::write(in_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // EPIPE: the program stopped reading
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void Child::close_input() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

void Child::signal(int sig) {
  // After the process has been reaped its pid may belong to another process, so no signal is sent
  // then.
  if (!ending_) kill(pid_, sig);
}

bool Child::wait_output(std::string_view needle, std::size_t from, double seconds) {
  std::unique_lock<std::mutex> lock(mu_);
  // The predicate also ends the wait at end of output, so the search is repeated afterwards: end
  // of file or a timeout without the needle gives false. A `from` past the bytes received, such as
  // 10 with 4 bytes, counts as not found.
  return cv_.wait_for(
             lock, span(seconds),
             [&] {
               return (out_.size() >= from && out_.find(needle, from) != std::string::npos) || eof_;
             }) &&
         out_.size() >= from && out_.find(needle, from) != std::string::npos;
}

// Polls every 2 ms so that the deadline can be checked; past it the process is killed and reaped
// and the Ending has finished false. Later calls return the cached result.
Ending Child::wait_exit(double seconds) {
  if (ending_) return *ending_;
  auto deadline = Clock::now() + span(seconds);
  int status = 0;
  for (;;) {
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      ending_ = decode(status);
      break;
    }
    if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      ending_ = Ending{};
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Joined so that out() and err() afterwards hold all of the output.
  if (reader_.joinable()) reader_.join();
  return *ending_;
}

std::string Child::out() {
  std::lock_guard<std::mutex> lock(mu_);
  return out_;
}

std::string Child::err() {
  std::lock_guard<std::mutex> lock(mu_);
  return err_;
}

std::size_t Child::out_size() {
  std::lock_guard<std::mutex> lock(mu_);
  return out_.size();
}

Result run(const std::string& path, std::string_view input, double timeout_seconds,
           const Launch& setup) {
  auto start = Clock::now();
  Child c(path, setup);
  // Written from another thread, so a program that stops reading still
  // meets the time bound (it is then killed and the write fails).
  std::thread writer([&c, input] {
    c.write(input);
    c.close_input();
  });
  Result r;
  r.ending = c.wait_exit(timeout_seconds);
  // Joined after the wait: once the process is dead, a blocked write fails with EPIPE (SIGPIPE is
  // ignored) and the writer ends.
  writer.join();
  // Timed from before the process is created, so seconds includes start-up.
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.out = c.out();
  r.err = c.err();
  return r;
}

}  // namespace robustness
