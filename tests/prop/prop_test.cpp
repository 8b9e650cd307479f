/*
 * Checks PropLogic, the propositional logic behind the prover: the tableau rules it gives for each
 * connective and sign, its sign and negation helpers, printing with minimal brackets, unification,
 * head symbols and the structural order. Formulas are values built by atom, neg, and_, or_, imp,
 * iff, true_ and false_, and kept in a shared node bank. Building the same formula twice gives an
 * equal value with an equal hash. sweep_bank drops the nodes no Formula still holds, and a node
 * built again afterwards must print, hash and order exactly as before.
 */
#include "propprover/prop.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/printer.h"

namespace {

using namespace prop;

// These five atoms are held at file scope for the whole run, so no sweep drops them.
const Formula a = atom("a"), b = atom("b"), c = atom("c"), p = atom("p"), q = atom("q");

// Writes each rule as its name followed by its printed formulas in brackets, with rules run
// together, e.g. "+iffl[a -> b]+iffr[b -> a]". It also checks that every rule's kind is 1.
std::string names(const std::vector<PropLogic::Rule>& rules) {
  std::string s;
  for (const auto& r : rules) {
    s += r.rule + "[";
    for (std::size_t i = 0; i < r.formulas.size(); ++i) {
      if (i) s += ", ";
      s += to_string(r.formulas[i]);
    }
    s += "]";
    EXPECT_EQ(r.kind, 1);
  }
  return s;
}

// With the sign true, `and` gives two rules of one formula each and `or` gives one rule of two
// formulas. With the sign false the shapes swap and each operand is negated; `imp` and `iff`
// follow the same pattern.
TEST(PropRules, TableForBothSigns) {
  PropLogic l;
  Constraints k;
  EXPECT_EQ(names(l.get_rules(k, iff(a, b), true)), "+iffl[a -> b]+iffr[b -> a]");
  EXPECT_EQ(names(l.get_rules(k, iff(a, b), false)), "-iff[~(a -> b), ~(b -> a)]");
  EXPECT_EQ(names(l.get_rules(k, imp(a, b), true)), "+imp[~a, b]");
  EXPECT_EQ(names(l.get_rules(k, imp(a, b), false)), "-impl[a]-impr[~b]");
  EXPECT_EQ(names(l.get_rules(k, or_(a, b), true)), "+or[a, b]");
  EXPECT_EQ(names(l.get_rules(k, or_(a, b), false)), "-orl[~a]-orr[~b]");
  EXPECT_EQ(names(l.get_rules(k, and_(a, b), true)), "+andl[a]+andr[b]");
  EXPECT_EQ(names(l.get_rules(k, and_(a, b), false)), "-and[~a, ~b]");
  // Negations, atoms and both constants give no rules for either sign.
  for (const Formula& f : {neg(and_(a, b)), a, true_(), false_()}) {
    EXPECT_TRUE(l.get_rules(k, f, true).empty());
    EXPECT_TRUE(l.get_rules(k, f, false).empty());
  }
  // A negated operand is asserted as it stands (a double negation stays).
  EXPECT_EQ(names(l.get_rules(k, imp(neg(a), b), true)), "+imp[~(~a), b]");
  EXPECT_FALSE(l.indice_regle("+imp").has_value());
}

// In these cases negativity flips with each added negation, starting from negative for False and
// positive for True or an atom.
TEST(PropSigns, NegationAndSigns) {
  PropLogic l;
  EXPECT_TRUE(l.negative_formula(false_()));
  EXPECT_FALSE(l.negative_formula(true_()));
  EXPECT_TRUE(l.negative_formula(neg(neg(false_()))));
  EXPECT_TRUE(l.negative_formula(neg(p)));
  EXPECT_FALSE(l.negative_formula(neg(neg(p))));
  EXPECT_FALSE(l.negative_formula(neg(false_())));
  EXPECT_EQ(l.elim_all_neg(neg(neg(false_()))), true_());
  EXPECT_EQ(l.elim_all_neg(neg(p)), p);
  EXPECT_EQ(l.elim_all_neg(neg(neg(and_(p, q)))), and_(p, q));
  // A non-constant formula gets one more `~` even when it is already negated, while a constant is
  // swapped for the other.
  EXPECT_EQ(l.negate_formula(neg(p)), neg(neg(p)));
  EXPECT_EQ(l.negate_formula(true_()), false_());
  EXPECT_EQ(l.negate_formula(false_()), true_());
  EXPECT_TRUE(l.is_true(true_()));
  EXPECT_FALSE(l.is_true(false_()));
  EXPECT_TRUE(is_false(false_()));
  // size counts every node: the `&`, p, the `~` and q make 4.
  EXPECT_EQ(l.size(and_(p, neg(q))), 4);
}

// `&` binds tighter than `or`, so only an `or` under `&` is bracketed. `->` and `<->` group to the
// right, so only a left operand of the same operator needs brackets, as the iff line shows. A
// negated compound is always bracketed, even another negation.
TEST(PropPrint, BracketsAndAssociativity) {
  EXPECT_EQ(to_string(and_(or_(a, b), c)), "(a or b) & c");
  EXPECT_EQ(to_string(or_(a, and_(b, c))), "a or b & c");
  EXPECT_EQ(to_string(neg(and_(a, b))), "~(a & b)");
  EXPECT_EQ(to_string(neg(neg(a))), "~(~a)");
  EXPECT_EQ(to_string(imp(a, imp(b, c))), "a -> b -> c");
  EXPECT_EQ(to_string(imp(imp(a, b), c)), "(a -> b) -> c");
  EXPECT_EQ(to_string(iff(iff(a, b), iff(a, c))), "(a <-> b) <-> a <-> c");
  EXPECT_EQ(to_string(and_(neg(a), or_(true_(), false_()))), "~a & (True or False)");
  EXPECT_EQ(to_string(imp(neg(true_()), iff(a, b))), "~True -> (a <-> b)");

  // print_formula writes the same text through the shared printer.
  std::ostringstream os;
  support::pp().set_output(&os);
  PropLogic().print_formula(or_(imp(a, b), neg(c)));
  // The flush makes sure the buffered text has reached os before it is read.
  support::pp().print_flush();
  support::pp().set_output(&std::cout);
  EXPECT_EQ(os.str(), "(a -> b) or ~c");
}

// Unifying a formula with itself succeeds, giving that formula, outcome alternative 2, depth 0 and
// no extra items. Two different atoms do not unify.
TEST(PropEquality, UnifHeadAndOrder) {
  PropLogic l;
  engine::ConstraintArg<Constraints> two = engine::TwoConstraints<Constraints>{};
  auto u = l.unif(two, imp(p, q), imp(p, q));
  ASSERT_TRUE(u.has_value());
  EXPECT_EQ(u->unified, imp(p, q));
  EXPECT_EQ(u->outcome.index(), 2u);
  EXPECT_EQ(u->depth, 0);
  EXPECT_TRUE(u->extra.empty());
  EXPECT_FALSE(l.unif(two, p, q).has_value());

  // head_symbol keeps only the top connective: any two conjunctions share a head, and a negation's
  // head prints as "~head_symb". An atom is its own head, so distinct atoms have distinct heads.
  EXPECT_EQ(l.head_symbol(and_(p, q)), l.head_symbol(and_(neg(q), imp(p, p))));
  EXPECT_EQ(to_string(l.head_symbol(neg(p))), "~head_symb");
  EXPECT_EQ(l.head_symbol(p), p);
  EXPECT_FALSE(l.head_symbol(p) == l.head_symbol(q));

  // True < False < Iff < Imp < Or < And < Not < Atom.
  std::vector<Formula> order = {true_(),   false_(),   iff(p, q), imp(p, q),
                                or_(p, q), and_(p, q), neg(p),    p};
  // Every ordered pair is checked, so the list is a strict total order on these eight kinds and
  // results are only -1, 0 or 1.
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = 0; j < order.size(); ++j)
      EXPECT_EQ(l.compare_structural(order[i], order[j]), i < j ? -1 : (i > j ? 1 : 0));
  // Atoms compare by name, byte by byte, and a prefix comes first: "ab" sorts before "b", and "a"
  // sorts before "ab".
  EXPECT_EQ(l.compare_structural(atom("ab"), atom("b")), -1);
  EXPECT_EQ(l.compare_structural(atom("ab"), atom("a")), 1);
  EXPECT_EQ(l.compare_structural(atom("\xe9"), atom("z")), 1);  // bytes are unsigned
  // With the same connective the left operands decide first: p < q puts p -> q first. When the
  // left operands tie, the right decides: q > p puts p -> q after p -> p.
  EXPECT_EQ(l.compare_structural(imp(p, q), imp(q, p)), -1);
  EXPECT_EQ(l.compare_structural(imp(p, q), imp(p, p)), 1);

