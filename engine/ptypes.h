// The engine's shared data: the clause records (clause.h), the settings and
// the per-engine tables. `Core<L>` is the one object that owns all state of an
// engine instance on a logic L; every engine module works on a `Core<L>&`.
// Nothing here is a static shared between instantiations.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/clause.h"
#include "engine/handle.h"
#include "engine/intmap.h"
#include "engine/logic.h"
#include "engine/settings.h"
#include "engine/splitting.h"
#include "engine/typespoids.h"
#include "support/errors.h"

namespace engine {

struct TestAccess;  // the tests' one way to the private parts

// ---- Engine-wide control-flow exceptions (rare: once per attempt) ----
struct Proved {};      // the empty clause was derived, or the goal is true
struct ProveFail {};   // no candidate clause is left
struct Noprinting {};  // no proof can be shown

// An internal inconsistency; `file` names the module ("prover", "oldeduction", ...).
using InternalError = support::InternalError;

// ---- Insertion-ordered multimap ----
// Keys iterate in order of first insertion; the values under one key newest
// first; `remove` drops the newest binding. Lookups go through a hash of the
// key that never depends on addresses. Never iterate an unordered container.
// The values of a key are stored oldest first and read backwards, so a new
// binding costs no shift of the older ones.
template <class K, class V, class Hash, class Eq>
class OrderedMultimap {
 public:
  // The values of one key, newest first.
  class Values {
   public:
    explicit Values(const std::vector<V>& v) : v_(&v) {}
    auto begin() const { return v_->rbegin(); }
    auto end() const { return v_->rend(); }
    std::size_t size() const { return v_->size(); }
    bool empty() const { return v_->empty(); }
    const V& operator[](std::size_t j) const { return (*v_)[v_->size() - 1 - j]; }

   private:
    const std::vector<V>* v_;
  };

  OrderedMultimap(Hash h = Hash{}, Eq e = Eq{}) : hash_(h), eq_(e) {}

  void add(const K& k, V v) {
    std::size_t slot = find_or_make(k);
    slots_[slot].second.push_back(std::move(v));
  }
  // Values under k, newest first (empty when none).
  Values find_all(const K& k) const {
    static const std::vector<V> none;
    auto s = find(k);
    return Values(s ? slots_[*s].second : none);
  }
  void remove(const K& k) {
    auto s = find(k);
    if (s && !slots_[*s].second.empty()) slots_[*s].second.pop_back();
  }
  bool empty() const {
    for (auto& s : slots_)
      if (!s.second.empty()) return false;
    return true;
  }
  void clear() {
    slots_.clear();
    hashes_.clear();
    index_.clear();
  }
  // Calls f(key, value) for every binding: keys in first-insertion order,
  // values newest first. f must not change this table.
  template <class F>
  void for_each(F&& f) const {
    for (const auto& [k, vs] : slots_)
      for (auto it = vs.rbegin(); it != vs.rend(); ++it) f(k, *it);
  }
  // Every key with its values, oldest first (for walks whose order does not matter).
  const std::vector<std::pair<K, std::vector<V>>>& slots() const { return slots_; }

 private:
  // A few keys are scanned by their hashes; past kScan keys an open-addressed
  // index (slot + 1 by hash, 0 for none, at most half full) is kept too.
  static constexpr std::size_t kScan = 8;
  std::optional<std::size_t> find(const K& k) const {
    const std::size_t h = hash_(k);
    if (index_.empty()) {
      for (std::size_t i = 0; i < hashes_.size(); ++i)
        if (hashes_[i] == h && eq_(slots_[i].first, k)) return i;
      return std::nullopt;
    }
    const std::size_t mask = index_.size() - 1;
    for (std::size_t i = spread(h) & mask; index_[i] != 0; i = (i + 1) & mask) {
      const std::size_t s = index_[i] - 1;
      if (hashes_[s] == h && eq_(slots_[s].first, k)) return s;
    }
    return std::nullopt;
  }
  std::size_t find_or_make(const K& k) {
    if (auto s = find(k)) return *s;
    slots_.emplace_back(k, std::vector<V>{});
    hashes_.push_back(hash_(k));
    const std::size_t n = slots_.size();
    if (n > kScan) {
      if (2 * n > index_.size())
        reindex(index_.empty() ? 4 * kScan : 2 * index_.size());
      else
        place(n - 1);
    }
    return n - 1;
  }
  static std::size_t spread(std::size_t h) {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(h) * 0x9E3779B97F4A7C15ULL) >> 32);
  }
  void place(std::size_t s) {
    const std::size_t mask = index_.size() - 1;
    std::size_t i = spread(hashes_[s]) & mask;
    while (index_[i] != 0) i = (i + 1) & mask;
    index_[i] = static_cast<std::uint32_t>(s + 1);
  }
  void reindex(std::size_t size) {
    index_.assign(size, 0);
    for (std::size_t s = 0; s < slots_.size(); ++s) place(s);
  }

  Hash hash_;
  Eq eq_;
  std::vector<std::pair<K, std::vector<V>>> slots_;  // in order of first insertion
  std::vector<std::size_t> hashes_;                  // hashes_[i] == hash_(slots_[i].first)
  std::vector<std::uint32_t> index_;                 // empty while there are few keys
};

