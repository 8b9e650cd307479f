// The programs under the limits of a batch scheduler: an address-space
// limit that leaves only a small stack, a standard output that fails, and
// the interrupt key in the middle of a proof line of megabytes.
#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <thread>

#include "tests/robustness/child.h"

namespace robustness {
namespace {

using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
#define PROVER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROVER_ASAN 1
#endif
#endif
#ifdef PROVER_ASAN
constexpr bool kAddressSanitizer = true;  // its shadow memory needs terabytes of address space
#else
constexpr bool kAddressSanitizer = false;
#endif

constexpr double kBound = 240.0;  // generous: sanitizer builds are slow
constexpr long kMiB = 1L << 20;

struct Program {
  const char* name;
  std::string path;
  std::string atom;  // p, or p(a()) in first-order logic
  const char* open;  // around a formula on a prove line
  const char* close;
};

void PrintTo(const Program& p, std::ostream* os) { *os << p.name; }

std::vector<Program> programs() {
  return {{"prop_prover", PROP_PROVER, "p", "", ""},
          {"fol_prover", FOL_PROVER, "p(a())", "", ""},
          {"fol_assistant", FOL_ASSISTANT, "p(a())", "$", "$"}};
}

std::string repeat(std::string_view s, std::size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) r += s;
  return r;
}

class Limits : public ::testing::TestWithParam<Program> {
 protected:
  void SetUp() override {
    if (GetParam().path.empty()) GTEST_SKIP() << GetParam().name << " is not built";
  }
  // prove ~(~(...(A | ~A)...)), `depth` negations.
  std::string negations(std::size_t depth) const {
    const Program& p = GetParam();
    return std::string("prove ") + p.open + repeat("~(", depth) + p.atom + " | ~" + p.atom +
           repeat(")", depth) + p.close + "\n";
  }
  std::string shallow() const {
    const Program& p = GetParam();
    return std::string("prove ") + p.open + p.atom + " -> " + p.atom + p.close + "\n";
  }
};

void no_signal(const Result& r) {
  ASSERT_TRUE(r.ending.finished) << "still running after " << kBound << " s";
  EXPECT_FALSE(r.ending.signaled) << "signal " << r.ending.code << "; stderr: " << r.err;
}

// With 128 or 256 MiB of address space the loop gets a small stack: a
// formula too deep for it is refused as one past the nesting bound is, the
// session goes on, and a formula it reads is proved and printed.
TEST_P(Limits, DeepFormulaUnderAnAddressSpaceLimit) {
  if (kAddressSanitizer) GTEST_SKIP() << "no address-space limit under the address sanitizer";
  const Result past_bound = run(GetParam().path, negations(100001) + shallow(), kBound);
  no_signal(past_bound);
  ASSERT_NE(past_bound.out.find("La formule est vraie"), std::string::npos) << past_bound.out;
  for (long mib : {128, 256}) {
    SCOPED_TRACE(std::to_string(mib) + " MiB");
    Launch s;
    s.address_space = mib * kMiB;
    const Result deep = run(GetParam().path, negations(99000) + shallow(), kBound, s);
    no_signal(deep);
    EXPECT_EQ(deep.out, past_bound.out);
    for (long stack : {0L, 1 * kMiB}) {
      s.stack = stack;
      const Result read = run(GetParam().path, negations(5000), kBound, s);
      no_signal(read);
      EXPECT_NE(read.out.find("La formule est vraie\nVoici la preuve :\n"), std::string::npos)
          << read.out.substr(0, 200) << read.err;
    }
  }
}

// A failed write ends the program with one line on standard error and
// status 1; a pipe nobody reads ends it at once when SIGPIPE is ignored,
// and through SIGPIPE otherwise.
TEST_P(Limits, FailedWriteToStandardOutput) {
  const std::string name = GetParam().name;
  const std::string input = shallow() + "exit\n";
  Launch s;
  s.output = Launch::Output::Full;
  Result full = run(GetParam().path, input, kBound, s);
  no_signal(full);
  EXPECT_EQ(full.ending.code, 1);
  EXPECT_EQ(full.err, name + ": write error: No space left on device\n");

  s.output = Launch::Output::Closed;
  Result closed = run(GetParam().path, input, kBound, s);
  no_signal(closed);
  EXPECT_EQ(closed.ending.code, 1);
  EXPECT_EQ(closed.err, name + ": write error: Bad file descriptor\n");

  // A long proof: the first prompt already fails, the proof is never made.
  std::string conj;
  for (int i = 0; i < 3000; ++i)
    conj += (i ? " & q" : "q") + std::to_string(i) + (GetParam().atom == "p" ? "" : "(a())");
  const Program& p = GetParam();
  const std::string big = std::string("prove ") + p.open + conj + " -> " + p.atom + p.close + "\n";
  s.output = Launch::Output::BrokenPipe;
  s.ignore_sigpipe = true;
  Result broken = run(GetParam().path, big + "exit\n", kBound, s);
  no_signal(broken);
  EXPECT_EQ(broken.ending.code, 1);
  EXPECT_EQ(broken.err, name + ": write error: Broken pipe\n");

  s.ignore_sigpipe = false;
  Result killed = run(GetParam().path, big + "exit\n", kBound, s);
  ASSERT_TRUE(killed.ending.finished);
  EXPECT_TRUE(killed.ending.signaled);
  EXPECT_EQ(killed.ending.code, SIGPIPE);
}

INSTANTIATE_TEST_SUITE_P(Programs, Limits, ::testing::ValuesIn(programs()),
                         [](const auto& info) { return std::string(info.param.name); });

// The interrupt key while a proof line of megabytes is being written cuts
// the line there: what came before is the proof as it would have printed,
// and "Preuve annulee" follows on a line of its own.
TEST(InterruptInALongLine, CutsTheLineAndTheLoopGoesOn) {
  const std::string fol = FOL_PROVER;
  if (fol.empty()) GTEST_SKIP() << "fol_prover is not built";
  const std::string name = "p" + std::string(4000000, 'x');
  const std::string line = "prove " + name + "(a()) & " + name + "(b()) & r(a()) -> r(a())\n";
  const std::string head = "La formule est vraie\nVoici la preuve :\n";

  Result whole = run(fol, line, kBound);
  const std::size_t proof = whole.out.find(head);
  ASSERT_NE(proof, std::string::npos);

  Child c(fol);
  c.write(line);
  ASSERT_TRUE(c.wait_output(head, 0, 60.0)) << c.err();
  // Two MB into the proof: inside its first long line.
  auto deadline = std::chrono::steady_clock::now() + 60s;
  while (c.out_size() < proof + head.size() + (2u << 20) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100us);
  c.signal(SIGINT);
  ASSERT_TRUE(c.wait_output("\nPreuve annulee\n>>> ", 0, 60.0)) << c.err();
  const std::string out = c.out();
  const std::size_t cut = out.find("\nPreuve annulee\n>>> ");
  EXPECT_EQ(out.substr(0, cut), whole.out.substr(0, cut));
  // Cut inside a line, not at its end.
  EXPECT_NE(whole.out[cut], '\n');

  const std::size_t end = c.out_size();
  c.write("prove r(a()) -> r(a())\nexit\n");
  c.close_input();
  Ending e = c.wait_exit(60.0);
  EXPECT_TRUE(e.finished);
  EXPECT_EQ(e.code, 0);
  EXPECT_NE(c.out().find("La formule est vraie\n", end), std::string::npos);
}

}  // namespace
}  // namespace robustness
