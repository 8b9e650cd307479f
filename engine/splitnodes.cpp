// The split tree's node table and node memory.
#include "engine/splitnodes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace engine {

namespace {

// The allocator of shared nodes: one chunk of the table's for each node
// with its shared count.
template <class T>
struct NodeAlloc {
  using value_type = T;
  SplitNodeTable* table;
  explicit NodeAlloc(SplitNodeTable* t) : table(t) {}
  template <class U>
  NodeAlloc(const NodeAlloc<U>& o) : table(o.table) {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    return static_cast<T*>(table->take(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { table->give(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const NodeAlloc<U>& o) const {
    return table == o.table;
  }
};

}  // namespace

// The node (name, left, right): the live one when there is one, else a new
// node with the next id.
SplitTreePtr SplitNodeTable::make(int name, SplitTreePtr left, SplitTreePtr right) {
  const std::uint64_t h = node_hash(name, *left, *right);
  if (const SplitTree* n = nodes_.find(h, [&](const SplitTree* x) {
        return x->name == name && same_key(x->left, left) && same_key(x->right, right);
      }))
    return n->shared_from_this();
  auto t =
      std::allocate_shared<const SplitTree>(NodeAlloc<SplitTree>(this), false, false, name,
                                            std::move(left), std::move(right), next_id_++, this);
  nodes_.insert(h, t.get());
  return t;
}

// Called from a node's destructor: no throw and no allocation.
void SplitNodeTable::forget(const SplitTree& t) noexcept {
  nodes_.erase(node_hash(t.name, *t.left, *t.right), &t);
}

bool SplitNodeTable::settle(bool polled) {
  if (!nodes_.settle(polled)) return false;
  return taken_ != 0 || drop_blocks(polled);
}

void* SplitNodeTable::take(std::size_t bytes) {
  if (chunk_ == 0)
    chunk_ = (bytes + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
  if (bytes > chunk_) return ::operator new(bytes);
  ++taken_;
  if (free_) return std::exchange(free_, free_->next);
  if (carve_ == carve_end_) {
    if (carved_ == blocks_.size()) blocks_.emplace_back(kBlock);
    carve_ = static_cast<char*>(blocks_[carved_++].data());
    carve_end_ = carve_ + kBlock / chunk_ * chunk_;
  }
  return std::exchange(carve_, carve_ + chunk_);
}

// Once the Splitting is gone, the last chunk given back deletes the table.
void SplitNodeTable::give(void* p, std::size_t bytes) noexcept {
  if (bytes > chunk_) return ::operator delete(p);
  free_ = ::new (p) FreeChunk{free_};
  if (--taken_ == 0 && orphaned_) delete this;
}

// With no chunk in use, every block is uncut again and they go back, the
// last first: a large tree's memory is not kept after the tree. Freeing
// many blocks takes a while (the pages go back to the system), so it is
// polled; the blocks left are cut again before new ones are asked for.
bool SplitNodeTable::drop_blocks(bool polled) {
  free_ = nullptr;
  carve_ = carve_end_ = nullptr;
  carved_ = 0;
  while (!blocks_.empty()) {
    if (polled && support::stop_due(support::kPieceSteps)) return false;
    blocks_.pop_back();
  }
  return true;
}

SplitTree::~SplitTree() {
  if (table) table->forget(*this);
}

}  // namespace engine