// The axioms' clauses by number. They are filed in ascending number (the
// counter never goes back), so a sorted array holds them: a large axiom set
// files three per axiom, and a tree node each took four times the room.
template <Logic L>
class AxiomTable {
 public:
  // The clause under n; null when none.
  const ClauseRef<L>* find(int n) const {
    auto it = lower(v_, n);
    return it != v_.end() && it->first == n ? &it->second : nullptr;
  }
  void insert_or_assign(int n, ClauseRef<L> c) {
    if (v_.empty() || v_.back().first < n) {
      v_.emplace_back(n, std::move(c));
      return;
    }
    auto it = lower(v_, n);
    if (it != v_.end() && it->first == n)
      it->second = std::move(c);
    else
      v_.emplace(it, n, std::move(c));
  }
  // Forgets every clause numbered above n.
  void erase_above(int n) {
    v_.erase(
        std::upper_bound(v_.begin(), v_.end(), n, [](int k, const auto& e) { return k < e.first; }),
        v_.end());
  }
  void clear() { v_.clear(); }
  bool empty() const { return v_.empty(); }

 private:
  template <class V>
  static auto lower(V& v, int n) {
    return std::lower_bound(v.begin(), v.end(), n,
                            [](const auto& e, int k) { return e.first < k; });
  }
  std::vector<std::pair<int, ClauseRef<L>>> v_;  // ascending number
};

// The table of all clauses by number, as an attempt reads it: its own
// clauses over the axioms' table. An attempt starts from every axiom clause
// without copying them: a lookup reads through to the axioms' table, which
// no attempt changes, and the attempt files only the root and its own
// clauses, all numbered above the axioms' (the counter never goes back).
template <Logic L>
class ClauseTable {
 public:
  using Map = std::map<int, ClauseRef<L>>;
  explicit ClauseTable(const AxiomTable<L>* under) : under_(under) {}

  // The clause under n, the attempt's own first; null when none.
  const ClauseRef<L>* find(int n) const {
    if (auto it = own_.find(n); it != own_.end()) return &it->second;
    return under_->find(n);
  }
  const ClauseRef<L>& at(int n) const {
    if (const ClauseRef<L>* c = find(n)) return *c;
    throw std::out_of_range("clause table");
  }
  std::size_t count(int n) const { return find(n) ? 1 : 0; }
  // Files c under n in the attempt's own part (a later clause shadows an earlier one).
  void insert_or_assign(int n, ClauseRef<L> c) { own_.insert_or_assign(n, std::move(c)); }
  // The attempt's own part: the root and the clauses it filed.
  Map& own() { return own_; }
  const Map& own() const { return own_; }

 private:
  Map own_;
  const AxiomTable<L>* under_;  // the axioms' table, owned beside this one
};

// ---- The state of one engine instance on a logic L ----
template <Logic L>
struct Core {
  using formula = typename L::formula;
  using Lit = Literal<L>;
  using Cl = Clause<L>;

