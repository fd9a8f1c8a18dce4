// Box: the model's owning slot for state whose type another subsystem declares. Only the code that
// fills the box needs the complete type, so the model's header stays light. A box may also name an
// ability of the base that T implements: the base then reaches the state through ability() alone.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace nuvrel::tui {

template <class T, class Ability = void>
class Box {
 public:
  Box() = default;
  Box(Box&& o) noexcept : p_(std::move(o.p_)), a_(std::exchange(o.a_, nullptr)) {}
  Box& operator=(Box&& o) noexcept {
    p_ = std::move(o.p_);
    a_ = std::exchange(o.a_, nullptr);
    return *this;
  }

  // A box holding a new T; needs the complete type.
  template <class... Args>
  static Box make(Args&&... args) {
    Box b;
    T* raw = std::make_unique<T>(std::forward<Args>(args)...).release();
    b.p_ = ptr(raw, &drop);
    if constexpr (!std::is_void_v<Ability>) b.a_ = raw;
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
  void reset() {
    p_.reset();
    a_ = nullptr;
  }

  // The held state as the base sees it; nullptr when empty.
  template <class A = Ability>
    requires(!std::is_void_v<A>)
  A* ability() const {
    return a_;
  }

 private:
  static void drop(T* t) { std::default_delete<T>{}(t); }
  using ptr = std::unique_ptr<T, void (*)(T*)>;
  using abilityPtr = std::conditional_t<std::is_void_v<Ability>, void*, Ability*>;
  ptr p_{nullptr, &noop};
  abilityPtr a_ = nullptr;
  static void noop(T*) {}
};

}  // namespace nuvrel::tui
