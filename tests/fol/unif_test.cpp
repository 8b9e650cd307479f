#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>
#include <string>
#include <vector>

#include "support/signals.h"
#include "test_util.h"

using namespace fol;
using foltest::P;
using foltest::S;
using foltest::T;

namespace {
Subst sub(std::initializer_list<std::pair<const char*, Term>> l) {
  Subst s;
  for (const auto& [k, v] : l) s = s.add(k, v);
  return s;
}
std::optional<Subst> unify_f(const std::string& a, const std::string& b) {
  Session ses;
  std::optional<Subst> e = unify_literals(ses, Subst(), P(a), P(b));
  return e ? solve(ses, *e) : e;
}
}  // namespace

TEST(FolSubst, FreeVariables) {
  EXPECT_EQ(fvt(T("f(b, a, b)")), (Names{"a", "b"}));
  EXPECT_EQ(free_vars(P("forall x. p(x, y) and q(x)")), (Names{"x", "y"}));
  EXPECT_EQ(free_vars(P("forall x. (p(x, y) and q(x))")), (Names{"y"}));
  EXPECT_EQ(fvt(mk_cst("k", {mk_var("x")})), Names{});
  EXPECT_EQ(free_vars(P("p(var_a, v, c())")), (Names{"v", "var_a"}));
  EXPECT_EQ(variant("x", {"x", "x'"}), "x''");
  EXPECT_EQ(variant("y", {"x"}), "y");
}

TEST(FolSubst, CaptureAvoidingSubstitution) {
  Session ses;
  EXPECT_EQ(S(formsubst(ses, sub({{"x", T("f(y)")}}), P("forall y. p(x, y)"))),
            "/\\ y'. p(f(y),y')");
  Formula f = P("forall x. p(x)");
  EXPECT_EQ(formsubst(ses, sub({{"y", T("c")}}), f), f);
  // The bound variable shadows the substitution.
  EXPECT_EQ(formsubst(ses, sub({{"x", T("a()")}}), P("p(x) & exists x. q(x)")),
            P("p(a()) & exists x. q(x)"));
  // The new name avoids every free variable of the substituted body.
  Formula g = mk_forall("y", mk_atom("p", {mk_var("x"), mk_var("y"), mk_var("y'")}));
  EXPECT_EQ(S(formsubst(ses, sub({{"x", T("y")}}), g)), "/\\ y''. p(y,y'',y')");
  // Constants with dependencies are left as they are.
  Term k = mk_cst("k", {mk_var("x")});
  EXPECT_EQ(termsubst(ses, sub({{"x", T("a()")}}), mk_fn("f", {k, mk_var("x")})),
            mk_fn("f", {k, T("a()")}));
  EXPECT_EQ(apply_subst(ses, sub({{"x", T("b")}}), KFormula{P("p(x)"), 4}).key, 4);
}

// Binders renamed on the way down stay visible to the capture test of the
// binders below them; and a walk down a long chain notices a stop request,
// even where it only collects free variables.
TEST(FolSubst, LongChainsOfBinders) {
  Session ses;
  Formula g =
      mk_forall("y", mk_forall("y'", mk_atom("p", {mk_var("x"), mk_var("y"), mk_var("y'")})));
  EXPECT_EQ(S(formsubst(ses, sub({{"x", T("y")}}), g)), "/\\ y',y''. p(y,y',y'')");
  std::vector<Term> xs;
  for (int i = 0; i < 4000; ++i) xs.push_back(mk_var("x" + std::to_string(i)));
  Formula body = mk_atom("p", xs);
  for (int i = 3999; i >= 0; --i) body = mk_forall("x" + std::to_string(i), body);
  support::catch_interrupt();
  support::enable_stop_points(true);
  raise(SIGINT);
  EXPECT_THROW(free_vars(body), support::Interrupted);
  support::enable_stop_points(false);
  support::clear_interrupt();
  EXPECT_EQ(free_vars(body), Names{});
  // Both walks cross a chain in a loop, not a call per binder (a stop
  // request would unwind every one of those frames): on a stack of 1 MiB,
  // 50 000 binders cross and rebuild.
  Formula chain = mk_atom("q", {mk_var("z")});
  for (int i = 0; i < 50000; ++i) chain = mk_forall("x" + std::to_string(i), chain);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  struct Job {
    Formula in, out;
    Names fv;
  } job{chain, Formula(), {}};
  pthread_t th;
  ASSERT_EQ(pthread_create(
                &th, &attr,
                [](void* p) -> void* {
                  Job& j = *static_cast<Job*>(p);
                  Session none;
                  j.fv = free_vars(j.in);
                  j.out = formsubst(none, Subst().add("z", mk_fn("c", {})), j.in);
                  return nullptr;
                },
                &job),
            0);
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
  EXPECT_EQ(job.fv, Names{"z"});
  const Formula* inner = &job.out;
  for (int i = 0; i < 50000; ++i) inner = &(*inner)->body();
  EXPECT_EQ(S(*inner), "q(c())");
}

