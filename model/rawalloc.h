#pragma once
// An allocator whose resize leaves new elements of a trivial record type
// uninitialised, for the arrays that a read fills at once (records of a
// file): the bytes are written once, by the read, instead of zeroed first.
// Values given explicitly (resize(n, value), insert, push_back) are copied
// as usual.
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace wir {

template <typename T>
class RawAllocator : public std::allocator<T> {
 public:
  using value_type = T;
  template <typename U>
  struct rebind {
    using other = RawAllocator<U>;
  };

  RawAllocator() noexcept = default;
  template <typename U>
  RawAllocator(const RawAllocator<U>&) noexcept {}

  // Default-initialisation: nothing for a trivial type.
  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible<U>::value) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

template <typename T, typename U>
bool operator==(const RawAllocator<T>&, const RawAllocator<U>&) noexcept {
  return true;
}
template <typename T, typename U>
bool operator!=(const RawAllocator<T>&, const RawAllocator<U>&) noexcept {
  return false;
}

}  // namespace wir
