// An optional value held on the heap: a record that is rarely set costs its owner one pointer
// instead of its whole size, so that large lists of owners stay small. It reads like std::optional,
// and a copy copies the value.
#pragma once

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace nuvrel {

template <class T>
class boxed;

// What a boxed<T> takes as its value, as std::optional<T> would.
template <class U, class T>
concept boxedValue = std::is_convertible_v<U, T> && !std::is_same_v<std::remove_cvref_t<U>, boxed<T>> &&
                     !std::is_same_v<std::remove_cvref_t<U>, std::optional<T>> &&
                     !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t>;

template <class T>
class boxed {
 public:
  using value_type = T;

  boxed() = default;
  boxed(std::nullopt_t) {}
  template <boxedValue<T> U = T>
  boxed(U&& v) : p_(std::make_unique<T>(std::forward<U>(v))) {}
  boxed(std::optional<T> v) : p_(v ? std::make_unique<T>(std::move(*v)) : nullptr) {}
  boxed(const boxed& o) : p_(o.p_ ? std::make_unique<T>(*o.p_) : nullptr) {}
  boxed(boxed&&) noexcept = default;
  boxed& operator=(const boxed& o) {
    if (this != &o) p_ = o.p_ ? std::make_unique<T>(*o.p_) : nullptr;
    return *this;
  }
  boxed& operator=(boxed&&) noexcept = default;
  boxed& operator=(std::nullopt_t) {
    p_.reset();
    return *this;
  }
  boxed& operator=(std::optional<T> v) {
    if (!v) return *this = std::nullopt;
    return *this = std::move(*v);
  }
  template <boxedValue<T> U = T>
  boxed& operator=(U&& v) {
    if (p_) {
      *p_ = std::forward<U>(v);
    } else {
      p_ = std::make_unique<T>(std::forward<U>(v));
    }
    return *this;
  }
  ~boxed() = default;

  bool has_value() const { return p_ != nullptr; }
  explicit operator bool() const { return p_ != nullptr; }
  T& operator*() { return *p_; }
  const T& operator*() const { return *p_; }
  T* operator->() { return p_.get(); }
  const T* operator->() const { return p_.get(); }
  T& value() {
    if (!p_) throw std::bad_optional_access();
    return *p_;
  }
  const T& value() const {
    if (!p_) throw std::bad_optional_access();
    return *p_;
  }
  template <class U>
  T value_or(U&& other) const {
    return p_ ? *p_ : static_cast<T>(std::forward<U>(other));
  }
  // The value, or nothing.
  const T* get() const { return p_.get(); }
  // The value, or a shared empty one.
  const T& orEmpty() const {
    static const T none{};
    return p_ ? *p_ : none;
  }
  // The value, made empty first when there is none.
  T& ensure() {
    if (!p_) p_ = std::make_unique<T>();
    return *p_;
  }
  template <class... A>
  T& emplace(A&&... args) {
    p_ = std::make_unique<T>(std::forward<A>(args)...);
    return *p_;
  }
  void reset() { p_.reset(); }

  friend bool operator==(const boxed& a, const boxed& b) {
    return a.has_value() == b.has_value() && (!a.p_ || *a.p_ == *b.p_);
  }
  friend bool operator==(const boxed& a, std::nullopt_t) { return !a.p_; }

 private:
  std::unique_ptr<T> p_;
};

// The value of an optional, or nothing: lets one helper take a boxed and a std::optional alike.
template <class T>
const T* valueOf(const std::optional<T>& o) {
  return o ? &*o : nullptr;
}
template <class T>
const T* valueOf(const boxed<T>& b) {
  return b.get();
}

}  // namespace nuvrel