TEST(FolSubst, ExistentialValuesAreFollowed) {
  Session ses;
  Term e = mk_evar("7", "e");
  EXPECT_EQ(termsubst(ses, sub({{"7", T("c")}}), e), T("c"));  // no value: its key's binding
  add_evar_val(ses, "7", T("g(z)"));
  EXPECT_EQ(termsubst(ses, sub({{"z", T("c")}}), e), T("g(c)"));
  EXPECT_EQ(give_evar_val(ses).size(), 1u);
  // A variable set to itself is read as having no value: walks end.
  add_evar_val(ses, "8", mk_evar("8", "s"));
  EXPECT_EQ(evar_value(ses, "8"), nullptr);
  add_evar_val(ses, "9", mk_evar("10", "u"));
  add_evar_val(ses, "10", mk_evar("9", "v"));
  EXPECT_EQ(to_string(ses, mk_evar("9", "v")), "v?");
  EXPECT_EQ(size(ses, mk_atom("p", {mk_evar("9", "v")})), 2);
}

TEST(FolUnify, OccursCheckAndBasics) {
  Session ses;
  EXPECT_FALSE(unify_f("p(x, f(x))", "p(f(y), y)"));
  EXPECT_FALSE(unify_f("p(x)", "p(f(x))"));
  std::optional<Subst> e = unify_f("p(x)", "p(x)");
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->empty());
  e = unify_f("p(x, g(y))", "p(f(z), g(x))");
  ASSERT_TRUE(e);
  EXPECT_EQ(termsubst(ses, *e, T("y")), T("f(z)"));
  EXPECT_EQ(termsubst(ses, *e, T("x")), T("f(z)"));
  EXPECT_FALSE(unify_f("p(f(x))", "p(g(x))"));
  EXPECT_FALSE(unify_f("p(f(x))", "p(f(x, y))"));
  EXPECT_FALSE(unify_f("p(x)", "q(x)"));
  EXPECT_FALSE(unify_f("p(x)", "p(x, y)"));
  EXPECT_FALSE(unify_f("p & q", "q & p"));
  EXPECT_TRUE(unify_f("~(p(x) -> q)", "~(p(a()) -> q)"));
  EXPECT_TRUE(unify_f("True", "True"));
  EXPECT_FALSE(unify_f("True", "False"));
  // A long chain solves to idempotent form.
  e = unify_f("p(x1, x2, x3, x4)", "p(x2, x3, x4, f(y))");
  ASSERT_TRUE(e);
  for (const char* v : {"x1", "x2", "x3", "x4"})
    EXPECT_EQ(termsubst(ses, *e, mk_var(v)), T("f(y)"));
}

TEST(FolUnify, QuantifiedFormulasUpToBoundNames) {
  Session ses;
  EXPECT_TRUE(unify_f("forall x. p(x)", "forall y. p(y)"));
  EXPECT_FALSE(unify_f("forall x. p(x, z)", "forall y. p(y, y)"));
  EXPECT_FALSE(unify_f("forall x. p(x)", "exists x. p(x)"));
  std::optional<Subst> e = unify_f("forall x. p(x, z)", "forall y. p(y, f(w))");
  ASSERT_TRUE(e);
  EXPECT_EQ(termsubst(ses, *e, T("z")), T("f(w)"));
  // Shadowed binders: each pair of quantifiers gets its own placeholder.
  EXPECT_FALSE(unify_f("forall x. exists x. p(x)", "forall y. exists z. p(y)"));
  EXPECT_TRUE(unify_f("forall x. exists x. p(x)", "forall y. exists z. p(z)"));
  EXPECT_FALSE(unify_f("forall x. forall y. p(x, y)", "forall y. forall x. p(x, y)"));
}

