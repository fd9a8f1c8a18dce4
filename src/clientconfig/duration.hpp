// A span of time kept in config.toml as text: "720h0m0s", "1h30m", "1.5s", "300ms".
#pragma once

#include <chrono>
#include <compare>
#include <string>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::clientconfig {

struct Duration {
  std::chrono::nanoseconds value{};

  // An optional sign and one or more pieces of a decimal number (with an optional fraction) and a
  // unit: ns, us, µs, μs, ms, s, m or h; a lone "0" is zero.
  Status UnmarshalText(std::string_view text);
  // "0s"; below one second in the largest of ns, µs and ms; otherwise hours, minutes and seconds.
  std::string MarshalText() const;

  operator std::chrono::nanoseconds() const { return value; }
  auto operator<=>(const Duration&) const = default;
};

}  // namespace nuvrel::clientconfig
