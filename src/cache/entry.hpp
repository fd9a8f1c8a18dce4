// What every read of the store and every call of the layer returns: a value with the time it was
// saved and where it came from.
#pragma once

#include <chrono>

namespace nuvrel::cache {

using SavedTime = std::chrono::sys_time<std::chrono::milliseconds>;

template <class T>
struct Entry {
  T Value{};
  SavedTime SavedAt{};     // the item's "saved_at"; for a fresh answer, when it was stored
  bool FromCache = false;  // the value was read from the store
  bool Offline = false;    // the board was out of reach, so the value is the kept one
};

}  // namespace nuvrel::cache
