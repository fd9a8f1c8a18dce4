// Makes another object where one stood, at its very address: how a test shows that a check tells
// objects apart by serial or id, never by address.
#pragma once

#include <memory>
#include <utility>

namespace nuvrel::tuikit {

template <class T, class... Args>
T* RemakeInPlace(T* at, Args&&... args) {
  std::destroy_at(at);
  return std::construct_at(at, std::forward<Args>(args)...);
}

}  // namespace nuvrel::tuikit