  // Key of a clause's own table: (head symbol, sign).
  struct HeadKey {
    formula head;
    bool sign;
  };
  struct HeadHash {
    L* logic;
    std::size_t operator()(const HeadKey& k) const { return logic->hashed_hash(k.head, k.sign); }
  };
  struct HeadEq {
    L* logic;
    bool operator()(const HeadKey& a, const HeadKey& b) const {
      return logic->hashed_equal(a.head, a.sign, b.head, b.sign);
    }
  };
  // An entry of a clause's own table: a literal, the rest of its clause
  // (shared with the literal's entry in the decomposables list), and the
  // rest's split facts, kept beside them so that the checks that refuse most
  // pairs read the table alone. Made by `table_entry` (clauselists.h).
  struct Entry {
    ClauseRef<L> rest;
    Lit lit;
    SplitFacts facts;
    RestFacts weighs;
  };
  // A clause's own table: (head, sign) -> entries.
  using LitTable = OrderedMultimap<HeadKey, Entry, HeadHash, HeadEq>;
  using LitTableCell = std::shared_ptr<LitTable>;  // shared with the literal index
  // An entry of the already-seen list: a clause and its own literal table.
  // `gone`: subsumed while a walk over the list ran; dropped when it ends.
  struct Decomposed {
    ClauseRef<L> first;
    LitTableCell second;
    bool gone = false;
    std::uint32_t seq = 0;  // its place in the order the list took its entries (SeenIndex)
    ClauseSketch sketch{};  // of `first` (Majlistes::sketch_of), or all zero
  };

  // The axioms' entries of the already-seen list by key, filed once as each
  // axiom is added so that no attempt files them again: an axiom's entry is
  // named by its place in the axioms' list, its seq in every attempt. A
  // large axiom set has about as many keys as axioms, so it is compact: one
  // open-addressed slot per key, and the seqs of a key chained newest first.
  class AxiomKeys {
   public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    explicit AxiomKeys(L* logic) : hash_{logic}, eq_{logic} {}

    // Files the keys of the table of the axioms' entry seq, the newest.
    void file(std::uint32_t seq, const LitTable& t) {
      for (const auto& slot : t.slots())
        if (!slot.second.empty()) add(slot.first, seq);
    }
    void clear() {
      keys_.clear();
      index_.clear();
      links_.clear();
    }
    // The first link of k's chain (its newest seq), or kNone.
    std::uint32_t newest(const HeadKey& k) const {
      if (index_.empty()) return kNone;
      const std::uint32_t h = hash32(k);
      const std::size_t mask = index_.size() - 1;
      for (std::size_t i = spread(h) & mask; index_[i] != 0; i = (i + 1) & mask) {
        const Key& e = keys_[index_[i] - 1];
        if (e.hash == h && eq_(e.key, k)) return e.newest;
      }
      return kNone;
    }
    std::uint32_t seq(std::uint32_t link) const { return links_[link].seq; }
    std::uint32_t next(std::uint32_t link) const { return links_[link].older; }

   private:
    struct Key {
      HeadKey key;
      std::uint32_t hash;    // hash32(key)
      std::uint32_t newest;  // its newest link
    };
    struct Link {
      std::uint32_t seq;
      std::uint32_t older;  // the link of the key's next older seq, or kNone
    };
    std::uint32_t hash32(const HeadKey& k) const { return static_cast<std::uint32_t>(hash_(k)); }
    static std::size_t spread(std::uint32_t h) {
      return static_cast<std::size_t>((std::uint64_t{h} * 0x9E3779B97F4A7C15ULL) >> 32);
    }
    void add(const HeadKey& k, std::uint32_t seq) {
      const auto link = static_cast<std::uint32_t>(links_.size());
      const std::uint32_t h = hash32(k);
      if (2 * (keys_.size() + 1) > index_.size())
        reindex(std::max<std::size_t>(64, 2 * index_.size()));
      const std::size_t mask = index_.size() - 1;
      std::size_t i = spread(h) & mask;
      for (; index_[i] != 0; i = (i + 1) & mask) {
        Key& e = keys_[index_[i] - 1];
        if (e.hash == h && eq_(e.key, k)) {
          links_.push_back(Link{seq, e.newest});
          e.newest = link;
          return;
        }
      }
      keys_.push_back(Key{k, h, link});
      index_[i] = static_cast<std::uint32_t>(keys_.size());
      links_.push_back(Link{seq, kNone});
    }
    void reindex(std::size_t size) {
      index_.assign(size, 0);
      const std::size_t mask = size - 1;
      for (std::size_t s = 0; s < keys_.size(); ++s) {
        std::size_t i = spread(keys_[s].hash) & mask;
        while (index_[i] != 0) i = (i + 1) & mask;
        index_[i] = static_cast<std::uint32_t>(s + 1);
      }
    }
    HeadHash hash_;
    HeadEq eq_;
    std::vector<Key> keys_;             // in order of first filing
    std::vector<std::uint32_t> index_;  // key + 1 by hash, 0 for none; at most half full
    std::vector<Link> links_;
  };

