// Memory straight from the system for large flat arrays (hash tables),
// and given back a piece at a time, between stop questions: freeing memory
// takes time in proportion to it (about 0.15 ms a MiB), so a large array
// freed at once would keep the time limit and the interrupt key waiting.
//
//   support::SlotArray<Slot> a(1 << 20);        // zeroed, costs nothing until touched
//   trash.add(std::move(a).take_pages());       // goes back a piece at a time
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "support/signals.h"

namespace support {

// Zeroed memory in whole pages: a page is cleared when first touched, so a
// large array costs nothing to make; a mapping may be unmapped in parts.
class Pages {
 public:
  static constexpr std::size_t kPiece = std::size_t{1} << 20;  // given back at a time
  Pages() = default;
  explicit Pages(std::size_t bytes) : bytes_(round_up(bytes)) {
    void* p = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    base_ = static_cast<char*>(p);
  }
  Pages(Pages&& o) noexcept
      : base_(std::exchange(o.base_, nullptr)), bytes_(std::exchange(o.bytes_, 0)) {}
  Pages& operator=(Pages&& o) noexcept {
    std::swap(base_, o.base_);
    std::swap(bytes_, o.bytes_);
    return *this;
  }
  ~Pages() {
    if (base_) munmap(base_, bytes_);
  }
  void* data() const { return base_; }
  std::size_t bytes() const { return bytes_; }
  // Unmaps the last piece; true when nothing is left (the memory is then
  // gone: only the object remains, to be dropped).
  bool drop_piece() {
    const std::size_t n = bytes_ > kPiece ? kPiece : bytes_;
    if (n != 0) munmap(base_ + (bytes_ - n), n);
    bytes_ -= n;
    if (bytes_ == 0) base_ = nullptr;
    return bytes_ == 0;
  }

 private:
  static std::size_t round_up(std::size_t bytes) {
    static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
  }
  char* base_ = nullptr;
  std::size_t bytes_ = 0;
};

// A zeroed array of trivially copyable slots, a power of two long.
template <class Slot>
class SlotArray {
 public:
  SlotArray() = default;
  explicit SlotArray(std::size_t size)
      : pages_(size * sizeof(Slot)), slots_(static_cast<Slot*>(pages_.data())), size_(size) {}
  SlotArray(SlotArray&& o) noexcept
      : pages_(std::move(o.pages_)),
        slots_(std::exchange(o.slots_, nullptr)),
        size_(std::exchange(o.size_, 0)) {}
  SlotArray& operator=(SlotArray&& o) noexcept {
    std::swap(pages_, o.pages_);
    std::swap(slots_, o.slots_);
    std::swap(size_, o.size_);
    return *this;
  }
  std::size_t size() const { return size_; }
  std::size_t mask() const { return size_ - 1; }
  Slot& operator[](std::size_t i) { return slots_[i]; }
  const Slot& operator[](std::size_t i) const { return slots_[i]; }
  // Its memory, to be given back by pieces.
  Pages take_pages() && {
    slots_ = nullptr;
    size_ = 0;
    return std::move(pages_);
  }

 private:
  static_assert(std::is_trivially_copyable_v<Slot>);
  Pages pages_;
  Slot* slots_ = nullptr;
  std::size_t size_ = 0;
};

// Unmapping a piece takes about 0.15 ms: 8 of them between two stop questions.
inline constexpr int kPieceSteps = kStopPeriod / 8;

// Memory no longer used, given back a piece at a time.
class Trash {
 public:
  void add(Pages&& p) {
    if (p.bytes() != 0) pages_.push_back(std::move(p));
  }
  void drop_piece() {
    if (!pages_.empty() && pages_.back().drop_piece()) pages_.pop_back();
  }
  // All of it, on the stop clock when polled (a piece counts for many
  // nodes); false when a stop request cut it short.
  bool drop_all(bool polled) {
    while (!pages_.empty()) {
      if (polled && stop_due(kPieceSteps)) return false;
      drop_piece();
    }
    return true;
  }

 private:
  std::vector<Pages> pages_;
};

}  // namespace support
