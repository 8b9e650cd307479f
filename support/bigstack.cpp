// The command loop's stack: a large reserved mapping (touched pages only
// cost memory) that the main thread switches to with makecontext and
// setcontext. No second thread, so malloc serves everything from its main
// arena, no counted handle needs a locked instruction (see
// engine/handle.h), and SIGINT and SIGALRM reach the loop without any
// masking between threads.
#include "support/bigstack.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <ucontext.h>

#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <csignal>
#include <exception>

#if defined(__SANITIZE_ADDRESS__)
#define PROVER_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROVER_ASAN_FIBERS 1
#endif
#endif
#ifdef PROVER_ASAN_FIBERS
#include <sanitizer/common_interface_defs.h>
#endif

namespace support {

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
// Below the stack: an overflow faults here instead of writing over whatever
// lies below. Larger than a page, since a frame may step over one page.
constexpr std::size_t kGuard = kMiB;

// The most stack one level of nesting takes in the deepest walk, measured
// on the release build (a chain of implications: 1.6 KB), with room for
// the slower debug and sanitizer builds' frames on top.
#if defined(NDEBUG) && !defined(PROVER_ASAN_FIBERS)
constexpr std::size_t kStackPerLevel = 2560;
#else
constexpr std::size_t kStackPerLevel = 10240;
#endif
// What the loop needs besides the nested levels (its own frames, the
// search): 2 MiB, or a quarter of a small main-thread stack.
constexpr std::size_t kStackBase = 2 * kMiB;

long g_max_nesting = kMaxNesting;

long nesting_for(std::size_t stack) {
  const std::size_t base = std::min(kStackBase, stack / 4);
  return static_cast<long>(std::min<std::size_t>(kMaxNesting, (stack - base) / kStackPerLevel));
}

// The main thread's stack, when no other could be had: its soft limit, or
// the common 8 MiB when it has none (it then grows until memory runs out).
std::size_t main_stack() {
  rlimit r{};
  if (getrlimit(RLIMIT_STACK, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return 8 * kMiB;
  return static_cast<std::size_t>(r.rlim_cur);
}

struct Loop {
  const std::function<int()>* body;
  int result = 2;
  std::exception_ptr escaped{};   // what left the body, thrown again on the caller's stack
  volatile bool entered = false;  // set on the big stack: `caller` then resumes the second time
  ucontext_t caller{};            // the main thread's own stack, resumed when the body returns
  ucontext_t loop{};
  void* asan_fake_stack = nullptr;  // the caller's, kept across the switch
  const void* caller_bottom = nullptr;
  std::size_t caller_size = 0;
};

thread_local Loop* g_loop = nullptr;  // makecontext passes only int arguments

// The body's frame on the big stack; its return resumes `caller`.
extern "C" void loop_main() {
  Loop& l = *g_loop;
#ifdef PROVER_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(nullptr, &l.caller_bottom, &l.caller_size);
#endif
  // An exception cannot unwind across the switch: it is carried over.
  try {
    l.result = (*l.body)();
  } catch (...) {
    l.escaped = std::current_exception();
  }
#ifdef PROVER_ASAN_FIBERS
  // nullptr: this stack is left for good.
  __sanitizer_start_switch_fiber(nullptr, l.caller_bottom, l.caller_size);
#endif
}

// Reserves `size` bytes of stack above the guard; nullptr if refused
// (address space limits, or strict overcommit).
char* map_stack(std::size_t size) {
  void* p = mmap(nullptr, kGuard + size, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  if (mprotect(p, kGuard, PROT_NONE) != 0) {
    munmap(p, kGuard + size);
    return nullptr;
  }
  return static_cast<char*>(p);
}

}  // namespace

long max_nesting() { return g_max_nesting; }

void set_up_process() {
#if defined(__GLIBC__)
  // Without fastbins a free merges its block at once; small blocks still go
  // through the per-thread cache.
  mallopt(M_MXFAST, 0);
#endif
}

int run_with_big_stack(const std::function<int()>& body) {
  set_up_process();
  // The loop takes the interrupt key and the alarm even when started with
  // them blocked.
  sigset_t set, saved;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGALRM);
  sigprocmask(SIG_UNBLOCK, &set, &saved);

  char* base = nullptr;
  std::size_t size = 0;
  for (std::size_t s : {1024 * kMiB, 256 * kMiB, 64 * kMiB}) {
    if ((base = map_stack(s)) != nullptr) {
      size = s;
      break;
    }
  }
  // getcontext and setcontext rather than swapcontext: AddressSanitizer
  // intercepts swapcontext only to warn on standard error, and the switch is
  // annotated for it below.
  int result = 2;
  bool switched = false;
  Loop l{&body};
  const long saved_nesting = g_max_nesting;
  if (base != nullptr && getcontext(&l.loop) == 0) {
    g_max_nesting = nesting_for(size);
    l.loop.uc_stack.ss_sp = base + kGuard;
    l.loop.uc_stack.ss_size = size;
    l.loop.uc_link = &l.caller;
    makecontext(&l.loop, loop_main, 0);
    g_loop = &l;
#ifdef PROVER_ASAN_FIBERS
    __sanitizer_start_switch_fiber(&l.asan_fake_stack, base + kGuard, size);
#endif
    if (getcontext(&l.caller) == 0) {
      if (!l.entered) {
        l.entered = true;
        setcontext(&l.loop);  // returns only if it failed
      } else {
        switched = true;
        result = l.result;
      }
    }
#ifdef PROVER_ASAN_FIBERS
    __sanitizer_finish_switch_fiber(l.asan_fake_stack, nullptr, nullptr);
#endif
    g_loop = nullptr;
  }
  // Without a big stack, the body runs here, on the ordinary stack.
  std::exception_ptr escaped = l.escaped;
  if (!switched) {
    g_max_nesting = nesting_for(main_stack());
    try {
      result = body();
    } catch (...) {  // thrown again below, once the stack is released
      escaped = std::current_exception();
    }
  }
  g_max_nesting = saved_nesting;
  if (base != nullptr) munmap(base, kGuard + size);
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  if (escaped) std::rethrow_exception(escaped);
  return result;
}

}  // namespace support
