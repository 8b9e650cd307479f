/*
 * Checks the first-order layer: formula sizes and sign handling, fresh-variable renamings, the
 * rules each connective and quantifier yields, Skolem names across calls, instances drawn from a
 * constraint table, equality up to bound names, head symbols and the structural order. Most tests
 * build one Session and pass it to every call, so fresh-name and Skolem counters and stored
 * existential values carry from one call to the next. The asserted names therefore depend on call
 * order within a test. The last test shows that two FolLogic instances keep separate counters and
 * values.
 */
#include <gtest/gtest.h>

#include "test_util.h"

using namespace fol;
using foltest::P;
using foltest::S;
using foltest::T;

namespace {
// Checks that the name starts with the prefix and parses the rest as an int, so tests can compare
// offsets from the first name they see rather than absolute numbers; std::stoi throws if the rest
// is not numeric.
int counter_of(const std::string& name, const std::string& prefix) {
  EXPECT_EQ(name.rfind(prefix, 0), 0u) << name;
  return std::stoi(name.substr(prefix.size()));
}
// Builds each lazy formula of the rule and prints it, which gives a list of strings in the rule's
// own order to compare against.
std::vector<std::string> texts(const FolRule& r) {
  std::vector<std::string> out;
  for (const KLazyFormula& k : r.formulas) out.push_back(S(k.f.build()));
  return out;
}
}  // namespace

// Sizes count nodes: P(f(x), y) is atom, f, x, y = 4; forall x. P(x) is 3; p & ~q is 4. An
// existential with a stored value counts that value, so p(e1) with e1 = f(a) is 3, while the
// unbound e2 counts as 1, giving 2.
TEST(FolSize, SizesAndSigns) {
  Session ses;
  EXPECT_EQ(size(ses, mk_true()), 1);
  EXPECT_EQ(size(ses, P("P(f(x), y)")), 4);
  EXPECT_EQ(size(ses, P("forall x. P(x)")), 3);
  EXPECT_EQ(size(ses, P("p & ~q")), 4);
  set_evar_val(ses, {{"1", T("f(a)")}});
  EXPECT_EQ(size(ses, mk_atom("p", {mk_evar("1", "e")})), 3);
  EXPECT_EQ(size(ses, mk_atom("p", {mk_evar("2", "e")})), 2);

  // False counts as one extra negation: ~~~P and ~~False are negative, ~~P and ~False are not.
  // elim_all_neg strips every leading negation and turns a bare False into True, and
  // negate_formula swaps True and False but otherwise adds one negation.
  EXPECT_TRUE(negative_formula(P("~~~P")));
  EXPECT_FALSE(negative_formula(P("~~P")));
  EXPECT_TRUE(negative_formula(P("False")));
  EXPECT_FALSE(negative_formula(P("~False")));
  EXPECT_TRUE(negative_formula(P("~~False")));
  EXPECT_FALSE(negative_formula(P("True")));
  EXPECT_TRUE(negative_formula(P("~True")));
  EXPECT_EQ(elim_all_neg(P("~~~False")), mk_true());
  EXPECT_EQ(elim_all_neg(P("False")), mk_true());
  EXPECT_EQ(elim_all_neg(P("~~~(p & q)")), P("p & q"));
  EXPECT_EQ(negate_formula(P("False")), mk_true());
  EXPECT_EQ(negate_formula(P("True")), mk_false());
  EXPECT_EQ(negate_formula(P("~P")), P("~~P"));
  // Only a literal True is recognized; ~False is not treated as true.
  EXPECT_TRUE(is_true(P("True")));
  EXPECT_FALSE(is_true(P("~False")));
}

