#pragma once
// An allocator whose containers leave new elements as the heap gives them, for
// buffers that are always written before they are read: zeroing them would touch
// (and fault in) every page at once, where only the pages used need be.
#include <memory>
#include <utility>

namespace veldan {

template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    std::allocator_traits<std::allocator<T>>::construct(*this, at, std::forward<Args>(args)...);
  }
};

}  // namespace veldan
