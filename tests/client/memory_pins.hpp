// A login-method pin record kept in memory, with switches for an unreadable or unwritable file.
#pragma once

#include <mutex>
#include <set>
#include <string>

#include "client/authpin.hpp"

namespace nuvrel::client::testing {

// The two switches work independently: `unreadable` fails only V2Seen, and `unwritable` fails only
// RememberV2, before anything is stored. `mu` covers calls through the two methods; tests touch
// the fields directly without it, so they do that while no sign-in is running.
struct MemoryPins final : AuthPin {
  std::mutex mu;
  std::set<std::pair<std::string, std::string>> seen;
  bool unreadable = false;
  bool unwritable = false;

  std::string Path() const override { return "/cfg/auth-v2-seen.json"; }
  Status RememberV2(std::string_view server, std::string_view handle) override {
    std::lock_guard lock(mu);
    if (unwritable) return errors::Fail("read-only");
    seen.emplace(server, handle);
    return {};
  }
  Result<bool> V2Seen(std::string_view server, std::string_view handle) override {
    std::lock_guard lock(mu);
    if (unreadable) return errors::Fail("invalid JSON");
    return seen.contains({std::string(server), std::string(handle)});
  }
};

}  // namespace nuvrel::client::testing
