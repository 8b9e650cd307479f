// Clause splitting: a clause whose literals fall into groups that share no
// variable is cut into one clause per group, linked by split literals whose
// cases the split tree (engine/splitting.h) records.
//
//   std::vector<ClauseRef<L>> parts = split_clause(core, c);  // [c] when it has one group
#pragma once

#include <utility>
#include <vector>

#include "engine/clauselists.h"
#include "engine/logic.h"
#include "engine/ptypes.h"
#include "engine/splitnames.h"

namespace engine {

// A group of literals sharing variables, with the union of their variables.
template <Logic L>
struct Fragment {
  std::vector<Literal<L>> pos, neg, autres;
  typename L::varset vars;
};

// Absorbs into f every fragment of `frags` that shares a variable with it
// (the test uses the growing variable set). The merged fragment comes first,
// the untouched ones follow in reverse order.
template <Logic L>
std::vector<Fragment<L>> enroleur(const Core<L>& core, Fragment<L> f,
                                  std::vector<Fragment<L>> frags) {
  auto cmp = lit_cmp(core);
  std::vector<Fragment<L>*> acc;
  for (auto& g : frags) {
    if (core.logic.is_empty_inter_varset(f.vars, g.vars)) {
      acc.push_back(&g);
    } else {
      f.vars = core.logic.union_varset(f.vars, g.vars);
      f.autres = merge_perso(cmp, f.autres, g.autres);
      f.neg = merge_perso(cmp, f.neg, g.neg);
      f.pos = merge_perso(cmp, f.pos, g.pos);
    }
  }
  std::vector<Fragment<L>> out;
  out.reserve(acc.size() + 1);
  out.push_back(std::move(f));
  for (auto it = acc.rbegin(); it != acc.rend(); ++it) out.push_back(std::move(**it));
  return out;
}

// Adds each literal to the fragments: kind 3 when is_autres, else 1 when is_pos, else 2.
template <Logic L>
std::vector<Fragment<L>> fait_morceaux(const Core<L>& core, std::vector<Fragment<L>> frags,
                                       const std::vector<Literal<L>>& lits, bool is_pos,
                                       bool is_autres) {
  for (const auto& x : lits) {
    Fragment<L> f{{}, {}, {}, core.logic.vars_of_formula(x.formule)};
    if (is_autres)
      f.autres.push_back(x);
    else if (is_pos)
      f.pos.push_back(x);
    else
      f.neg.push_back(x);
    frags = enroleur(core, std::move(f), std::move(frags));
  }
  return frags;
}

// Turns the fragments of c into clauses linked by split literals, the first
// fragment at position k. A lone literal is named through the split-name map,
// keyed by its formula and the list it stands in, so that a literal and its
// negation never share a name.
// Side effects: takes split names and clause numbers; files every new clause
// in the clause table.
template <Logic L>
std::vector<ClauseRef<L>> make_clauses(Core<L>& core, const ClauseRef<L>& cref,
                                       const std::vector<Fragment<L>>& frags, int k, int previous) {
  if (frags.empty()) support::internal_error("prover");
  if (k == 1 && frags.size() == 1) return {cref};
  const Clause<L>& c = *cref;
  // The split literal of a middle fragment stands for that fragment or any
  // before it: its key holds the previous name too, so that one name never
  // means two things (a shared name would prove non-theorems).
  auto name_of = [&core](const Fragment<L>& f, int before) {
    std::size_t total = f.pos.size() + f.neg.size() + f.autres.size();
    if (total != 1) return core.splitting_st.new_litname();
    typename Core<L>::SplitKey key =
        !f.pos.empty()   ? typename Core<L>::SplitKey{f.pos[0].formule, 1, before}
        : !f.neg.empty() ? typename Core<L>::SplitKey{f.neg[0].formule, 2, before}
                         : typename Core<L>::SplitKey{f.autres[0].formule, 3, before};
    auto it = core.split_names.find(key);
    if (it != core.split_names.end()) return it->second;
    int s = core.splitting_st.new_litname();
    core.split_names.emplace(std::move(key), s);
    return s;
  };
  std::vector<ClauseRef<L>> out;
  out.reserve(frags.size());
  for (std::size_t i = 0; i < frags.size(); ++i, ++k) {
    const Fragment<L>& f = frags[i];
    bool last = i + 1 == frags.size();
    Clause<L> d;
    d.pos = f.pos;
    d.neg = f.neg;
    d.autres = f.autres;
    d.split_neg = c.split_neg;
    d.split_pos = c.split_pos;
    if (!last) {
      int s = name_of(f, i == 0 ? 0 : previous);
      d.split_neg = merge_perso(int_compare, c.split_neg, std::vector<int>{s});
      if (i > 0) d.split_pos = merge_perso(int_compare, c.split_pos, std::vector<int>{previous});
      previous = s;
    } else {
      d.split_pos = merge_perso(int_compare, c.split_pos, std::vector<int>{previous});
    }
    d.poids = c.poids;
    d.contraintes = c.contraintes;
    d.indice = c.indice;
    d.indices_a = c.indices_a;
    d.indices_b = c.indices_b;
    d.num = core.next_clause_number();
    d.origine = make_origine<L>(SplitOrigine<L>{c.num, c.origine, k});
    out.push_back(share(std::move(d)));
    add_clause_table(core, out.back());
  }
  return out;
}

// Cuts c into variable-disjoint fragments: [c] itself when there is only one.
template <Logic L>
std::vector<ClauseRef<L>> split_clause(Core<L>& core, const ClauseRef<L>& c) {
  int previous = core.splitting_st.current_litname();
  std::vector<Fragment<L>> frags = fait_morceaux(core, {}, c->pos, true, false);
  frags = fait_morceaux(core, std::move(frags), c->neg, false, false);
  frags = fait_morceaux(core, std::move(frags), c->autres, false, true);
  return make_clauses(core, c, frags, 1, previous);
}

}  // namespace engine
