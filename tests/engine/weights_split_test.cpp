// Weights, indices, their printed text, and the split tree.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/splitting.h"
#include "engine/typespoids.h"
#include "support/printer.h"
#include "tests/capture.h"
#include "tests/engine/splitting_reference.h"

namespace {

using engine::Indice;
using engine::Splitting;
using engine::SplitTreePtr;
using engine::Typespoids;
using Hints = engine::HintList<int>;
namespace ref = engine::reference;

using testutil::Capture;

// Integral values print with a bare trailing point. Fractions print with up to twelve significant
// digits, as 1/3 shows; large magnitudes switch to exponent form, and infinity prints as inf.
TEST(FloatText, SignificantDigitsAndPoint) {
  EXPECT_EQ(Typespoids::float_text(2.0), "2.");
  EXPECT_EQ(Typespoids::float_text(500.0), "500.");
  EXPECT_EQ(Typespoids::float_text(0.1), "0.1");
  EXPECT_EQ(Typespoids::float_text(1.5), "1.5");
  EXPECT_EQ(Typespoids::float_text(1e20), "1e+20");
  EXPECT_EQ(Typespoids::float_text(0.0), "0.");
  EXPECT_EQ(Typespoids::float_text(-3.0), "-3.");
  EXPECT_EQ(Typespoids::float_text(1.0 / 3.0), "0.333333333333");
  EXPECT_EQ(Typespoids::float_text(std::numeric_limits<double>::infinity()), "inf");
}

// affpds prints a blank then '#', and affind a blank then '%'. An absent index prints nothing, so
// the three calls leave exactly " #2. %3.".
TEST(FloatText, AffpdsAndAffind) {
  Capture c;
  Typespoids::affpds(2.0);
  Typespoids::affind(3.0);
  Typespoids::affind(std::nullopt);  // nothing, not even the blank
  EXPECT_EQ(c.text(), " #2. %3.");
}

// Any positive int maps to index 1.0, and zero or negatives map to no index. The reverse truncates
// but never goes below 1, maps absence to 0, and clamps 1e300 and infinity to the int maximum; NaN
// gives 1.
TEST(Indices, IndiceOfIntAndBack) {
  EXPECT_FALSE(Typespoids::indice_of_int(0));
  EXPECT_FALSE(Typespoids::indice_of_int(-3));
  EXPECT_EQ(Typespoids::indice_of_int(1), Indice(1.0));
  EXPECT_EQ(Typespoids::indice_of_int(7), Indice(1.0));
  EXPECT_EQ(Typespoids::int_of_indice(std::nullopt), 0);
  EXPECT_EQ(Typespoids::int_of_indice(0.4), 1);
  EXPECT_EQ(Typespoids::int_of_indice(3.9), 3);
  EXPECT_EQ(Typespoids::int_of_indice(-5.0), 1);
  // Guarded conversions: clamped, never undefined.
  EXPECT_EQ(Typespoids::int_of_indice(1e300), std::numeric_limits<int>::max());
  EXPECT_EQ(Typespoids::int_of_indice(std::numeric_limits<double>::infinity()),
            std::numeric_limits<int>::max());
  EXPECT_EQ(Typespoids::int_of_indice(std::nan("")), 1);
}

// With no global maximum, initpoids returns the limit when it is above 1 and 1.0 otherwise. Once
// pdsmax_global is 1.0, an absent limit gives 0.2, which pdsmoy_global then reports, while a zero
// limit still gives 1.0.
TEST(Weights, InitpoidsFollowsTheLimit) {
  Typespoids w;
  EXPECT_EQ(w.initpoids(std::nullopt), 1.0);
  EXPECT_EQ(w.initpoids(0), 1.0);
  EXPECT_EQ(w.initpoids(1), 1.0);
  EXPECT_EQ(w.initpoids(4), 4.0);
  EXPECT_EQ(w.initpoids(-7), 1.0);
  w.pdsmax_global = 1.0;
  EXPECT_DOUBLE_EQ(w.initpoids(std::nullopt), 0.2);
  EXPECT_EQ(w.initpoids(0), 1.0);
  EXPECT_DOUBLE_EQ(w.pdsmoy_global(), 0.2);
  EXPECT_EQ(Typespoids::make_pdsmax_global(42), 42.0);
}

// listmax: the largest element, starting from 0.
int listmax(const std::vector<int>& l) {
  // Starting at 0 means an empty list, or one of only negative products, yields 0, which matches
  // hint_max on an empty list and on negative counts.
  int best = 0;
  for (int x : l)
    if (x > best) best = x;
  return best;
}

// Compares hint_max with the largest product of truncated index times count over 500 random lists.
// The fixed seed keeps rounds reproducible, and about a third of indices are absent, so their
// product is 0.
TEST(Weights, HintMaxIsListmaxOfTheHintValues) {
  EXPECT_EQ(Typespoids::hint_max(Hints{}), 0);
  std::mt19937 rng(3);
  for (int round = 0; round < 500; ++round) {
    Hints l;
    std::vector<int> values;
    for (int n = static_cast<int>(rng() % 5); n > 0; --n) {
      // Indices are multiples of 0.25 up to 9.75, so both the floor at 1 and truncation are
      // exercised.
      const Indice j = rng() % 3 == 0 ? Indice() : Indice(static_cast<double>(rng() % 40) / 4.0);
      const int k = static_cast<int>(rng() % 9) - 3;  // negative counts too
      l.push_back({n, {j, k}});
      values.push_back(Typespoids::int_of_indice(j) * k);
    }
    EXPECT_EQ(Typespoids::hint_max(l), listmax(values)) << round;
  }
}

// The sign gives the order; a NaN first argument compares as less than 1.0.
TEST(Weights, Order) {
  EXPECT_LT(Typespoids::ordrepoids(1.0, 2.0), 0);
  EXPECT_GT(Typespoids::ordrepoids(2.0, 1.0), 0);
  EXPECT_EQ(Typespoids::ordrepoids(2.0, 2.0), 0);
  EXPECT_LT(Typespoids::ordrepoids(std::nan(""), 1.0), 0);
}

// In the traces below, p1 and p2 are the fifth and eighth arguments. The sixth and ninth act as
// multipliers, and when both are 0 the result is 0.
TEST(Weights, PdsRes) {
  Hints none;
  // No literal on either side: 0 whatever the rest.
  EXPECT_EQ(Typespoids::pds_res(5, Indice(9.0), 0, Hints{{1, {Indice(4.0), 3}}}, 7.0, 0,
                                Indice(2.0), 8.0, 0, 1),
            0.0);
  // core = ((1+1)*1 + (1+1)*1) + 0*0.1 - 0 = 4; v = 4 + 0 + 1 = 5; max(2, 5) = 5.
  EXPECT_EQ(Typespoids::pds_res(0, std::nullopt, 0, none, 1.0, 1, std::nullopt, 1.0, 1, 0), 5.0);
  // Hints: M = 2*3 = 6, m = max(3, 0.1) = 3: core = 4 + 18 - 2 = 20; v = 20 + 1 + 1.
  EXPECT_EQ(
      Typespoids::pds_res(1, Indice(3.0), 0, Hints{{1, {Indice(2.5), 3}}, {2, {std::nullopt, 9}}},
                          1.0, 1, std::nullopt, 1.0, 1, 2),
      22.0);
  // Never below max(p1, p2) + 1 when a literal remains.
  EXPECT_EQ(Typespoids::pds_res(0, std::nullopt, 0, none, 100.0, 0, std::nullopt, 1.0, 1, 1000),
            101.0);
  // A core below 2 is raised to 2.
  EXPECT_EQ(Typespoids::pds_res(0, std::nullopt, 0, none, 0.0, 1, std::nullopt, 0.0, 0, 50), 3.0);
}

TEST(Weights, IndiceResRuleAndCont) {
  Hints l1{{1, {Indice(2.0), 2}}};  // hint value 4
  Hints l2{{1, {Indice(1.0), 3}}};  // hint value 3
  EXPECT_EQ(Typespoids::indice_res(Indice(1.0), Indice(2.0), l1, l2), Indice(7.0));
  EXPECT_EQ(Typespoids::indice_res(std::nullopt, Indice(2.0), l1, l2), Indice(6.0));
  EXPECT_EQ(Typespoids::indice_res(Indice(0.5), std::nullopt, Hints{}, Hints{}), Indice(0.5));
  EXPECT_FALSE(Typespoids::indice_res(std::nullopt, std::nullopt, l1, l2));
  // indice_rule keeps the larger of the truncated index and the hint value: max(2,4) = 4 and
  // max(9,4) = 9.
  EXPECT_EQ(Typespoids::indice_rule(Indice(2.0), l1), 4);
  EXPECT_EQ(Typespoids::indice_rule(Indice(9.0), l1), 9);
  EXPECT_EQ(Typespoids::indice_rule(std::nullopt, Hints{}), 0);
  // Hint values never overflow: clamped products.
  Hints huge{{1, {Indice(1e30), 1 << 30}}};
  // 1e30 truncates to the int maximum, and multiplying by 2^30 would overflow, so the maximum
  // itself is returned.
  EXPECT_EQ(Typespoids::indice_rule(std::nullopt, huge), std::numeric_limits<int>::max());
  // pds_rule: absent index, f = 0.1: 1 + 2 + 0.1 * (1 * 3).
  EXPECT_DOUBLE_EQ(Typespoids::pds_rule(std::nullopt, 1, 3, std::nullopt, 2.0), 3.3);
  // present 1.0: f = 0.1 + 1 - 1 = 0.1; b, a below 1 count as 1.
  EXPECT_DOUBLE_EQ(Typespoids::pds_rule(Indice(1.0), 0, -2, std::nullopt, 0.0), 1.1);
  // a negative f is floored at 1.0.
  EXPECT_EQ(Typespoids::pds_rule(Indice(-10.0), 5, 5, std::nullopt, 1.0), 1.0);
}

// ---- Split tree ----

bool is_leaf(const SplitTreePtr& t, bool open) { return t->is_leaf && t->open == open; }

// Names count from 1 per Splitting. init_lit_state and reinit_litnames both reset the counter to
// 0, and a printed name takes the "sp" prefix.
TEST(SplitTree, NamesAndPrinting) {
  Splitting s;
  EXPECT_EQ(s.new_litname(), 1);
  EXPECT_EQ(s.new_litname(), 2);
  EXPECT_EQ(s.current_litname(), 2);
  s.init_lit_state();
  EXPECT_EQ(s.current_litname(), 0);
  EXPECT_EQ(s.new_litname(), 1);
  s.reinit_litnames();
  EXPECT_EQ(s.current_litname(), 0);
  Capture c;
  Splitting::print_litname(3);
  EXPECT_EQ(c.text(), "sp3");
}

// Here the left branch is where the node's literal is true. For {1 true, 2 false}, left of 1 stays
// open, and under node 2 the left is refuted while the right stays open.
TEST(SplitTree, AddBuildsChainsAndDescends) {
  // The chain is built from the last literal to the first: the first literal is the root.
  Splitting s;
  SplitTreePtr t = ref::add(s, {{1, true}, {2, false}}, s.leaf(true));
  ASSERT_FALSE(t->is_leaf);
  EXPECT_EQ(t->name, 1);
  EXPECT_TRUE(is_leaf(t->left, true));
  ASSERT_FALSE(t->right->is_leaf);
  EXPECT_EQ(t->right->name, 2);
  EXPECT_TRUE(is_leaf(t->right->left, false));
  EXPECT_TRUE(is_leaf(t->right->right, true));
  // A clause naming none of the node's literal goes down both branches.
  SplitTreePtr u = ref::add(s, {{3, true}}, ref::add(s, {{1, true}}, s.leaf(true)));
  // Adding {1 true} first leaves 1's right refuted, so {3 true} only grows the open left leaf into
  // node 3.
  EXPECT_EQ(u->name, 1);
  ASSERT_FALSE(u->left->is_leaf);
  EXPECT_EQ(u->left->name, 3);
  EXPECT_TRUE(is_leaf(u->right, false));  // already refuted stays refuted
  // The empty clause refutes any tree.
  EXPECT_TRUE(is_leaf(ref::add(s, {}, u), false));
}

// After both units, node 1 has two refuted children but is still a node; simpltree collapses it to
// one refuted leaf.
TEST(SplitTree, SimpltreeCollapsesRefutedNodes) {
  Splitting s;
  SplitTreePtr t = ref::add(s, {{1, false}}, ref::add(s, {{1, true}}, s.leaf(true)));
  EXPECT_FALSE(t->is_leaf);
  EXPECT_TRUE(is_leaf(ref::simpltree(s, t), false));
}

// split_add returns true exactly when the clause refutes the current tree. The first unit only
// splits on 1.
TEST(SplitTree, SplitAddReportsRefutationAndKeepsTree) {
  Splitting s;
  s.init_lit_state();
  EXPECT_FALSE(s.split_add({{1, true}}));
  const SplitTreePtr& t = s.current();
  ASSERT_FALSE(t->is_leaf);
  EXPECT_EQ(t->name, 1);
  EXPECT_TRUE(is_leaf(t->left, true));
  EXPECT_TRUE(is_leaf(t->right, false));
  SplitTreePtr before = s.current();
  EXPECT_TRUE(s.split_add({{1, false}}));
  EXPECT_EQ(s.current(), before);  // unchanged by a refutation
  // The empty clause also reports a refutation, and init_lit_state then resets the tree to an open
  // leaf.
  EXPECT_TRUE(s.split_add({}));
  s.init_lit_state();
  EXPECT_TRUE(is_leaf(s.current(), true));
}

// No tree comes back when the set refutes; otherwise the remaining tree does, and an empty set
// gives an open leaf.
TEST(SplitTree, TestInsat) {
  Splitting s;
  EXPECT_FALSE(ref::test_insat(s, {{{1, true}}, {{1, false}}}));
  auto t = ref::test_insat(s, {{{1, true}, {2, true}}, {{1, false}}});
  ASSERT_TRUE(t);
  EXPECT_FALSE((*t)->is_leaf);
  // Sorted by length first: the two units refute before the long clause is looked at.
  EXPECT_FALSE(ref::test_insat(s, {{{1, true}, {2, true}, {3, true}}, {{2, true}}, {{2, false}}}));
  auto empty = ref::test_insat(s, {});
  ASSERT_TRUE(empty);
  EXPECT_TRUE(is_leaf(*empty, true));
}

}  // namespace

