// The memory under the split tree: the table that makes each node once
// (hash-consing by name and subtrees) and the pages its nodes live in. Its
// long walks run on the stop clock (support::stop_due) and give up, whole,
// on a stop request. Only the split tree's own files include it.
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
//
// The nodes' memory comes from the table too (`take`, `give`): chunks of one
// size from blocks of pages, freed chunks kept on a list. Freeing a tree of
// millions of nodes then calls the allocator not once, and the pages go back
// polled once no node is left.
class SplitNodeTable {
 public:
  SplitNodeTable() = default;
  SplitNodeTable(const SplitNodeTable&) = delete;
  SplitNodeTable& operator=(const SplitNodeTable&) = delete;

  SplitTreePtr make(int name, SplitTreePtr left, SplitTreePtr right);
  void forget(const SplitTree& t) noexcept;
  void orphan() noexcept {
    orphaned_ = true;
    if (taken_ == 0) delete this;
  }
  // Finishes a resize under way, after starting a shrink when most nodes
  // went, and gives the node memory back when no node is left; false when a
  // stop request cut it short (polled: on the stop clock).
  bool settle(bool polled);

  void* take(std::size_t bytes);
  void give(void* p, std::size_t bytes) noexcept;

 private:
  support::IncrementalTable<SplitTree> nodes_;
  std::uint64_t next_id_ = 2;
  bool orphaned_ = false;

  // Node memory
  struct FreeChunk {
    FreeChunk* next;
  };
  static constexpr std::size_t kBlock = support::Pages::kPiece;
  bool drop_blocks(bool polled);
  std::vector<support::Pages> blocks_;
  std::size_t carved_ = 0;  // blocks_[0, carved_) have been cut into chunks
  std::size_t chunk_ = 0;   // the size served, set by the first request
  char* carve_ = nullptr;   // the unused end of the block cut last
  char* carve_end_ = nullptr;
  FreeChunk* free_ = nullptr;
  std::size_t taken_ = 0;  // chunks in use
};

}  // namespace engine
