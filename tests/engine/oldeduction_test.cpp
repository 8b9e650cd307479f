// Proof reconstruction over split literals.
#include "engine/oldeduction.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <random>

#include "support/signals.h"
#include "tests/engine/oldeduction_reference.h"
#include "tests/engine/tcore.h"

namespace {

using engine::Oldeduction;
using tcore::Capture;
using tcore::Cl;
using tcore::Fixture;
using tcore::TL;
using Tree = engine::ProofTree<TL>;
using OD = Oldeduction<TL>;
namespace ref = engine::reference;
using V = std::vector<int>;

// split(sn, sp) builds a clause with no ordinary literals, only the split names sn negated and sp
// positive, and enters it in clause_table so printing can find its leaves by number.
struct Search : Fixture {
  OD od{core};
  Cl split(V sn, V sp) {
    Cl c = clause({}, {}, 1.0, sn, sp);
    core.clause_table.insert_or_assign(c.num, ref(c));
    return c;
  }
  engine::ProofTreePtr<TL> search(std::vector<Cl> l, const Cl& c) {
    return od.proof_search(refs(std::move(l)), c);
  }
};

// Reads the clause number of a Deferred leaf; on any other node kind std::get throws, which fails
// the test.
int deferred_num(const engine::ProofTreePtr<TL>& t) { return std::get<Tree::Deferred>(t->v).c.num; }

TEST(Oldeduction, DefaultClauseAndConversions) {
  Search s;
  // Clauses the search builds, printed with number -1, start from this default: weight 1, indice 2
  // and no literals.
  const Cl& d = engine::TestAccess::default_clause(s.od);
  EXPECT_EQ(d.num, -1);
  EXPECT_EQ(d.poids, 1.0);
  EXPECT_EQ(d.indice, engine::Indice(2.0));
  EXPECT_TRUE(d.pos.empty() && d.split_neg.empty());
  Cl c = s.split({1, 4}, {2});
  ref::OClause k = ref::to_oclause(c);
  EXPECT_EQ(k.num, c.num);
  EXPECT_EQ(k.lits,
            (std::vector<ref::OLiteral>{{false, 1, true}, {false, 4, true}, {false, 2, false}}));
  // The framed entry 1 is dropped when converting back; only plain 3 (positive) and 5 (negated)
  // remain.
  Cl back = ref::to_clause(s.od, {{{false, 3, false}, {true, 1, true}, {false, 5, true}}, -1});
  EXPECT_EQ(back.split_neg, V{5});
  EXPECT_EQ(back.split_pos, V{3});
  EXPECT_EQ(back.contraintes, d.contraintes);
}

TEST(Oldeduction, SimplifyAndRedundancy) {
  // The last occurrence of each entry stays; leading framed entries go.
  Search s;
  // The first 1 repeats the last and goes; framed 2 is then leading and is dropped, leaving the
  // plain 1.
  auto k = ref::simplify(s.od, {{{false, 1, true}, {true, 2, true}, {false, 1, true}}, -1});
  ASSERT_TRUE(k);
  EXPECT_EQ(k->lits, (std::vector<ref::OLiteral>{{false, 1, true}}));
  // Only framed entries: nothing is left, so the chain counts as refuted.
  EXPECT_FALSE(ref::simplify(s.od, {{{true, 1, true}, {true, 2, false}}, -1}));
  EXPECT_TRUE(ref::cont({{1, true}, {2, false}, {3, true}}, {{1, true}, {3, true}}));
  EXPECT_FALSE(ref::cont({{1, true}}, {{1, false}}));
  // Name 1 with both signs is redundant at once and is not recorded, so the pending index stays
  // empty.
  EXPECT_TRUE(ref::is_redundant_or_change(s.od, {{{false, 1, true}, {false, 1, false}}, -1}));
  EXPECT_TRUE(engine::TestAccess::pending_size(s.od) == 0);
  // The plain part [(2,true)] is new, so it is recorded as pending and the answer is false.
  EXPECT_FALSE(ref::is_redundant_or_change(s.od, {{{false, 2, true}}, -1}));
  // The plain part [(3,false),(2,true)] contains the pending [(2,true)] as a subsequence; framed 9
  // plays no part.
  EXPECT_TRUE(ref::is_redundant_or_change(
      s.od, {{{false, 3, false}, {true, 9, true}, {false, 2, true}}, -1}));
  // This chain's plain part is [(2,true)], equal to the pending entry, which is erased.
  ref::eliminate(s.od, {{{false, 2, true}, {true, 7, true}}, -1});
  EXPECT_TRUE(engine::TestAccess::pending_size(s.od) == 0);
}

TEST(Oldeduction, WithoutSplitLiteralsTheClauseItself) {
  Search s;
  Cl c = s.split({}, {});
  // c has no split literals, so the proof is c itself as a Deferred leaf.
  auto t = s.search({s.split({1}, {})}, c);
  EXPECT_EQ(deferred_num(t), c.num);
}

TEST(Oldeduction, OneResolution) {
  Search s;
  Cl c = s.split({1}, {});
  Cl x = s.split({}, {1});
  auto t = s.search({x}, c);
  // ~1 against 1 gives a single resolution on name 1, producing a clause built by the search
  // (number -1).
  const auto& r = std::get<Tree::Res_split>(t->v);
  EXPECT_EQ(r.c.num, -1);
  EXPECT_EQ(r.name, 1);
  EXPECT_EQ(deferred_num(r.t1), x.num);
  EXPECT_EQ(deferred_num(r.t2), c.num);
  Capture cap;
  engine::Affichage<TL>(s.core).print_proof(t, s.core.clause_table);
  // Each level indents one more space; leaves print their number and split literals, and inner
  // nodes print the rule and name.
  EXPECT_EQ(cap.text(),
            "\\(-1) :  #1. %2. $res sp1\n"
            " \\(" +
                std::to_string(x.num) +
                ")sp1 :  #1.\n"
                " \\(" +
                std::to_string(c.num) + ")~sp1 :  #1.\n");
}

TEST(Oldeduction, ExtensionsThenReduction) {
  Search s;
  Cl c = s.split({1}, {});
  Cl x1 = s.split({}, {1, 2});
  Cl x2 = s.split({2}, {1});
  auto t = s.search({x1, x2}, c);
  // x2 with c on 1 gives ~2, x1 with that on 2 gives 1, and a Center step on 1 closes it against
  // the chain's ~1.
  const auto& root = std::get<Tree::Center>(t->v);
  EXPECT_EQ(root.c.num, -1);
  EXPECT_EQ(root.name, 1);
  const auto& t2 = std::get<Tree::Res_split>(root.t->v);
  EXPECT_EQ(t2.c.split_pos, V{1});
  EXPECT_TRUE(t2.c.split_neg.empty());
  EXPECT_EQ(t2.name, 2);
  EXPECT_EQ(deferred_num(t2.t1), x1.num);
  const auto& t1 = std::get<Tree::Res_split>(t2.t2->v);
  EXPECT_EQ(t1.c.split_neg, V{2});
  EXPECT_EQ(t1.name, 1);
  EXPECT_EQ(deferred_num(t1.t1), x2.num);
  EXPECT_EQ(deferred_num(t1.t2), c.num);
  Capture cap;
  engine::Affichage<TL>(s.core).print_proof(t, s.core.clause_table);
  std::string n = std::to_string(c.num), n1 = std::to_string(x1.num), n2 = std::to_string(x2.num);
  EXPECT_EQ(cap.text(),
            "\\(-1) :  #1. %2. $center sp1\n"
            " \\(-1)sp1 :  #1. %2. $res sp2\n"
            "  \\(" +
                n1 +
                ")sp1, sp2 :  #1.\n"
                "  \\(-1)~sp2 :  #1. %2. $res sp1\n"
                "   \\(" +
                n2 +
                ")~sp2, sp1 :  #1.\n"
                "   \\(" +
                n + ")~sp1 :  #1.\n");
}

TEST(Oldeduction, NoRefutation) {
  Search s;
  Cl c = s.split({1}, {});
  // No complement anywhere, or only a chain that leads nowhere.
  EXPECT_THROW(s.search({s.split({2}, {})}, c), engine::Noprinting);
  EXPECT_THROW(s.search({s.split({}, {1, 3})}, c), engine::Noprinting);
  EXPECT_THROW(s.search({}, c), engine::Noprinting);
}

TEST(Oldeduction, WiderRefutationFound) {
  // ~1 with (1 | 2), (1 | ~2 | 3), (~3): needs several levels.
  Search s;
  Cl c = s.split({1}, {});
  std::vector<Cl> l{s.split({}, {1, 2}), s.split({2}, {1, 3}), s.split({3}, {})};
  auto t = s.search(l, c);
  // Every node kind carries c, so visit reads the root number; -1 marks a clause built by the
  // search.
  EXPECT_EQ(std::visit([](const auto& n) { return n.c.num; }, t->v), -1);
  Capture cap;
  engine::Affichage<TL>(s.core).print_proof(t, s.core.clause_table);
  std::string out = cap.text();
  // Every input clause must appear as a numbered leaf in the printed proof.
  for (const auto& x : l) EXPECT_NE(out.find("(" + std::to_string(x.num) + ")"), std::string::npos);
}

// The pending entries are indexed; the answers and the entries kept must be
// those of a plain list scanned with the subsequence test.
TEST(Oldeduction, PendingIndexAgreesWithAListScan) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    Search s;
    // The model keeps plain parts in a list: a chain is redundant when a name has both signs or a
    // stored part is a subsequence of it; otherwise it is appended.
    std::vector<std::vector<ref::NameSign>> model;
    for (int op = 0; op < 400; ++op) {
      ref::OClause k{{}, -1};
      const int len = static_cast<int>(rng() % 6);
      for (int i = 0; i < len; ++i) {
        ref::OLiteral o{rng() % 4 == 0, static_cast<int>(rng() % 7) + 1, rng() % 2 == 0};
        // An identical literal is not added twice to the same chain.
        if (std::find(k.lits.begin(), k.lits.end(), o) == k.lits.end()) k.lits.push_back(o);
      }
      std::vector<ref::NameSign> m = ref::makelist(k.lits);
      // One operation in three erases; the model drops only the first equal entry, as the index
      // erases a single one.
      if (rng() % 3 == 0) {
        auto it = std::find(model.begin(), model.end(), m);
        if (it != model.end()) model.erase(it);
        ref::eliminate(s.od, k);
      } else {
        bool expect = false;
        for (std::size_t i = 0; i < m.size(); ++i)
          for (std::size_t j = i + 1; j < m.size(); ++j)
            if (m[i].first == m[j].first && m[i].second != m[j].second) expect = true;
        for (const auto& p : model)
          if (!expect && ref::cont(m, p)) expect = true;
        if (!expect) model.push_back(m);
        ASSERT_EQ(ref::is_redundant_or_change(s.od, k), expect)
            << "round " << round << " op " << op;
      }
      // After every operation the index must hold exactly as many entries as the model.
      ASSERT_EQ(engine::TestAccess::pending_size(s.od), model.size());
    }
  }
}

