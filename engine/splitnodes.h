// The table under the split tree that makes each node once (hash-consing
// by name and subtrees), and the memo's arrays (support/pages.h). Long walks
// run on the stop clock (support::stop_due) and give up, whole, on a stop
// request. Only the split tree's own files include it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/splitting.h"
#include "support/inctable.h"
#include "support/pages.h"
#include "support/signals.h"

namespace engine {

// The splitmix64 finaliser: every input bit reaches every output bit.
inline std::uint64_t mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ULL;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}
// The two leaves are told apart by their flag; nodes by their id.
inline std::uint64_t key_id(const SplitTree& t) { return t.is_leaf ? (t.open ? 1 : 0) : t.id; }
inline bool same_key(const SplitTreePtr& a, const SplitTreePtr& b) {
  return a == b || (a->is_leaf && b->is_leaf && a->open == b->open);
}
// From ids and names only, never addresses.
inline std::uint64_t node_hash(int name, const SplitTree& left, const SplitTree& right) {
  return mix(mix(static_cast<std::uint32_t>(name) + key_id(left) * 0x9E3779B97F4A7C15ULL) ^
             key_id(right));
}

// The live nodes of one Splitting by (name, left, right), in an incremental
// table (support/inctable.h). A node takes its entry out when it goes; once
// its Splitting is gone, the table deletes itself with its last node.
class SplitNodeTable {
 public:
  SplitNodeTable() = default;
  SplitNodeTable(const SplitNodeTable&) = delete;
  SplitNodeTable& operator=(const SplitNodeTable&) = delete;

  SplitTreePtr make(int name, SplitTreePtr left, SplitTreePtr right);
  void forget(const SplitTree& t) noexcept;
  void orphan() noexcept {
    orphaned_ = true;
    if (nodes_.size() == 0) delete this;
  }
  // Finishes a resize under way, after starting a shrink when most nodes
  // went; false when a stop request cut it short (polled: on the stop clock).
  bool settle(bool polled) { return nodes_.settle(polled); }

 private:
  support::IncrementalTable<SplitTree> nodes_;
  std::uint64_t next_id_ = 2;
  bool orphaned_ = false;
};

}  // namespace engine
