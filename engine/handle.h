// A counted handle to an immutable value: what the engine's lists and tables
// share of a clause, a derivation or a constraint set.
//
//   Shared<Clause<L>> c = share(std::move(clause));   // built first, then frozen
//   Shared<Clause<L>> d = c;                           // one more holder, no copy
//
// The program's counted handles, and why each is what it is. The process
// is single-threaded (support/bigstack.h), so no count needs to be atomic,
// and std::shared_ptr's are not either: libstdc++ tests
// __libc_single_threaded at each copy and release, and takes a locked
// instruction only once a second thread has started, which never happens
// here (the static build included).
//  - engine::Shared (here): one pointer per handle where std::shared_ptr
//    holds two. The lists and tables hold clause handles by the million:
//    that is about a twentieth of a search's peak memory. A copy costs
//    about what a std::shared_ptr copy costs.
//  - fol::Ref (fol/formula.h): intrusive, the count inside the hash-consed
//    node, so that a node found in the bank by its address is a handle
//    again, and its last release takes it out of the bank.
//  - the count of a fol::Name (fol/formula.h): no handle, the number of
//    live nodes that carry the name, so that the bank forgets a name with
//    its last node.
//  - std::shared_ptr everywhere else (proof trees, the assistant's phrases
//    and checks, the maps of fol/fpf.h, the literal tables, the split tree,
//    whose table turns its entries back into handles by shared_from_this):
//    values copied far less often than a clause.
#pragma once

#include <cstddef>
#include <utility>

namespace engine {

template <class T>
class Shared {
 public:
  Shared() = default;
  Shared(std::nullptr_t) {}
  Shared(const Shared& o) noexcept : box_(o.box_) {
    if (box_) ++box_->count;
  }
  Shared(Shared&& o) noexcept : box_(std::exchange(o.box_, nullptr)) {}
  Shared& operator=(Shared o) noexcept {
    std::swap(box_, o.box_);
    return *this;
  }
  ~Shared() { release(); }

  const T& operator*() const { return box_->value; }
  const T* operator->() const { return &box_->value; }
  const T* get() const { return box_ ? &box_->value : nullptr; }
  explicit operator bool() const { return box_ != nullptr; }
  std::size_t use_count() const { return box_ ? box_->count : 0; }
  friend bool operator==(const Shared& a, const Shared& b) { return a.box_ == b.box_; }
  friend bool operator==(const Shared& a, std::nullptr_t) { return a.box_ == nullptr; }

  template <class... A>
  static Shared make(A&&... a) {
    Shared s;
    s.box_ = new Box{T(std::forward<A>(a)...), 1};
    return s;
  }

 private:
  struct Box {
    T value;
    std::size_t count;  // holders of this box; it goes with the last
  };
  void release() noexcept {
    if (box_ && --box_->count == 0) delete box_;
    box_ = nullptr;
  }
  Box* box_ = nullptr;
};

// The value, frozen: from here on it is shared, never changed.
template <class T>
Shared<T> share(T value) {
  return Shared<T>::make(std::move(value));
}

}  // namespace engine
