// Operations on literal lists shared by decomposition, resolution and
// splitting: sorted merges without duplicates, removal of one literal,
// classification by sign, substitution, renaming, and the clause and axiom
// tables. The weight histories are in engine/histories.h, clause splitting
// in engine/splitclauses.h.
//
//   auto cmp = lit_cmp(core);
//   auto pos = merge_perso(cmp, new_lits, rest.pos);   // of two equal literals the new one stays
//
// Every walk is a loop: lists grow without bound during a search.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/logic.h"
#include "engine/ptypes.h"

namespace engine {

// ---- Orders ----

inline int int_compare(int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); }

// compare_litteral of the engine, as a callable.
template <Logic L>
auto lit_cmp(const Core<L>& core) {
  return [&core](const Literal<L>& a, const Literal<L>& b) { return core.compare_litteral(a, b); };
}

// ---- Sorted merges ----

// Sorted merge of l1 and l2; of two elements that compare equal, the one of l1 is kept.
template <class T, class Cmp>
std::vector<T> merge_perso(Cmp&& cmp, const std::vector<T>& l1, const std::vector<T>& l2) {
  if (l1.empty()) return l2;
  if (l2.empty()) return l1;
  std::vector<T> out;
  out.reserve(l1.size() + l2.size());
  std::size_t i = 0, j = 0;
  while (i < l1.size() && j < l2.size()) {
    int c = cmp(l1[i], l2[j]);
    if (c == -1) {
      out.push_back(l1[i++]);
    } else if (c == 1) {
      out.push_back(l2[j++]);
    } else {
      out.push_back(l1[i++]);
      ++j;
    }
  }
  out.insert(out.end(), l1.begin() + i, l1.end());
  out.insert(out.end(), l2.begin() + j, l2.end());
  return out;
}

// l without its first element equal to x; the walk stops at the first element above x.
template <class T, class Cmp>
std::vector<T> except(Cmp&& cmp, const T& x, const std::vector<T>& l) {
  std::vector<T> out;
  out.reserve(l.size());
  std::size_t i = 0;
  for (; i < l.size(); ++i) {
    int c = cmp(l[i], x);
    if (c == -1) {
      out.push_back(l[i]);
      continue;
    }
    if (c == 0) ++i;
    break;
  }
  out.insert(out.end(), l.begin() + i, l.end());
  return out;
}

// merge_perso of l1 and l2 with one element equal to x removed from each.
template <class T, class Cmp>
std::vector<T> merge_except(Cmp&& cmp, const T& x, const std::vector<T>& l1,
                            const std::vector<T>& l2) {
  std::vector<T> out;
  out.reserve(l1.size() + l2.size());
  std::size_t i = 0, j = 0;
  auto tail_except = [&](const std::vector<T>& l, std::size_t from) {
    std::vector<T> rest(l.begin() + from, l.end());
    std::vector<T> r = except(cmp, x, rest);
    out.insert(out.end(), r.begin(), r.end());
  };
  while (true) {
    if (i == l1.size()) {
      tail_except(l2, j);
      return out;
    }
    if (j == l2.size()) {
      tail_except(l1, i);
      return out;
    }
    bool e1 = cmp(l1[i], x) == 0;
    bool e2 = cmp(l2[j], x) == 0;
    if (e1 && e2) {
      std::vector<T> r1(l1.begin() + i + 1, l1.end()), r2(l2.begin() + j + 1, l2.end());
      std::vector<T> r = merge_perso(cmp, r1, r2);
      out.insert(out.end(), r.begin(), r.end());
      return out;
    }
    if (e1) {
      ++i;
      continue;
    }
    if (e2) {
      ++j;
      continue;
    }
    int c = cmp(l1[i], l2[j]);
    if (c == -1) {
      out.push_back(l1[i++]);
    } else if (c == 1) {
      out.push_back(l2[j++]);
    } else {
      out.push_back(l1[i++]);
      ++j;
    }
  }
}

// Sorted merge of three literal lists without duplicates, by compare_litteral.
// On a tie the head of the earlier list is output and the equal heads dropped.
template <Logic L>
std::vector<Literal<L>> merge_3(const Core<L>& core, const std::vector<Literal<L>>& l1,
                                const std::vector<Literal<L>>& l2,
                                const std::vector<Literal<L>>& l3) {
  auto cmp = lit_cmp(core);
  std::vector<Literal<L>> out;
  out.reserve(l1.size() + l2.size() + l3.size());
  std::size_t i = 0, j = 0, k = 0;
  while (i < l1.size() && j < l2.size() && k < l3.size()) {
    int c12 = cmp(l1[i], l2[j]);
    const Literal<L>& best12 = c12 <= 0 ? l1[i] : l2[j];
    int c3 = cmp(best12, l3[k]);
    if (c3 <= 0) {
      out.push_back(best12);
      if (c12 <= 0) ++i;
      if (c12 >= 0) ++j;
      if (c3 == 0) ++k;
    } else {
      out.push_back(l3[k++]);
    }
  }
  auto rest = [](const std::vector<Literal<L>>& l, std::size_t from) {
    return std::vector<Literal<L>>(l.begin() + from, l.end());
  };
  std::vector<Literal<L>> tail;
  if (i == l1.size())
    tail = merge_perso(cmp, rest(l2, j), rest(l3, k));
  else if (j == l2.size())
    tail = merge_perso(cmp, rest(l1, i), rest(l3, k));
  else
    tail = merge_perso(cmp, rest(l1, i), rest(l2, j));
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

// Inserts x into a sorted list, replacing an equal element: merge_perso of [x] and l.
template <class T, class Cmp>
void insert_sorted(Cmp&& cmp, std::vector<T>& l, T x) {
  std::size_t lo = 0, hi = l.size();
  while (lo < hi) {  // first element not below x
    std::size_t mid = lo + (hi - lo) / 2;
    if (cmp(l[mid], x) == -1)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo < l.size() && cmp(l[lo], x) == 0)
    l[lo] = std::move(x);
  else
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(lo), std::move(x));
}