  // For each (head, sign), the tables of the already-seen list that hold it,
  // in the order the list took them, so that a resolution walk visits only
  // the tables that can answer a literal instead of probing every one.
  // Entries are named by their `seq`; one that has left the list is skipped
  // and forgotten at the next rebuild. The axioms' entries come first, with
  // the seqs and keys they were filed with (`AxiomKeys`); the attempt files
  // its own over them. Keyed lookups only, never iterated.
  class SeenIndex {
   public:
    SeenIndex(L* logic, const std::vector<Decomposed>* axioms, const AxiomKeys* axiom_keys)
        : keys_(16, HeadHash{logic}, HeadEq{logic}), axioms_(axioms), axiom_keys_(axiom_keys) {}

    // Starts an attempt whose list is the axioms' entries, as filed.
    void start() {
      keys_.clear();
      base_ = static_cast<std::uint32_t>(axioms_->size());
      alive_.assign(base_, 1);
      dead_ = 0;
    }
    // Forgets the attempt's own entries, then files those still in the
    // list again with seqs from the axioms' count on; the axioms' keep theirs.
    void rebuild(std::vector<Decomposed>& djvues) {
      keys_.clear();
      alive_.resize(base_);
      dead_ = 0;
      for (Decomposed& d : djvues) {
        if (d.seq < base_) continue;
        d.seq = static_cast<std::uint32_t>(alive_.size());
        alive_.push_back(1);
        file(d.seq, *d.second);
      }
    }
    // The seq of an entry about to join the list, its keys filed.
    std::uint32_t add(const LitTable& t) {
      const auto seq = static_cast<std::uint32_t>(alive_.size());
      alive_.push_back(1);
      file(seq, t);
      return seq;
    }
    // Entry seq's table just took key k for the first time.
    void add_key(std::uint32_t seq, const HeadKey& k, const LitTable& t) {
      auto& v = keys_[k];
      auto it = std::upper_bound(v.begin(), v.end(), seq,
                                 [](std::uint32_t s, const Ref& r) { return s < r.seq; });
      v.insert(it, Ref{seq, &t});
    }
    // Entry seq has left the list.
    void drop(std::uint32_t seq) {
      if (seq < alive_.size() && alive_[seq]) {
        alive_[seq] = 0;
        if (seq >= base_) ++dead_;
      }
    }
    bool worth_rebuilding() const { return dead_ > 1024 && 2 * dead_ > alive_.size() - base_; }
    // f(table) for each table holding k, of an entry still in the list with
    // seq below `limit`, the most recent first: the attempt's entries and
    // the axioms' merged by seq.
    template <class F>
    void for_each_table(const HeadKey& k, std::uint32_t limit, F&& f) const {
      static const std::vector<Ref> none;
      auto it = keys_.find(k);
      const std::vector<Ref>& own = it == keys_.end() ? none : it->second;
      std::size_t i = own.size();
      std::uint32_t link = base_ == 0 ? AxiomKeys::kNone : axiom_keys_->newest(k);
      for (;;) {
        const bool from_own = i > 0;
        if (link != AxiomKeys::kNone) {
          const std::uint32_t seq = axiom_keys_->seq(link);
          if (!from_own || own[i - 1].seq < seq) {
            link = axiom_keys_->next(link);
            if (seq < base_ && seq < limit && alive_[seq]) f(*(*axioms_)[seq].second);
            continue;
          }
        }
        if (!from_own) return;
        const Ref& r = own[--i];
        if (r.seq < limit && alive_[r.seq]) f(*r.table);
      }
    }

   private:
    struct Ref {
      std::uint32_t seq;
      const LitTable* table;  // read only while the entry is in the list
    };
    void file(std::uint32_t seq, const LitTable& t) {
      for (const auto& slot : t.slots())
        if (!slot.second.empty()) keys_[slot.first].push_back(Ref{seq, &t});
    }
    std::unordered_map<HeadKey, std::vector<Ref>, HeadHash, HeadEq> keys_;  // the attempt's own
    const std::vector<Decomposed>* axioms_;  // the axioms' entries, seq = place
    const AxiomKeys* axiom_keys_;            // their keys
    std::uint32_t base_ = 0;                 // the axioms' entries the attempt started from
    std::vector<char> alive_;                // by seq: 1 while the entry is in the list
    std::size_t dead_ = 0;                   // own entries that left the list
  };