namespace {

// Leaves match only by their open flag, and a leaf never equals a node; nodes match by name, then
// both children recursively.
bool same_tree(const SplitTreePtr& a, const SplitTreePtr& b) {
  if (a->is_leaf || b->is_leaf) return a->is_leaf && b->is_leaf && a->open == b->open;
  return a->name == b->name && same_tree(a->left, b->left) && same_tree(a->right, b->right);
}

TEST(SplitTree, SplitAddAgreesWithAddThenSimpltree) {
  // Random clause sequences: the current tree always equals the full
  // simplification of `add`, and split_add reports a refutation exactly
  // when that is refuted.
  unsigned seed = 12345;
  // A linear congruential step with a fixed seed keeps all 300 runs reproducible; the bits above
  // 16 are reduced modulo n.
  auto next = [&seed](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int run = 0; run < 300; ++run) {
    Splitting s, r;
    // The expected trees are built on the separate Splitting r with the reference add and
    // simpltree, so its state stays apart from s.
    SplitTreePtr full = r.leaf(true);
    for (int step = 0; step < 12; ++step) {
      std::vector<engine::SplitLit> clause;
      // Clauses have 1 to 3 literals over names 1..5 with random signs, so repeats, duplicates and
      // clashes within a clause all occur.
      unsigned len = 1 + next(3);
      for (unsigned k = 0; k < len; ++k)
        clause.push_back({1 + static_cast<int>(next(5)), next(2) == 0});
      SplitTreePtr expect = ref::simpltree(r, ref::add(r, clause, full));
      bool refuted = expect->is_leaf && !expect->open;
      // On refutation split_add keeps its tree, so it must still equal the last unrefuted tree;
      // the run stops there.
      if (refuted) {
        EXPECT_TRUE(s.split_add(clause));
        EXPECT_TRUE(same_tree(s.current(), full));
        break;
      }
      EXPECT_FALSE(s.split_add(clause));
      ASSERT_TRUE(same_tree(s.current(), expect)) << "run " << run << " step " << step;
      // The next step adds onto the simplified tree, the same one split_add keeps.
      full = expect;
    }
  }
}

}  // namespace