// Fresh names go to free variables only, each once, in the order they are first met left to right;
// bound x is skipped, and c gets a name from its free use before the exists.
TEST(FolRenaming, FreshNamesInOrderOfFirstMeeting) {
  Session ses;
  Renaming r = get_renaming_formula(ses, Renaming(), P("forall x. P(x, y, y)"));
  ASSERT_EQ(r.dom(), Names{"y"});
  int n = counter_of(r.find("y")->name(), "var");
  r = get_renaming_formula(ses, Renaming(), P("p(b, f(a, b), c) & exists c. q(c, d)"));
  EXPECT_EQ(counter_of(r.find("b")->name(), "var"), n + 1);
  EXPECT_EQ(counter_of(r.find("a")->name(), "var"), n + 2);
  EXPECT_EQ(counter_of(r.find("c")->name(), "var"), n + 3);
  EXPECT_EQ(counter_of(r.find("d")->name(), "var"), n + 4);
  // Extending a renaming keeps what it maps, and leaves the one extended
  // as it was, whichever of the two is extended next.
  Renaming r2 = get_renaming_formula(ses, r, P("p(a, e)"));
  EXPECT_EQ(r2.find("a"), r.find("a"));
  EXPECT_EQ(counter_of(r2.find("e")->name(), "var"), n + 5);
  // The extension left r itself without e.
  EXPECT_FALSE(r.find("e"));
  // Extending r a second time still draws from the session counter (n+6), yet the new copy does
  // not see r2's e.
  Renaming r3 = get_renaming_formula(ses, r, P("p(g)"));
  EXPECT_EQ(counter_of(r3.find("g")->name(), "var"), n + 6);
  EXPECT_FALSE(r3.find("e"));
  EXPECT_EQ(counter_of(r2.find("e")->name(), "var"), n + 5);
  // The same past the few entries a lookup scans: the index serves each
  // copy with its own entries only.
  std::string xs = "x0";
  for (int i = 1; i < 40; ++i) xs += ",x" + std::to_string(i);
  const Renaming big = get_renaming_formula(ses, Renaming(), P("p(" + xs + ")"));
  const Renaming b1 = get_renaming_formula(ses, big, P("q(u)"));
  const Renaming b2 = get_renaming_formula(ses, big, P("q(w)"));
  const Term u = mk_var("u"), w = mk_var("w"), x39 = mk_var("x39");
  EXPECT_TRUE(b1.defined(u.get()) && b2.defined(w.get()) && big.defined(x39.get()));
  EXPECT_FALSE(b1.defined(w.get()) || b2.defined(u.get()) || big.defined(u.get()));
  // Both extensions got x39 from big, so they map it to the same name.
  EXPECT_EQ(b1.find(x39.get()), b2.find(x39.get()));

  // Renaming touches only free variables: the constant c stays, and x stays wherever a forall
  // binds it.
  Term c = mk_cst("c", {});
  Renaming v;
  v.add(mk_var("x"), mk_var("v"));
  EXPECT_EQ(rename_formula(ses, v, mk_atom("P", {c, mk_var("x")})), mk_atom("P", {c, mk_var("v")}));
  EXPECT_EQ(rename_formula(ses, v, P("p(x) & forall x. q(x)")), P("p(v) & forall x. q(x)"));
  // A bound-variable term met where a free one is expected makes get_renaming_formula throw
  // InternalError.
  EXPECT_THROW(get_renaming_formula(ses, Renaming(), mk_atom("p", {mk_bvar("b")})),
               engine::InternalError);
}

// Each variable name maps to a nullary function whose name adds "_cst"; the union comes back
// sorted and without duplicates.
TEST(FolRenaming, VariableSets) {
  Subst c = vars_to_constants({"x", "y"});
  EXPECT_EQ(*c.find("x"), mk_fn("x_cst", {}));
  EXPECT_EQ(*c.find("y"), mk_fn("y_cst", {}));
  EXPECT_FALSE(is_empty_inter_varset({"x", "y"}, {"y"}));
  EXPECT_TRUE(is_empty_inter_varset({"x", "y"}, {"z"}));
  EXPECT_EQ(union_varset({"y", "x"}, {"x"}), (Names{"x", "y"}));
}

