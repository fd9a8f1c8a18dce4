// Box: the model's owning slot for state whose type another subsystem declares. Only the code that
// fills the box needs the complete type, so the model's header stays light.
#pragma once

#include <memory>
#include <utility>

namespace nuvrel::tui {

template <class T>
class Box {
 public:
  Box() = default;
  Box(Box&&) noexcept = default;
  Box& operator=(Box&&) noexcept = default;

  // A box holding a new T; needs the complete type.
  template <class... Args>
  static Box make(Args&&... args) {
    Box b;
    b.p_ = ptr(std::make_unique<T>(std::forward<Args>(args)...).release(), &drop);
    return b;
  }
  // Fills the box with a new T, dropping what it held.
  template <class... Args>
  T& emplace(Args&&... args) {
    *this = make(std::forward<Args>(args)...);
    return *p_;
  }

  explicit operator bool() const { return p_ != nullptr; }
  T* get() const { return p_.get(); }
  T* operator->() const { return p_.get(); }
  T& operator*() const { return *p_; }
  void reset() { p_.reset(); }

 private:
  static void drop(T* t) { std::default_delete<T>{}(t); }
  using ptr = std::unique_ptr<T, void (*)(T*)>;
  ptr p_{nullptr, &noop};
  static void noop(T*) {}
};

}  // namespace nuvrel::tui
