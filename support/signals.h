// The one-shot alarm and the interrupt key. Handlers only set flags
// (volatile std::sig_atomic_t); the search polls them at safe points and
// raises its own exceptions. Arming resets the alarm flag, so an old expiry
// never ends a later attempt.
#pragma once

namespace support {

enum class Stop { None, Alarm, Interrupt };

// Interrupt key: from the first call on, SIGINT sets a flag instead of
// ending the process. Reading a line then reports it (see lineinput.h).
void catch_interrupt();
void clear_interrupt();
bool interrupt_flag();  // a SIGINT has arrived since the last clear_interrupt()

// One-shot alarm of `seconds` (clamped to the timer's largest value).
void arm_alarm(long long seconds);
void ignore_alarm();  // a later expiry has no effect

// Which flag is set, whether or not stop points are enabled.
Stop poll();

// Stop points: the places, in the engine's loop and inside long operations
// of a logic (substitution or unification of formulas with thousands of
// nodes), where a proof attempt notices the time limit or the interrupt
// key. While they are enabled (the engine enables them for an attempt), a
// pending alarm leaves through TimeOut, an interrupt through Interrupted
// (the request cleared); both end the attempt. Otherwise a stop point does
// nothing.
struct StopRequested {};                // either of the two below
struct TimeOut : StopRequested {};      // the time limit expired
struct Interrupted : StopRequested {};  // the interrupt key
void enable_stop_points(bool on);
void stop_point();
bool stop_pending();  // stop_point() would leave now

// The stop clock: the one counter that every walk growing with the search
// (lists, tables, terms, the split tree, memory given back) advances, and
// one predicate. Every kStopPeriod steps it asks stop_pending(): two flag
// reads, so a step of a few instructions pays well under one percent, and
// the longest step times kStopPeriod stays far below the latency bound.
// A step that costs much more than a node (unmapping a MiB) counts for more.
//
//   for (auto& x : v) { support::stop_tick(); ... }      // leaves by TimeOut or Interrupted
//   while (...) { if (support::stop_due()) return false; ... }  // unwinds by itself
inline constexpr int kStopPeriod = 1024;
namespace detail {
extern int stop_left;  // steps before the next question, at most kStopPeriod
bool stop_ask();       // the question: kStopPeriod steps again, and stop_pending()
}  // namespace detail
// True when the clock asked and a stop point would leave now. Inlined even
// in the largest loops (the admission test): the question is out of line.
[[gnu::always_inline]] inline bool stop_due(int steps = 1) {
  return (detail::stop_left -= steps) <= 0 && detail::stop_ask();
}
// A stop point every kStopPeriod steps.
[[gnu::always_inline]] inline void stop_tick() {
  if (stop_due()) stop_point();
}

// The interrupt key alone, at every call, for the walks that run after an
// attempt (a proof printed or rebuilt): Interrupted, the request taken.
void interrupt_point();

}  // namespace support