TEST(FolUnify, ExistentialVariablesAreNeverBound) {
  Session ses;
  Formula pe = mk_atom("p", {mk_evar("1", "e")});
  EXPECT_FALSE(unify_literals(ses, Subst(), pe, P("p(c())")));
  EXPECT_TRUE(unify_literals(ses, Subst(), pe, pe));
  add_evar_val(ses, "1", T("c()"));
  std::optional<Subst> e = unify_literals(ses, Subst(), pe, P("p(c())"));
  ASSERT_TRUE(e);
  EXPECT_TRUE(e->empty());
  // Constants compare by name and dependencies.
  Term k1 = mk_cst("k", {mk_evar("2", "e2")}), k2 = mk_cst("k", {mk_evar("3", "e3")});
  EXPECT_FALSE(unify_literals(ses, Subst(), mk_atom("p", {k1}), mk_atom("p", {k2})));
  EXPECT_TRUE(unify_literals(ses, Subst(), mk_atom("p", {k1}), mk_atom("p", {k1})));
  EXPECT_EQ(istriv(ses, Subst(), "x", mk_bvar("b")), std::nullopt);
  // A value mentioning the variable being bound: refused, and solve ends.
  add_evar_val(ses, "4", T("f(x)"));
  std::optional<Subst> s =
      unify_literals(ses, Subst(), P("p(x)"), mk_atom("p", {mk_evar("4", "d")}));
  if (s) {
    EXPECT_FALSE(solve(ses, *s));
  }
  s = unify_literals(ses, Subst(), P("p(x, y)"),
                     mk_atom("p", {mk_fn("g", {mk_var("y")}), mk_evar("4", "d")}));
  if (s) {
    EXPECT_FALSE(solve(ses, *s));
  }
}

TEST(FolUnify, ExistsAndCycles) {
  Session ses;
  add_evar_val(ses, "1", mk_fn("f", {mk_evar("2", "b")}));
  EXPECT_TRUE(exists(ses, "2", mk_evar("1", "a")));
  EXPECT_FALSE(exists(ses, "3", mk_evar("1", "a")));
  EXPECT_FALSE(exists_cycles(ses, "2", mk_evar("2", "b")));
  EXPECT_TRUE(exists_cycles(ses, "2", mk_fn("g", {mk_evar("2", "b")})));
  EXPECT_TRUE(exists_cycles(ses, "2", mk_evar("1", "a")));
  EXPECT_TRUE(exists(ses, "5", mk_cst("k", {mk_evar("5", "q")})));
  EXPECT_THROW(exists(ses, "5", mk_bvar("b")), engine::InternalError);
}

TEST(FolUnif, DepthIsTheHeightOfTheUnifierAsSolved) {
  Session ses;
  auto u = unif(ses, engine::NoConstraint<Constraints>{}, {P("p(a, b, c)"), 3},
                {P("p(f(d), f(e), f(g))"), 5});
  ASSERT_TRUE(u);
  EXPECT_EQ(u->depth, 3);  // a, b, c inserted in order: a chain
  EXPECT_EQ(u->unified.key, 3);
  EXPECT_EQ(u->unified.f, P("p(f(d), f(e), f(g))"));
  EXPECT_TRUE(u->extra.empty());
  EXPECT_EQ(unif(ses, engine::NoConstraint<Constraints>{}, {P("p(x)"), 0}, {P("p(x)"), 0})->depth,
            0);
  // y, x, z inserted in that order make a tree of height 2. Already solved,
  // that tree is what unif reports; when solving changes a binding, the
  // tree rebuilt in key order (a chain of three) is.
  auto c = unif(ses, engine::NoConstraint<Constraints>{}, {P("p(y, x, z)"), 0},
                {P("p(f(w), c(), a())"), 0});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->depth, 2);
  c = unif(ses, engine::NoConstraint<Constraints>{}, {P("p(y, x, z)"), 0},
           {P("p(f(x), c(), a())"), 0});
  ASSERT_TRUE(c);
  EXPECT_EQ(c->depth, 3);
  EXPECT_EQ(termsubst(ses, c->subst, T("y")), T("f(c())"));
  EXPECT_FALSE(unif(ses, engine::NoConstraint<Constraints>{}, {P("p(x)"), 0}, {P("q(x)"), 0}));
}

