// Literals, clauses and their derivations: the immutable records the search
// shares through handles. A clause never changes once filed; the facts the
// upkeep derives from it are cached beside it (ClauseFact).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/handle.h"
#include "engine/logic.h"
#include "engine/splitting.h"
#include "engine/typespoids.h"

namespace engine {

// ---- Literals and clauses ----
struct Marque {};  // empty at creation; carried from a literal to its replacements

template <Logic L>
struct Literal {
  typename L::formula formule;
  Marque marque{};
  int num_lit = 0;
};

template <Logic L>
struct Origine;
template <Logic L>
using OriginePtr = Shared<Origine<L>>;  // shared, immutable

template <Logic L>
struct Parentless {};
template <Logic L>
struct ResOrigine {  // resolution
  int num1;
  OriginePtr<L> orig1;
  int num2;
  OriginePtr<L> orig2;
  Literal<L> lit;  // the literal resolved upon
};
template <Logic L>
struct DecOrigine {  // decomposition
  int num;
  OriginePtr<L> orig;
  Literal<L> lit;  // the decomposed literal
  std::string rule;
};
template <Logic L>
struct ContrOrigine {  // contraction: a factor of a resolvent
  int num;
  OriginePtr<L> orig;
  Literal<L> lit;
};
template <Logic L>
struct SplitOrigine {  // a piece of a split clause
  int num;
  OriginePtr<L> orig;
  int k;
};
template <Logic L>
struct Origine {
  std::variant<Parentless<L>, ResOrigine<L>, DecOrigine<L>, ContrOrigine<L>, SplitOrigine<L>> v;
};

template <Logic L>
OriginePtr<L> make_origine(auto&& alt) {
  return share(Origine<L>{std::forward<decltype(alt)>(alt)});
}

using ClauseHistory =
    std::vector<std::pair<int, std::pair<Indice, int>>>;  // indices_a, key descending
using RuleHistory =
    std::vector<std::pair<std::string, std::pair<Indice, int>>>;  // indices_b, key descending

// A clause's constraints: made with the clause, shared with its rests and
// pieces, never changed (both logics give back, after a resolution, the set
// a parent's cell already holds).
template <Logic L>
using ConstraintCell = Shared<typename L::constraints>;
template <Logic L>
ConstraintCell<L> make_constraints(typename L::constraints c) {
  return share(std::move(c));
}

template <Logic L>
struct Clause;
// A clause made once and shared, unchanged, by the lists and tables that hold it.
template <Logic L>
using ClauseRef = Shared<Clause<L>>;

// A cache slot of facts derived from a clause: every copy of the clause
// starts without them, so a clause built by copying another and changing it
// never carries stale facts. A clause must not change once a fact is read.
template <class T>
class ClauseFact {
 public:
  ClauseFact() = default;
  ClauseFact(const ClauseFact&) {}
  ClauseFact& operator=(const ClauseFact&) {
    v_.reset();
    return *this;
  }
  ClauseFact(ClauseFact&&) noexcept = default;
  ClauseFact& operator=(ClauseFact&&) noexcept = default;
  template <class Make>
  const T& get(Make&& make) const {
    if (!v_) v_.emplace(make());
    return *v_;
  }

 private:
  mutable std::optional<T> v_;
};

// A 64-bit fact keeps "not yet made" as all bits set rather than in a flag
// beside it (a large axiom set holds millions of clause records). A fact
// that took that value would only be made again at each read.
template <>
class ClauseFact<std::uint64_t> {
 public:
  ClauseFact() = default;
  ClauseFact(const ClauseFact&) {}
  ClauseFact& operator=(const ClauseFact&) {
    v_ = kUnknown;
    return *this;
  }
  ClauseFact(ClauseFact&&) noexcept = default;
  ClauseFact& operator=(ClauseFact&&) noexcept = default;
  template <class Make>
  const std::uint64_t& get(Make&& make) const {
    if (v_ == kUnknown) v_ = make();
    return v_;
  }

 private:
  static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};
  mutable std::uint64_t v_ = kUnknown;
};

// The split names of a clause as 64-bit signatures (a name sets one bit), so
// that most tests between two clauses' names need no walk.
// With what the first checks of a resolution pair read of a clause: a pair
// refused there never touches the clause itself (see `Core::Entry`).
struct SplitFacts {
  std::uint64_t neg = 0, pos = 0;
  bool self_meet = false;  // some name is both in split_neg and in split_pos
  bool split = false;      // some split name at all
  bool with_pos = false;   // some positive literal
  bool with_neg = false;   // some negative literal
  bool exact = false;      // every name below 64: neg and pos are the name sets themselves
};

// What the admission pre-tests read of a clause (literal counts by sign,
// head signature), kept beside an entry of the already-seen list so that
// most tests load no clause. All zero: nothing known, every test passes.
struct ClauseSketch {
  std::uint32_t npos = 0, nneg = 0;
  std::uint64_t heads = 0;
};

// What the early weight refusal of a resolution pair reads of a rest
// clause, kept in its table entries so that a refused pair loads neither
// clause (see `drop_refused`).
struct RestFacts {
  double poids = 0.0;
  Indice indice;
  std::uint32_t npos = 0, nneg = 0;
  bool autres = false;  // some literal of undetermined sign
};

template <Logic L>
using FrozenClause = ClauseRef<L>;  // null: the clause has no variable

// A clause: its literals by sign, the split literals it depends on, and
// what orders and explains it. Built in place, then shared through
// ClauseRef and never changed.
template <Logic L>
struct Clause {
  // The split literals first: a resolution's first check reads their
  // signatures and often nothing else of the clause.
  ClauseFact<SplitFacts> split_facts;  // cache: see clauselists.h
  std::vector<int> split_neg;      // split names it depends on negatively; ascending, no duplicates
  std::vector<int> split_pos;      // and positively; ascending, no duplicates
  std::vector<Literal<L>> pos;     // positive literals, in compare_litteral order as merged
  std::vector<Literal<L>> neg;     // negative ones, their formulas without the negation; likewise
  std::vector<Literal<L>> autres;  // sign undetermined; likewise
  double poids = 1.0;              // weight: the candidates are taken lightest first
  OriginePtr<L> origine;           // how it was made; null only for a clause built in a test
  int num = -1;                    // from the clause counter; a rest keeps its clause's number
  ConstraintCell<L> contraintes;   // never null once the clause is made
  Indice indice;                   // index, from hints and derivations
  ClauseHistory indices_a;         // ancestor clauses, with their indices and counts
  RuleHistory indices_b;           // rules used on the way, with their indices and counts
  ClauseFact<FrozenClause<L>> frozen;  // cache: see majlistes.h
  ClauseFact<std::uint64_t> heads;     // cache: see majlistes.h
};

}  // namespace engine