// Literals yield no rules, and neither does True with sign true or False with sign false. Every
// produced formula keeps the input key (5 here).
TEST(FolRules, Connectives) {
  Session ses;
  Constraints none;
  auto rules = [&](const std::string& f, bool sign) {
    return get_rules(ses, none, {P(f), 5}, sign);
  };
  EXPECT_TRUE(rules("p(x)", true).empty());
  EXPECT_TRUE(rules("~p", false).empty());
  EXPECT_TRUE(rules("True", true).empty());
  EXPECT_TRUE(rules("False", false).empty());
  // Positive conjunction gives two separate rules, one per conjunct, whereas negative conjunction
  // gives one rule carrying both negations; disjunction follows the opposite pattern.
  auto r = rules("p & q", true);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].rule, "+and");
  EXPECT_EQ(texts(r[0]), (std::vector<std::string>{"p"}));
  EXPECT_EQ(texts(r[1]), (std::vector<std::string>{"q"}));
  EXPECT_EQ(r[0].formulas[0].key, 5);
  EXPECT_EQ(r[0].kind, 1);
  r = rules("p & q", false);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].rule, "-and");
  EXPECT_EQ(texts(r[0]), (std::vector<std::string>{"~p", "~q"}));
  r = rules("p | q", true);
  EXPECT_EQ(r[0].rule, "or");
  EXPECT_EQ(texts(r[0]), (std::vector<std::string>{"p", "q"}));
  r = rules("p | q", false);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[1].rule, "-or");
  EXPECT_EQ(texts(r[1]), (std::vector<std::string>{"~q"}));
  r = rules("p -> q", true);
  EXPECT_EQ(r[0].rule, "+imp");
  EXPECT_EQ(texts(r[0]), (std::vector<std::string>{"~p", "q"}));
  r = rules("p -> q", false);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(texts(r[0]), (std::vector<std::string>{"p"}));
  EXPECT_EQ(texts(r[1]), (std::vector<std::string>{"~q"}));
  // A positive biconditional splits into two implication rules, and a negative one gives a single
  // rule with both negated implications.
  r = rules("p <-> q", true);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0].rule, "+iffl");
  EXPECT_EQ(r[1].rule, "+iffr");
  EXPECT_EQ(texts(r[1]), (std::vector<std::string>{"q -> p"}));
  r = rules("p <-> q", false);
  EXPECT_EQ(r[0].rule, "-iff");
  EXPECT_EQ(texts(r[0]), (std::vector<std::string>{"~(p -> q)", "~(q -> p)"}));
  // The "+and" rule name has no index.
  EXPECT_FALSE(indice_regle("+and"));
}

// A positive existential yields rule "-fa" of kind 3 with a nullary Skolem term named x_cst_N.
// Each later Skolem in the same session takes the next number, even for another formula: N+1 here,
// then N+2.
TEST(FolRules, SkolemTermsAcrossAttempts) {
  Session ses;
  Constraints none;
  auto r1 = get_rules(ses, none, {P("exists x. p(x)"), 0}, true);
  ASSERT_EQ(r1.size(), 1u);
  EXPECT_EQ(r1[0].rule, "-fa");
  EXPECT_EQ(r1[0].kind, 3);
  const Term s1 = r1[0].formulas[0].f.build()->args()[0];
  int n = counter_of(s1->name(), "x_cst_");
  EXPECT_TRUE(s1->args().empty());
  EXPECT_EQ(S(r1[0].formulas[0].f.build()), "p(" + s1->name() + "())");
  // A negative universal: the Skolem term takes the free variables, in order.
  auto r2 = get_rules(ses, none, {P("forall x. P(x, y, b)"), 0}, false);
  // The Skolem term's arguments print as b then y, and the free y and b stay in place in the
  // instance.
  EXPECT_EQ(texts(r2[0]),
            (std::vector<std::string>{"~P(x_cst_" + std::to_string(n + 1) + "(b,y),y,b)"}));
  auto r3 = get_rules(ses, none, {P("exists x. p(x)"), 0}, true);
  EXPECT_EQ(r3[0].formulas[0].f.build()->args()[0]->name(), "x_cst_" + std::to_string(n + 2));
}

// Without constraints, a positive universal gives one "+fa" rule of kind 3 that leaves x free.
TEST(FolRules, InstancesFromTheTable) {
  Session ses;
  Constraints none;
  auto r = get_rules(ses, none, {P("forall x. p(x)"), 1}, true);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].rule, "+fa");
  EXPECT_EQ(r[0].kind, 3);
  EXPECT_EQ(texts(r[0]), (std::vector<std::string>{"p(x)"}));

  // Only entries keyed 1 match the formula's key, so the a() instance under key 2 is never used.
  // The two key-1 entries together with the free rule make three rules.
  Constraints c{{TableEntry{2, {{InstanceItem{"x", T("a()")}}}},
                 TableEntry{1,
                            {{InstanceItem{"y", T("d()")}, InstanceItem{"x", T("b()")}, KeyItem{3}},
                             {InstanceItem{"x", T("f(z)")}}}},
                 TableEntry{1, {{InstanceItem{"x", T("e()")}}}}},
                {}};
  r = get_rules(ses, c, {P("forall x. p(x)"), 1}, true);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(texts(r[1]), (std::vector<std::string>{"p(b())"}));
  EXPECT_EQ(texts(r[2]), (std::vector<std::string>{"p(f(z))"}));
  // Table instances here are kind 0, and each one carries the whole three-entry table along.
  EXPECT_EQ(r[1].kind, 0);
  EXPECT_EQ(r[2].constraints.table.size(), 3u);
  // A negative existential draws on the same table, but its instance rule is kind 3.
  r = get_rules(ses, c, {P("exists x. p(x)"), 1}, false);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(texts(r[0]), (std::vector<std::string>{"~p(x)"}));
  EXPECT_EQ(texts(r[1]), (std::vector<std::string>{"~p(b())"}));
  EXPECT_EQ(r[1].kind, 3);

  // The reduced variant never makes hint instances, constants or existentials.
  std::size_t made = bank_stats().cst_evar_made;
  FolBatchLogic batch;
  auto b = batch.get_rules(0, P("forall x. p(x)"), true);
  EXPECT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0].constraints, 0);
  EXPECT_EQ(bank_stats().cst_evar_made, made);
}