TEST(FolUnif, ConstraintCases) {
  Session ses;
  Constraints one{{TableEntry{1, {{InstanceItem{"x", T("c()")}}}}}, {}};
  auto u = unif(ses, engine::OneConstraint<Constraints>{one}, {P("p(x)"), 1}, {P("p(a())"), 2});
  ASSERT_TRUE(u);
  EXPECT_EQ(u->constraints.table.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<engine::OneConstraint<Constraints>>(u->outcome));

  // Different values for one key in the two clauses: refused even on equal formulas.
  Constraints a{{}, {{"e", T("c()")}}}, b{{}, {{"e", T("d()")}}}, b2{{}, {{"e", T("c()")}}};
  EXPECT_FALSE(unif(ses, engine::TwoConstraints<Constraints>{a, b}, {P("p"), 0}, {P("p"), 0}));
  auto same = unif(ses, engine::TwoConstraints<Constraints>{a, b2}, {P("p"), 0}, {P("p"), 0});
  ASSERT_TRUE(same);
  EXPECT_EQ(same->constraints.bindings.size(), 2u);

  // The first clause's table links key 1 to key 2: depth 0, its table kept.
  Constraints linked{{TableEntry{1, {{InstanceItem{"y", T("b()")}, KeyItem{2}}}}}, {}};
  Constraints other{{TableEntry{9, {}}}, {}};
  auto l = unif(ses, engine::TwoConstraints<Constraints>{linked, other}, {P("p(a, b, c)"), 1},
                {P("p(f(d), f(e), f(g))"), 2});
  ASSERT_TRUE(l);
  EXPECT_EQ(l->depth, 0);
  ASSERT_EQ(l->constraints.table.size(), 1u);
  EXPECT_EQ(l->constraints.table[0].key, 1);
  // The same link in the second clause's table.
  auto l2 = unif(ses, engine::TwoConstraints<Constraints>{other, linked}, {P("p(a, b, c)"), 2},
                 {P("p(f(d), f(e), f(g))"), 1});
  ASSERT_TRUE(l2);
  EXPECT_EQ(l2->depth, 0);
  EXPECT_EQ(l2->constraints.table[0].key, 1);
  // No link: the tables are joined and the depth is the height.
  auto n = unif(ses, engine::TwoConstraints<Constraints>{linked, other}, {P("p(a, b, c)"), 1},
                {P("p(f(d), f(e), f(g))"), 3});
  ASSERT_TRUE(n);
  EXPECT_EQ(n->depth, 3);
  EXPECT_EQ(n->constraints.table.size(), 2u);
  // Only the first entry for a key counts.
  Constraints shadow{{TableEntry{1, {}}, TableEntry{1, {{KeyItem{2}}}}}, {}};
  EXPECT_EQ(unif(ses, engine::TwoConstraints<Constraints>{shadow, other}, {P("p(a)"), 1},
                 {P("p(f(d))"), 2})
                ->depth,
            1);
}

TEST(FolUnif, BatchVariant) {
  FolBatchLogic L;
  auto u = L.unif(engine::OneConstraint<int>{0}, P("p(x)"), P("p(f(y))"));
  ASSERT_TRUE(u);
  EXPECT_EQ(u->constraints, 0);
  EXPECT_EQ(u->unified, P("p(f(y))"));
  EXPECT_TRUE(std::holds_alternative<engine::OneConstraint<int>>(u->outcome));
  EXPECT_FALSE(L.unif(engine::NoConstraint<int>{}, P("p(x, f(x))"), P("p(f(y), y)")));
}