// ---- Small list operations ----

// The first n elements of l (all of it when shorter).
template <class T>
std::vector<T> list_sub(const std::vector<T>& l, std::size_t n) {
  return std::vector<T>(l.begin(),
                        l.begin() + static_cast<std::ptrdiff_t>(n < l.size() ? n : l.size()));
}

// ---- Literals by sign ----

template <Logic L>
struct PosNegList {
  std::vector<Literal<L>> pos, neg, autres;
};

// Classifies literals: negated ones go to `neg` with their negations removed,
// the others to `pos` likewise, those whose sign the logic cannot tell to
// `autres` unchanged. A new literal replaces an equal one already filed.
template <Logic L>
PosNegList<L> pos_neg_list(const Core<L>& core, const std::vector<Literal<L>>& l) {
  PosNegList<L> r;
  auto cmp = lit_cmp(core);
  for (const auto& lit : l) {
    try {
      bool negative = core.logic.negative_formula(lit.formule);
      Literal<L> body{core.logic.elim_all_neg(lit.formule), lit.marque, lit.num_lit};
      insert_sorted(cmp, negative ? r.neg : r.pos, std::move(body));
    } catch (const typename L::Metavar&) {
      insert_sorted(cmp, r.autres, lit);
    }
  }
  return r;
}

// The literal lists of a clause: all that a substitution changes in it.
template <Logic L>
struct Lits {
  std::vector<Literal<L>> pos, neg, autres;
};

// The lists under s; `autres` literals whose sign becomes known move to
// `pos` or `neg`.
template <Logic L>
Lits<L> apply_subst_lits(const Core<L>& core, const typename L::substitution& s,
                         const std::vector<Literal<L>>& pos, const std::vector<Literal<L>>& neg,
                         const std::vector<Literal<L>>& autres) {
  auto subst = [&](const std::vector<Literal<L>>& l) {
    std::vector<Literal<L>> out;
    out.reserve(l.size());
    for (const auto& lit : l)
      out.push_back(Literal<L>{core.logic.apply_subst(s, lit.formule), lit.marque, lit.num_lit});
    return out;
  };
  std::vector<Literal<L>> p = subst(pos), n = subst(neg);
  if (autres.empty()) return {std::move(p), std::move(n), {}};
  PosNegList<L> k = pos_neg_list(core, subst(autres));
  auto cmp = lit_cmp(core);
  return {merge_perso(cmp, k.pos, p), merge_perso(cmp, k.neg, n), std::move(k.autres)};
}
template <Logic L>
Lits<L> apply_subst_lits(const Core<L>& core, const typename L::substitution& s, const Lits<L>& l) {
  return apply_subst_lits(core, s, l.pos, l.neg, l.autres);
}

// The clause with s applied to every literal (apply_subst_lits); every other
// field, the constraints cell included, is c's.
template <Logic L>
Clause<L> apply_subst_clause(const Core<L>& core, const typename L::substitution& s,
                             const Clause<L>& c) {
  Lits<L> l = apply_subst_lits(core, s, c.pos, c.neg, c.autres);
  Clause<L> r;
  r.pos = std::move(l.pos);
  r.neg = std::move(l.neg);
  r.autres = std::move(l.autres);
  r.split_neg = c.split_neg;
  r.split_pos = c.split_pos;
  r.poids = c.poids;
  r.origine = c.origine;
  r.num = c.num;
  r.contraintes = c.contraintes;
  r.indice = c.indice;
  r.indices_a = c.indices_a;
  r.indices_b = c.indices_b;
  return r;
}

template <Logic L>
typename L::renaming get_renaming_formula_list(const Core<L>& core, typename L::renaming r,
                                               const std::vector<Literal<L>>& l) {
  for (const auto& lit : l) r = core.logic.get_renaming_formula(r, lit.formule);
  return r;
}

// ---- Tables ----

// What a proof shows of a clause: all of it but the weight histories, which
// only the search reads. The table keeps this much of a clause that no list
// shares.
template <Logic L>
Clause<L> shown_part(const Clause<L>& c) {
  Clause<L> r;
  r.pos = c.pos;
  r.neg = c.neg;
  r.autres = c.autres;
  r.split_neg = c.split_neg;
  r.split_pos = c.split_pos;
  r.poids = c.poids;
  r.origine = c.origine;
  r.num = c.num;
  r.contraintes = c.contraintes;
  r.indice = c.indice;
  return r;
}

// Files what a proof shows of c in the table of all clauses under its
// number (a later clause shadows an earlier one). The table keeps its own
// small copy: sharing the list's clause would keep its histories and its
// subsumption caches alive as long as the table, about twice the memory.
template <Logic L>
void add_clause_table(Core<L>& core, const ClauseRef<L>& c) {
  core.clause_table.insert_or_assign(c->num, share(shown_part(*c)));
}

// Forgets the axioms: their already-seen list and their table.
template <Logic L>
void init(Core<L>& core) {
  core.axiom_djvues.clear();
  core.axiom_keys.clear();
  core.axiom_table.clear();
}

}  // namespace engine
