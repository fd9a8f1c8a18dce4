// Box: the model's owning slot for state whose type another subsystem declares. Only the code that
// fills the box needs the complete type, so the model's header stays light. A box may also name an
// ability of the base that T implements: the base then reaches the state through ability() alone,
// and makes a call that may replace the state (a reader key that opens another thread) through
// hold(), as it calls the overlay and the top screen through copies of their owners.
//
// A box passes its constness on: reached through a read-only model (a drawing), its state is
// read-only too. The screens of the stack and the overlay are boxes filled with what their makers
// share (a shared pointer); a call that may close them keeps them through share().
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace nuvrel::tui {

template <class T, class Ability = void>
class Box {
 public:
  Box() = default;
  Box(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  // A box holding what p points at, shared with p's other owners.
  template <class U>
    requires std::derived_from<U, T>
  Box(std::shared_ptr<U> p) {  // NOLINT(google-explicit-constructor)
    if constexpr (!std::is_void_v<Ability>) a_ = p.get();
    p_ = std::move(p);
  }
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
  T* get() { return p_.get(); }
  const T* get() const { return p_.get(); }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  void reset() {
    p_.reset();
    a_ = nullptr;
  }
  // The held state, alive until the caller lets it go.
  std::shared_ptr<T> share() { return p_; }
  std::shared_ptr<const T> share() const { return p_; }
  // Whether both hold the same state.
  friend bool operator==(const Box& a, const Box& b) { return a.p_ == b.p_; }

  // The held state as the base sees it; nullptr when empty.
  template <class A = Ability>
    requires(!std::is_void_v<A>)
  A* ability() {
    return a_;
  }
  template <class A = Ability>
    requires(!std::is_void_v<A>)
  const A* ability() const {
    return a_;
  }
  // The same, alive until the caller lets it go even when the box is emptied or filled anew meanwhile.
  template <class A = Ability>
    requires(!std::is_void_v<A>)
  std::shared_ptr<A> hold() {
    return std::shared_ptr<A>(p_, a_);
  }

 private:
  using abilityPtr = std::conditional_t<std::is_void_v<Ability>, void*, Ability*>;
  std::shared_ptr<T> p_{};
  abilityPtr a_ = nullptr;
};

}  // namespace nuvrel::tui
