// The split tree's node table.
#include "engine/splitnodes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace engine {

// The node (name, left, right): the live one when there is one, else a new
// node with the next id.
SplitTreePtr SplitNodeTable::make(int name, SplitTreePtr left, SplitTreePtr right) {
  const std::uint64_t h = node_hash(name, *left, *right);
  if (const SplitTree* n = nodes_.find(h, [&](const SplitTree* x) {
        return x->name == name && same_key(x->left, left) && same_key(x->right, right);
      }))
    return n->shared_from_this();
  auto t = std::make_shared<const SplitTree>(false, false, name, std::move(left), std::move(right),
                                             next_id_++, this);
  nodes_.insert(h, t.get());
  return t;
}

// Called from a node's destructor: no throw and no allocation. Once the
// Splitting is gone, the last node deletes the table.
void SplitNodeTable::forget(const SplitTree& t) noexcept {
  nodes_.erase(node_hash(t.name, *t.left, *t.right), &t);
  if (orphaned_ && nodes_.size() == 0) delete this;
}

SplitTree::~SplitTree() {
  if (table) table->forget(*this);
}

}  // namespace engine
