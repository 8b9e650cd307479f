// Signals, line input and the big-stack thread.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/bigstack.h"
#include "support/lineinput.h"
#include "support/printer.h"
#include "support/signals.h"

namespace {

using support::ReadStatus;
using support::Stop;

// Polls for up to 5 s until the one-second alarm fires; ignore_alarm is expected both to clear the
// flag and to keep later SIGALRMs from setting it.
TEST(Signals, AlarmSetsItsFlagAndIgnoreClearsIt) {
  support::arm_alarm(1);
  auto start = std::chrono::steady_clock::now();
  while (support::poll() == Stop::None &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(support::poll(), Stop::Alarm);
  support::ignore_alarm();
  EXPECT_EQ(support::poll(), Stop::None);
  raise(SIGALRM);  // ignored now
  EXPECT_EQ(support::poll(), Stop::None);
}

TEST(Signals, AlarmDelayIsClampedNotWrapped) {
  // alarm takes unsigned seconds, and alarm(0) cancels and returns what was left; both large
  // requests must leave about INT_MAX, with 5 s of slack for the time between arming and reading.
  support::arm_alarm(LLONG_MAX);
  unsigned left = alarm(0);
  EXPECT_GE(left, static_cast<unsigned>(INT_MAX) - 5);
  support::arm_alarm((1LL << 32) + 1);  // would wrap to 1 second
  left = alarm(0);
  EXPECT_GE(left, static_cast<unsigned>(INT_MAX) - 5);
  // A negative delay leaves no alarm pending, so alarm(0) returns 0.
  support::arm_alarm(-3);
  EXPECT_EQ(alarm(0), 0u);
  support::ignore_alarm();
}

// With both flags pending, poll reports Alarm first; once that flag is cleared the interrupt still
// shows, until clear_interrupt.
TEST(Signals, InterruptSetsAFlagAndAlarmComesFirst) {
  support::catch_interrupt();
  support::clear_interrupt();
  raise(SIGINT);
  EXPECT_EQ(support::poll(), Stop::Interrupt);
  EXPECT_TRUE(support::interrupt_flag());
  support::arm_alarm(100);
  raise(SIGALRM);
  EXPECT_EQ(support::poll(), Stop::Alarm);
  support::ignore_alarm();
  EXPECT_EQ(support::poll(), Stop::Interrupt);
  support::clear_interrupt();
  EXPECT_EQ(support::poll(), Stop::None);
}

// A stop point throws only while enabled and only on a pending request.
TEST(Signals, StopPointsThrowOnlyInsideAnAttempt) {
  support::catch_interrupt();
  support::clear_interrupt();
  support::enable_stop_points(true);
  EXPECT_NO_THROW(support::stop_point());
  raise(SIGINT);
  EXPECT_THROW(support::stop_point(), support::Interrupted);
  EXPECT_FALSE(support::interrupt_flag());  // the request is taken
  EXPECT_NO_THROW(support::stop_point());
  raise(SIGINT);
  // A loop of 2048 ticks must reach a check and throw StopRequested on the pending interrupt.
  EXPECT_THROW(for (int i = 0; i < 2048; ++i) support::stop_tick(), support::StopRequested);
  raise(SIGINT);
  // With stop points disabled a pending interrupt stays unthrown; clear_interrupt then removes it
  // so later tests start clean.
  support::enable_stop_points(false);
  EXPECT_NO_THROW(support::stop_point());
  support::clear_interrupt();
}

// Replaces fd 0 by the read end of a pipe for the test's duration.
class StdinPipe {
 public:
  // The real fd 0 is kept with dup before being replaced, and the pipe's original read end is
  // closed so fd 0 holds the only one.
  StdinPipe() {
    EXPECT_EQ(pipe(fds_), 0);
    saved_ = dup(0);
    dup2(fds_[0], 0);
    close(fds_[0]);
  }
  ~StdinPipe() {
    close_writer();
    dup2(saved_, 0);
    close(saved_);
  }
  void write_all(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
      ssize_t n = ::write(fds_[1], s.data() + done, s.size() - done);
      // ASSERT returns from this function at once, so a failed write leaves the rest unwritten.
      ASSERT_GT(n, 0);
      done += static_cast<std::size_t>(n);
    }
  }
  void close_writer() {
    // Safe to call twice; the destructor calls it again.
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
  int saved_ = -1;
};

// Starts a helper thread that receives neither SIGINT nor SIGALRM, so that
// process signals reach the reading thread.
template <class F>
std::thread quiet_thread(F f) {
  // A new thread inherits the creating thread's mask, so the two signals are blocked only around
  // its creation and the caller's mask comes back right after.
  sigset_t set, saved;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGALRM);
  pthread_sigmask(SIG_BLOCK, &set, &saved);
  std::thread t(f);
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  return t;
}

TEST(LineInput, LinesNulBytesHugeLinesAndAFinalLineWithoutNewline) {
  StdinPipe in;
  // The NUL at index 5 checks that lines keep their length rather than stop at a NUL; the explicit
  // 16 keeps the embedded NUL of the first literal too.
  std::string big(10 * 1000 * 1000, 'z');
  big[5] = '\0';
  std::string payload = std::string("first\n\nnul\0byte\n", 16) + big + "\nlast";
  // Written from another thread since 10 MB far exceeds a pipe's buffer; the writer blocks until
  // read_line drains it.
  std::thread writer = quiet_thread([&] {
    in.write_all(payload);
    in.close_writer();
  });
  std::string line;
  ASSERT_EQ(support::read_line(line), ReadStatus::Line);
  EXPECT_EQ(line, "first");
  ASSERT_EQ(support::read_line(line), ReadStatus::Line);
  EXPECT_EQ(line, "");
  ASSERT_EQ(support::read_line(line), ReadStatus::Line);
  EXPECT_EQ(line, std::string("nul\0byte", 8));
  ASSERT_EQ(support::read_line(line), ReadStatus::Line);
  EXPECT_EQ(line.size(), big.size());
  EXPECT_TRUE(line == big);
  ASSERT_EQ(support::read_line(line), ReadStatus::Line);
  EXPECT_EQ(line, "last");
  // A final line without a newline still comes as Line; only the next call reports Eof.
  EXPECT_EQ(support::read_line(line), ReadStatus::Eof);
  writer.join();
}

TEST(LineInput, InterruptWhileWaitingIsReportedAndTheFlagStays) {
  support::catch_interrupt();
  support::clear_interrupt();
  StdinPipe in;
  // pthread_kill aims SIGINT at this thread, the one blocked in read_line, not at another thread.
  pthread_t reader = pthread_self();
  std::thread killer = quiet_thread([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pthread_kill(reader, SIGINT);
  });
  std::string line;
  EXPECT_EQ(support::read_line(line), ReadStatus::Interrupted);
  killer.join();
  EXPECT_EQ(support::poll(), Stop::Interrupt);
  support::clear_interrupt();
  // The pipe is untouched: a later line still arrives whole.
  in.write_all("after\n");
  in.close_writer();
  ASSERT_EQ(support::read_line(line), ReadStatus::Line);
  EXPECT_EQ(line, "after");
  EXPECT_EQ(support::read_line(line), ReadStatus::Eof);
}

TEST(LineInput, OtherSignalsDoNotEndTheWait) {
  StdinPipe in;
  support::clear_interrupt();
  support::arm_alarm(1);
  std::thread writer = quiet_thread([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    in.write_all("late\n");
    in.close_writer();
  });
  std::string line;
  EXPECT_EQ(support::read_line(line), ReadStatus::Line);
  EXPECT_EQ(line, "late");
  EXPECT_EQ(support::poll(), Stop::Alarm);
  support::ignore_alarm();
  writer.join();
  EXPECT_EQ(support::read_line(line), ReadStatus::Eof);
}

TEST(LineInput, PromptComesAfterPendingPrinterOutput) {
  std::ostringstream capture;
  // cout must get its own buffer back before capture is destroyed at the end of the test.
  std::streambuf* old = std::cout.rdbuf(capture.rdbuf());
  support::pp().print_string("Voici");
  support::write_prompt(">>> ");
  support::pp().print_string("x");
  support::pp().print_newline();
  std::cout.rdbuf(old);
  // The pending "Voici" must reach cout before the prompt, and text printed after it follows.
  EXPECT_EQ(capture.str(), "Voici>>> x\n");
}

// Each frame keeps about 100 bytes live across the call: 200 000 frames
// need far more than an ordinary 8 MiB stack.
int depth(int n);
// Calling through a volatile function pointer keeps the compiler from inlining the recursion or
// turning it into a loop, so each level takes a real frame.
int (*volatile depth_ptr)(int) = depth;
int depth(int n) {
  volatile char pad[100];
  pad[0] = 1;
  if (n == 0) return 0;
  int below = depth_ptr(n - 1);
  // pad[0] is 1 at every level, so the result is n: depth(200000) returns 200000.
  return below + pad[0];
}

TEST(BigStack, DeepRecursionRunsAndSignalsAreUnblockedInside) {
  bool unblocked = false;
  // The body returns 7 only when the full recursion completed, and it records the mask seen inside
  // the big stack.
  int r = support::run_with_big_stack([&] {
    sigset_t cur;
    pthread_sigmask(SIG_BLOCK, nullptr, &cur);
    unblocked = !sigismember(&cur, SIGINT) && !sigismember(&cur, SIGALRM);
    return depth(200000) == 200000 ? 7 : 1;
  });
  EXPECT_EQ(r, 7);
  EXPECT_TRUE(unblocked);
  sigset_t cur;
  pthread_sigmask(SIG_BLOCK, nullptr, &cur);
  EXPECT_FALSE(sigismember(&cur, SIGINT));  // the caller's mask is restored
}

// What escapes the body crosses back to the caller's stack, untouched.
TEST(BigStack, EscapingExceptionReachesTheCaller) {
  // The exception thrown on the big stack arrives with its own type; the later call shows the
  // helper still works after a throw.
  EXPECT_THROW(support::run_with_big_stack([]() -> int { throw std::runtime_error("boom"); }),
               std::runtime_error);
  EXPECT_EQ(support::run_with_big_stack([] { return 3; }), 3);
}

}  // namespace