// Equality matches binders by position, so renaming bound variables consistently keeps formulas
// equal. Argument order and quantifier kind still matter.
TEST(FolEquality, UpToBoundNames) {
  EXPECT_TRUE(equal_formula(P("forall x. P(x)"), P("forall y. P(y)")));
  EXPECT_FALSE(equal_formula(P("forall x. P(x)"), P("exists x. P(x)")));
  EXPECT_FALSE(equal_formula(P("P(x)"), P("P(y)")));
  EXPECT_FALSE(equal_formula(P("p & q"), P("q & p")));
  // A bound name never captures a free one.
  EXPECT_FALSE(equal_formula(P("forall x. p(x, x)"), P("forall y. p(y, x)")));
  // Binding the second argument instead of the first differs in the same way in either direction.
  EXPECT_FALSE(equal_formula(P("forall y. p(y, x)"), P("forall x. p(x, x)")));
  EXPECT_TRUE(equal_formula(P("forall x. forall y. p(x, y)"), P("forall y. forall x. p(y, x)")));
  EXPECT_FALSE(equal_formula(P("forall x. forall y. p(x, y)"), P("forall y. forall x. p(x, y)")));
  EXPECT_TRUE(
      equal_formula(P("forall x. p(x) & exists x. q(x)"), P("forall z. p(z) & exists w. q(w)")));
  // The inner binder shadows the outer one: p(x) refers to the inner x, so only p(z) under the
  // inner z matches.
  EXPECT_TRUE(equal_formula(P("forall x. forall x. p(x)"), P("forall y. forall z. p(z)")));
  EXPECT_FALSE(equal_formula(P("forall x. forall x. p(x)"), P("forall y. forall z. p(y)")));
  EXPECT_FALSE(equal_formula(P("forall x. q(f(x), z)"), P("forall y. q(f(y), y)")));
  // The logic's equal_formula ignores keys. hashed_equal also compares the sign, and the hash
  // agrees for alpha-equivalent formulas with different keys. compare_structural still returns -1
  // for p with keys 1 and 2.
  FolLogic L;
  EXPECT_TRUE(L.equal_formula({P("p"), 1}, {P("p"), 2}));
  EXPECT_FALSE(L.hashed_equal({P("P(x)"), 0}, true, {P("P(x)"), 0}, false));
  EXPECT_TRUE(L.hashed_equal({P("forall x. P(x)"), 0}, true, {P("forall y. P(y)"), 3}, true));
  EXPECT_EQ(L.hashed_hash({P("forall x. P(x)"), 0}, true),
            L.hashed_hash({P("forall y. P(y)"), 3}, true));
  EXPECT_EQ(L.compare_structural({P("p"), 1}, {P("p"), 2}), -1);
}

// An atom keeps only its predicate. Below the top connective each immediate subformula becomes the
// placeholder atom head_symb, and quantifiers bind the fixed name varhs. The logic's version
// returns key 0.
TEST(FolEquality, HeadSymbols) {
  Formula H = mk_atom("head_symb", {});
  EXPECT_EQ(head_symbol(P("P(f(x), a)")), P("P"));
  EXPECT_EQ(head_symbol(P("~P(x)")), mk_not(H));
  EXPECT_EQ(head_symbol(P("~q")), mk_not(H));
  EXPECT_EQ(head_symbol(P("True")), mk_true());
  EXPECT_EQ(head_symbol(P("a -> b")), mk_imp(H, H));
  EXPECT_EQ(head_symbol(P("exists y. q(y)")), mk_exists("varhs", H));
  FolLogic L;
  EXPECT_EQ(L.head_symbol({P("p(x)"), 7}).key, 0);
}