// The walk alone never ends on a satisfiable set whose chains come back once
// expanded: a level that repeats an earlier one ends it. A walk that grows
// ends at the work bound, the same on every machine.
TEST(Oldeduction, EndlessWalksAreCut) {
  Search s;
  // Starting from ~3 with (~1|~3), (1|~3) and (1|2|3), the walk comes back to a level it has seen
  // and ends as Repeated.
  Cl c = s.split({3}, {});
  std::vector<Cl> l{s.split({1, 3}, {}), s.split({3}, {1}), s.split({}, {1, 2, 3})};
  EXPECT_THROW(s.search(l, c), engine::Noprinting);
  EXPECT_EQ(engine::TestAccess::last_end(s.od), OD::End::Repeated);

  Cl c2 = s.split({1}, {});
  std::vector<Cl> l2{s.split({}, {1, 2}), s.split({2}, {1, 3}), s.split({3}, {})};
  s.search(l2, c2);
  EXPECT_EQ(engine::TestAccess::last_end(s.od), OD::End::Found);
  // needed is the work of the successful search: half of it ends OverBound, while a bound equal to
  // it still finds the proof.
  const std::uint64_t needed = engine::TestAccess::last_work(s.od);
  engine::TestAccess::set_work_bound(s.od, needed / 2);
  EXPECT_THROW(s.search(l2, c2), engine::Noprinting);
  EXPECT_EQ(engine::TestAccess::last_end(s.od), OD::End::OverBound);
  engine::TestAccess::set_work_bound(s.od, needed);
  s.search(l2, c2);
  EXPECT_EQ(engine::TestAccess::last_end(s.od), OD::End::Found);
}

// The interrupt key stops a long reconstruction; without it the same search
// runs to its end.
TEST(Oldeduction, InterruptStopsTheSearch) {
  Search s;
  Cl c = s.split({1}, {});
  std::vector<Cl> l;
  // Each of the 199 clauses (1|k) resolves with ~1 but leaves k unrefuted, so the search is long
  // and ends without a proof.
  for (int k = 2; k <= 200; ++k) l.push_back(s.split({}, {1, k}));
  EXPECT_THROW(s.search(l, c), engine::Noprinting);
  // With the handler installed, the raised SIGINT is seen during the search, which throws
  // Interrupted and leaves the flag cleared.
  support::catch_interrupt();
  raise(SIGINT);
  EXPECT_THROW(s.search(l, c), support::Interrupted);
  EXPECT_FALSE(support::interrupt_flag());
}

}  // namespace
