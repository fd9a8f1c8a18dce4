// A signed-in member ("mira") against a fake service that serves profiles, the follow list, follow
// writes and invites as a test scripts them.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/records.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/core/status.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/fake_api.hpp"

namespace nuvrel::tui::testing {

inline client::Followed followedOne(std::string_view handle) {
  client::Followed f;
  f.Handle = std::string(handle);
  return f;
}

// The overrides log their call before they look at the failure switches, so refused and
// unreachable calls are counted too.
struct peopleAPI : client::testkit::FakeAPI {
  std::map<std::string, client::Profile> profiles;  // by handle as asked
  std::vector<client::Followed> following;
  client::InviteList list;
  // While set, CreateInvite answers with this error; it stays in force until the test resets it.
  std::optional<Error> makeErr;
  client::NewInvite made;
  bool down = false;

  Result<client::BoardInfo> Board(const Context&) override {
    note("Board");
    if (down) return std::unexpected(client::testkit::Unreachable("Board"));
    return client::BoardInfo{};
  }
  Result<client::Profile> Profile(const Context&, std::string_view h) override {
    note("Profile " + std::string(h));
    if (down) return std::unexpected(client::testkit::Unreachable("Profile"));
    auto it = profiles.find(std::string(h));
    // A handle without a scripted profile is answered as not served, which differs from the
    // unreachable error that down gives.
    if (it == profiles.end()) return std::unexpected(client::testkit::NotServed("Profile"));
    return it->second;
  }
  Result<std::vector<client::Followed>> Following(const Context&) override {
    note("Following");
    return following;
  }
  Status Follow(const Context&, std::string_view h) override {
    following.push_back(followedOne(h));
    return write("Follow " + std::string(h));
  }
  Status Unfollow(const Context&, std::string_view h) override {
    std::erase_if(following, [&](const client::Followed& f) { return f.Handle == h; });
    return write("Unfollow " + std::string(h));
  }
  Result<client::InviteList> Invites(const Context&) override {
    note("Invites");
    if (down) return std::unexpected(client::testkit::Unreachable("Invites"));
    return list;
  }
  // Does not look at down, so a test can have the invite made or refused while the reload that
  // follows fails.
  Result<client::NewInvite> CreateInvite(const Context&) override {
    note("CreateInvite");
    if (makeErr) return std::unexpected(*makeErr);
    return made;
  }
  Status write(const std::string& op) {
    note(op);
    if (down) return std::unexpected(client::testkit::Unreachable(op));
    return {};
  }
  // Compares the whole logged text: a follow is counted with "Follow teo", while "Follow" alone
  // finds nothing.
  int count(std::string_view op) const {
    int n = 0;
    for (const auto& c : calls()) n += c == op ? 1 : 0;
    return n;
  }
};

struct apiBox {
  std::shared_ptr<peopleAPI> api = std::make_shared<peopleAPI>();
};

// apiBox has to stay the first base. Bases are built in the order they are declared, and rig's
// constructor is already handed the api that apiBox creates.
struct peopleRig : apiBox, rig {
  explicit peopleRig(Deps d = {}) : rig(named(std::move(d)), apiBox::api) {}
  // Static because it runs while the bases are still being built. A handle set by the test is
  // kept.
  static Deps named(Deps d) {
    if (d.Handle.empty()) d.Handle = "mira";
    return d;
  }
  void key(std::string_view name) { run->send(term::KeyPressMsg{keyFor(name)}); }
  std::string status() { return m().status.text; }
};

}  // namespace nuvrel::tui::testing