TEST(FolOrder, StructuralOrder) {
  // False < True < Atom < Not < And < Or < Imp < Iff < Forall < Exists.
  std::vector<Formula> ordered{P("False"),       P("True"),       P("a"),      P("~a"),
                               P("a & a"),       P("a | a"),      P("a -> a"), P("a <-> a"),
                               P("forall x. a"), P("exists x. a")};
  // Compares every pair, so the order is checked to be total and antisymmetric over these ten
  // kinds.
  for (std::size_t i = 0; i < ordered.size(); ++i)
    for (std::size_t j = 0; j < ordered.size(); ++j)
      EXPECT_EQ(compare(ordered[i], ordered[j]), i < j ? -1 : i > j ? 1 : 0) << i << " " << j;
  // Var < Fn < Bvar < Cst < Evar; names byte by byte; shorter argument lists first.
  std::vector<Term> terms{mk_var("z"), mk_fn("a", {}), mk_bvar("a"), mk_cst("a", {}),
                          mk_evar("0", "a")};
  // Each term kind compares below the next in the vector.
  for (std::size_t i = 0; i + 1 < terms.size(); ++i) EXPECT_EQ(compare(terms[i], terms[i + 1]), -1);
  // Names compare byte by byte: '1' < '2' puts var10 first, and a proper prefix comes first.
  EXPECT_EQ(compare(mk_var("var10"), mk_var("var2")), -1);
  EXPECT_EQ(compare(mk_var("x"), mk_var("x'")), -1);
  // Arguments compare pairwise before length: p(a) < p(a,a), yet p(b) > p(a,a) because b > a
  // decides it.
  EXPECT_EQ(compare(P("p(a)"), P("p(a, a)")), -1);
  EXPECT_EQ(compare(P("p(b)"), P("p(a, a)")), 1);
  // The binder names x < y decide before the bodies are looked at.
  EXPECT_EQ(compare(P("forall x. b"), P("forall y. a")), -1);
}

// Each logic instance owns its counters and its existential values: two
// instances in one process advance and store independently.
TEST(FolSession, TwoInstancesShareNothing) {
  // Each instance starts its Skolem and fresh-name counters at 1.
  FolLogic a, b;
  auto skolem = [](FolLogic& l) {
    return l.get_rules({}, {P("exists x. p(x)"), 0}, true)[0]
        .formulas[0]
        .f.build()
        ->args()[0]
        ->name();
  };
  auto fresh = [](FolLogic& l) {
    return l.get_renaming_formula({}, {P("p(y)"), 0}).find("y")->name();
  };
  EXPECT_EQ(skolem(a), "x_cst_1");
  EXPECT_EQ(skolem(a), "x_cst_2");
  EXPECT_EQ(skolem(b), "x_cst_1");  // b's counter has not moved
  EXPECT_EQ(fresh(a), "var1");
  EXPECT_EQ(fresh(a), "var2");
  EXPECT_EQ(fresh(b), "var1");
  // Skipping 5 names moves b from var1 past var2..var6, so the next one is var7.
  b.skip_fresh_names(5);
  EXPECT_EQ(fresh(b), "var7");
  EXPECT_EQ(fresh(a), "var3");
  // Counts the free variables u and v without drawing fresh names.
  EXPECT_EQ(a.count_fresh_names({{P("q(u, v)"), 0}}), 2);
  EXPECT_EQ(fresh(a), "var4");  // counting took no name

  // A value stored in a is not seen by b.
  const Term e = mk_evar("1", "e");
  // Unbound in b, e prints as "e?" and evar_value returns null; each session then keeps its own
  // value for the same name "1".
  add_evar_val(a.session(), "1", T("c()"));
  EXPECT_EQ(S(a.session(), mk_atom("p", {e})), "p(c())");
  EXPECT_EQ(S(b.session(), mk_atom("p", {e})), "p(e?)");
  EXPECT_EQ(evar_value(b.session(), "1"), nullptr);
  add_evar_val(b.session(), "1", T("d()"));
  EXPECT_EQ(*evar_value(a.session(), "1"), T("c()"));
  EXPECT_EQ(*evar_value(b.session(), "1"), T("d()"));
  // The size counts a's stored value: atom plus c() gives 2.
  EXPECT_EQ(a.size({mk_atom("p", {e}), 0}), 2);
  EXPECT_EQ(give_evar_val(a.session()).size(), 1u);
  EXPECT_EQ(give_evar_val(b.session()).size(), 1u);
}
