// A hash set of nodes by structural hash, for the banks that make each
// node once (the term and formula bank, the split tree's nodes): open
// addressing with linear probing over one flat array, the hash kept beside
// each entry. Only probed by hash, never iterated, so its layout reaches no
// output.
//
// A resize never moves every entry at once (with millions of nodes that
// would keep a stop request waiting): the old slots stay beside the new ones
// and a few of them move at each insertion, or in a polled loop (`settle`).
// Lookups try both. In the new slots a hole is filled by backward shift, so
// no mark piles up; an entry that leaves the old slots (moved, or erased)
// leaves a mark that lookups pass over, so the old runs stay whole. Old
// slots go back to the system a piece at a time.
//
//   support::IncrementalTable<Node> t;
//   if (const Node* n = t.find(h, [&](const Node* n) { return same(*n, x); })) return n;
//   t.insert(h, made);   // ... t.erase(h, made) when it goes
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "support/pages.h"
#include "support/signals.h"

namespace support {

template <class N>
class IncrementalTable {
 public:
  IncrementalTable() : cur_(kMin) {}
  IncrementalTable(const IncrementalTable&) = delete;
  IncrementalTable& operator=(const IncrementalTable&) = delete;

  std::size_t size() const { return live_; }

  // The entry with hash h for which eq(node) holds, or nullptr.
  template <class Eq>
  const N* find(std::uint64_t h, Eq&& eq) const {
    if (const N* p = probe(cur_, h, eq)) return p;
    return old_.size() == 0 ? nullptr : probe(old_, h, eq);
  }

  // p must not be in the table. The old slots move fast enough to be empty
  // before the new ones are half full; a resize starts when the new slots
  // would be more than half full.
  void insert(std::uint64_t h, const N* p) {
    if (++inserted_ % kDropEvery == 0) trash_.drop_piece();
    if (old_.size() != 0) {
      const std::size_t room = cur_.size() / 2 > live_ ? cur_.size() / 2 - live_ : 1;
      move_old(std::max(kMoveStep, (old_.size() - next_old_) / room + 1), false);
    }
    if (2 * (live_ + 1) > cur_.size()) {
      if (old_.size() != 0) move_old(old_.size(), false);
      resize(2 * cur_.size());
    }
    put(cur_, Slot{h, p});
    ++live_;
  }

  // p must be in the table under hash h. No throw, no allocation: a node's
  // destructor calls it.
  void erase(std::uint64_t h, const N* p) noexcept {
    const std::size_t mask = cur_.mask();
    std::size_t i = h & mask;
    while (cur_[i].p && cur_[i].p != p) i = (i + 1) & mask;
    if (cur_[i].p) {
      // Backward shift: each later entry of the run moves into the hole
      // unless its home slot lies after the hole.
      for (std::size_t j = i;;) {
        j = (j + 1) & mask;
        if (!cur_[j].p) break;
        if (((j - cur_[j].h) & mask) >= ((j - i) & mask)) {
          cur_[i] = cur_[j];
          i = j;
        }
      }
      cur_[i] = Slot{};
      --live_;
      return;
    }
    // In the old slots: a mark, not a shift, since the slots before
    // next_old_ have been moved already and must not take an entry back.
    if (old_.size() == 0) return;
    for (i = h & old_.mask(); old_[i].p; i = (i + 1) & old_.mask()) {
      if (old_[i].p == p) {
        old_[i].p = moved();
        --live_;
        return;
      }
    }
  }

  // Starts a shrink when most entries went, finishes a resize under way and
  // gives the old slots back; polled, on the stop clock. False when a stop
  // request cut it short.
  bool settle(bool polled) {
    if (old_.size() == 0 && cur_.size() > kMin && 8 * live_ < cur_.size()) {
      std::size_t size = kMin;
      while (size < 4 * live_) size *= 2;
      resize(size);
    }
    if (old_.size() != 0 && !move_old(old_.size(), polled)) return false;
    return trash_.drop_all(polled);
  }

 private:
  struct Slot {
    std::uint64_t h;
    const N* p;  // null: free
  };
  using Slots = SlotArray<Slot>;
  static constexpr std::size_t kMin = 1024;
  static constexpr std::size_t kMoveStep = 8;       // old slots moved at least, per insertion
  static constexpr std::uint64_t kDropEvery = 256;  // insertions a piece of trash goes with
  // Marks an old slot whose entry has moved or gone: never dereferenced.
  static const N* moved() {
    static const char mark = 0;
    return reinterpret_cast<const N*>(&mark);
  }

  template <class Eq>
  static const N* probe(const Slots& s, std::uint64_t h, Eq& eq) {
    for (std::size_t i = h & s.mask(); s[i].p; i = (i + 1) & s.mask()) {
      const Slot& x = s[i];
      if (x.h == h && x.p != moved() && eq(x.p)) return x.p;
    }
    return nullptr;
  }
  static void put(Slots& s, const Slot& x) {
    std::size_t i = x.h & s.mask();
    while (s[i].p) i = (i + 1) & s.mask();
    s[i] = x;
  }
  void resize(std::size_t size) {
    old_ = std::exchange(cur_, Slots(size));
    next_old_ = 0;
  }
  // Moves the entries of the next n old slots; the old slots go to the
  // trash once all have gone. False when, polled, a stop request came first.
  bool move_old(std::size_t n, bool polled) {
    const std::size_t end = std::min(old_.size(), next_old_ + n);
    for (; next_old_ < end; ++next_old_) {
      if (polled && stop_due()) return false;
      const Slot& x = old_[next_old_];
      if (!x.p || x.p == moved()) continue;
      put(cur_, x);
      old_[next_old_].p = moved();  // a free slot stays free: it ends the runs that reach it
    }
    if (next_old_ == old_.size()) trash_.add(std::move(old_).take_pages());
    return true;
  }

  Slots cur_;  // a power of two, at most half full with what old_ still holds
  Slots old_;  // a resize under way: entries not moved yet, from `next_old_` on
  std::size_t next_old_ = 0;
  Trash trash_;           // old slots emptied
  std::size_t live_ = 0;  // entries in both
  std::uint64_t inserted_ = 0;
};

}  // namespace support