  // Key of the split-name map: a lone literal's formula, the list it stands
  // in (1 pos, 2 neg, 3 autres), so that Q(b) and ~Q(b) never share a name,
  // and the previous fragment's name (0 for a first fragment): a middle
  // fragment's split literal stands for it or any fragment before it.
  struct SplitKey {
    formula f;
    int kind;
    int before;
  };
  struct SplitKeyLess {
    const Core* core;
    bool operator()(const SplitKey& a, const SplitKey& b) const {
      int c = core->compare(a.f, b.f);
      if (c != 0) return c < 0;
      if (a.kind != b.kind) return a.kind < b.kind;
      return a.before < b.before;
    }
  };
  using SplitNameMap = std::map<SplitKey, int, SplitKeyLess>;

  // A deferred literal of the lazy regime.
  struct Decomposable {
    ClauseRef<L> rest;
    Lit lit;
    bool sign;  // true = positive
    int num;    // number of the clause it comes from
  };

  explicit Core(L& l) : logic(l) {}
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  // The formula order: 0 when equal_formula holds, else the structural order.
  int compare(const formula& a, const formula& b) const {
    return logic.equal_formula(a, b) ? 0 : logic.compare_structural(a, b);
  }
  int compare_litteral(const Lit& a, const Lit& b) const { return compare(a.formule, b.formule); }

  LitTableCell new_lit_table() const {
    return std::make_shared<LitTable>(HeadHash{&logic}, HeadEq{&logic});
  }

  L& logic;
  Typespoids weights;      // pdsmax_global, pdsmax_vu and the weight formulas
  Splitting splitting_st;  // split-literal names and the split tree

  // Settings
  Settings defaults;
  Settings current;

  // Counters: incremented before use, never reset.
  int clause_counter = 0;
  int literal_counter = 0;
  int next_clause_number() { return ++clause_counter; }
  int next_literal_number() { return ++literal_counter; }

  // Per-attempt state
  int taillecndats = 0;                          // == number of candidates, as the upkeep counts it
  int empty_clause_number = 0;                   // number of the clause that ended the search
  SplitNameMap split_names{SplitKeyLess{this}};  // (formula, list kind, previous name) -> name
  std::vector<ClauseRef<L>>
      cndats;  // candidates, ascending poids; equal weights keep insertion order
  std::vector<Decomposable> decables;  // deferred literals, ascending poids of the rest
  std::vector<Decomposed> djvues;      // already-seen, oldest first: read backwards
  SeenIndex seen_index{&logic, &axiom_djvues, &axiom_keys};  // the tables of djvues by key
  IntMap<std::uint32_t> seen_seq;         // clause number -> seq of its djvues entry
  std::map<int, LitTableCell> lit_index;  // clause number -> its own table
  std::vector<Decomposed> axiom_djvues;   // axioms, oldest first; seq == place
  AxiomKeys axiom_keys{&logic};           // their tables by key
  std::vector<ClauseRef<L>>
      empty_split_clauses;                    // the satisfiable set, oldest first: read backwards
  AxiomTable<L> axiom_table;                  // axiom clauses (and their decompositions) by num
  ClauseTable<L> clause_table{&axiom_table};  // by num, every clause a proof may still show

  // What adding an axiom may change before it is refused (ProverImpl::axiom):
  // a field that the decomposition of a clause writes belongs here, or a
  // refused axiom would leave it changed.
  struct Snapshot {
    int clause_counter, literal_counter, taillecndats, empty_clause_number;
    double pdsmax_vu;
    std::vector<ClauseRef<L>> cndats;
  };
  Snapshot snapshot() const {
    return {clause_counter,      literal_counter,   taillecndats,
            empty_clause_number, weights.pdsmax_vu, cndats};
  }
  // Puts s back, and forgets the clauses numbered since in both tables.
  void restore(Snapshot s) {
    auto& own = clause_table.own();
    own.erase(own.upper_bound(s.clause_counter), own.end());
    axiom_table.erase_above(s.clause_counter);
    clause_counter = s.clause_counter;
    literal_counter = s.literal_counter;
    taillecndats = s.taillecndats;
    empty_clause_number = s.empty_clause_number;
    weights.pdsmax_vu = s.pdsmax_vu;
    cndats = std::move(s.cndats);
  }
};

}  // namespace engine
