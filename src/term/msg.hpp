// Msg: one type-erased, immutable value handed to a model's Update. Copies share the value.
#pragma once

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace nuvrel::term {

class Msg {
 public:
  Msg() = default;
  template <class T>
  requires(!std::is_same_v<std::decay_t<T>, Msg>)
      Msg(T&& value)  // NOLINT(google-explicit-constructor): any value is a message
      : type_(&typeid(std::decay_t<T>)), value_(std::make_shared<const std::decay_t<T>>(std::forward<T>(value))) {}

  // False for the "no message" value.
  explicit operator bool() const { return value_ != nullptr; }

  // The value when it is exactly a T, else nullptr.
  template <class T>
  const T* as() const {
    return type_ != nullptr && *type_ == typeid(T) ? static_cast<const T*>(value_.get()) : nullptr;
  }
  template <class T>
  bool is() const {
    return as<T>() != nullptr;
  }
  const std::type_info* type() const { return type_; }

 private:
  const std::type_info* type_ = nullptr;
  std::shared_ptr<const void> value_;
};

}  // namespace nuvrel::term