  // Built twice, a formula is the same value with the same hash.
  Formula f1 = iff(neg(atom("x")), and_(atom("y"), false_()));
  Formula f2 = iff(neg(atom("x")), and_(atom("y"), false_()));
  EXPECT_TRUE(l.equal_formula(f1, f2));
  // The hashed forms take a formula with a bool sign, and the same formula with opposite signs is
  // not equal.
  EXPECT_EQ(l.hashed_hash(f1, true), l.hashed_hash(f2, true));
  EXPECT_TRUE(l.hashed_equal(f1, true, f2, true));
  EXPECT_FALSE(l.hashed_equal(f1, true, f2, false));
  EXPECT_EQ(Formula(), true_());
}

// 200000 nested negations must be built, checked and stripped without one stack frame per level.
// An even number of negations over p is not negative, and size is 200000 negations plus the atom.
TEST(PropDepth, DeepFormulasBuildWithoutRecursion) {
  Formula f = p;
  for (int i = 0; i < 200000; ++i) f = neg(f);
  PropLogic l;
  EXPECT_FALSE(l.negative_formula(f));
  EXPECT_EQ(l.elim_all_neg(f), p);
  EXPECT_EQ(f.size(), 200001);
}

// A node nobody holds leaves the bank at a sweep, and one made again after
// that is the same value as before: text, hash and place in the order.
TEST(PropBank, DropsUnheldNodesAndRemakesThemAlike) {
  PropLogic l;
  // Sweeping first makes `before` count only the nodes that are still held.
  sweep_bank();
  const std::size_t before = bank_size();
  // These three nodes (two atoms and one implication) stay held to the end of the test.
  const Formula lo = atom("bank_a"), hi = atom("bank_z"), other = imp(hi, lo);
  auto build = [] { return imp(and_(atom("bank_m"), neg(atom("bank_n"))), atom("bank_n")); };
  auto seen = [&](const Formula& f) {
    return std::vector<std::string>{to_string(f), std::to_string(l.hashed_hash(f, true)),
                                    std::to_string(l.compare_structural(f, other)),
                                    std::to_string(l.compare_structural(f.left().left(), lo)),
                                    std::to_string(l.compare_structural(f.left().left(), hi))};
  };
  std::vector<std::string> first;
  {
    Formula f = build();
    // The five new nodes are bank_m, bank_n, ~bank_n, the conjunction and the implication. bank_n
    // appears twice in the formula but is counted once, so equal subformulas share one node.
    EXPECT_EQ(bank_size(), before + 3 + 5);  // three nodes above, five here
    first = seen(f);
    // kept holds ~bank_n, which in turn holds bank_n, so after the sweep those two stay while
    // bank_m, the conjunction and the implication go: 3 + 2.
    Formula kept = f.left().right();  // ~bank_n outlives the rest
    f = lo;
    sweep_bank();
    EXPECT_EQ(bank_size(), before + 3 + 2);
    EXPECT_EQ(to_string(kept), "~bank_n");
  }
  // Once kept goes out of scope, the next sweep drops its last two nodes.
  sweep_bank();
  EXPECT_EQ(bank_size(), before + 3);

  Formula again = build();
  // The rebuilt formula must match the first on text, hash and order, so none of these may depend
  // on when or where a node was made.
  EXPECT_EQ(seen(again), first);
  EXPECT_EQ(first[0], "bank_m & ~bank_n -> bank_n");
  EXPECT_EQ(again, build());
}

}  // namespace
