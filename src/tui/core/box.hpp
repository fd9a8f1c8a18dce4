// Box: the model's owning slot for state whose type another subsystem declares. Only the code that
// fills the box needs the complete type, so the model's header stays light. A box may also name an
// ability of the base that T implements: the base then reaches the state through ability() alone,
// and makes a call that may replace the state (a reader key that opens another thread) through
// hold(), as it calls the overlay and the top screen through copies of their owners.
#pragma once

#include <concepts>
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

  // A box holding a new T, or a new U made as a T; needs the complete type.
  template <class U = T, class... Args>
    requires std::derived_from<U, T>
  static Box make(Args&&... args) {
    Box b;
    auto u = std::make_shared<U>(std::forward<Args>(args)...);
    if constexpr (!std::is_void_v<Ability>) b.a_ = u.get();
    b.p_ = std::move(u);
    return b;
  }
  // Fills the box with a new T (or U), dropping what it held unless a call holds it.
  template <class U = T, class... Args>
    requires std::derived_from<U, T>
  T& emplace(Args&&... args) {
    *this = make<U>(std::forward<Args>(args)...);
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
  // The same, alive until the caller lets it go even when the box is emptied or filled anew meanwhile.
  template <class A = Ability>
    requires(!std::is_void_v<A>)
  std::shared_ptr<A> hold() const {
    return std::shared_ptr<A>(p_, a_);
  }

 private:
  using abilityPtr = std::conditional_t<std::is_void_v<Ability>, void*, Ability*>;
  std::shared_ptr<T> p_{};
  abilityPtr a_ = nullptr;
};

}  // namespace nuvrel::tui
