// A signed-in model on the test kit's clock over a fake service that keeps device keys and issues
// link codes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/theme.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {

// Calls are noted before down is looked at, so a call that fails as unreachable is still in the
// log that devicesRig::calls reads. The state is plain public data: a test changes keys, down,
// code or expires through the rig's api and the next call answers from it.
struct keysAPI : tuikit::FakeAPI {
  std::vector<client::KeyInfo> keys;
  bool down = false;  // every call fails as unreachable
  std::string code = "ABCD-EFGH-JKMN-PQRS";
  client::Time expires{std::chrono::milliseconds(1'700'000'600'000)};

  Result<std::vector<client::KeyInfo>> ListKeys(const Context&) override {
    note("ListKeys");
    if (down) return std::unexpected(tuikit::Unreachable("GET /v1/me/keys"));
    return keys;
  }
  Status RemoveKey(const Context&, int64_t id) override {
    note("RemoveKey " + std::to_string(id));
    if (down) return std::unexpected(tuikit::Unreachable("DELETE /v1/me/keys"));
    // An id that no key has erases nothing and still succeeds, so success alone does not show that
    // a key went away; compare keys as well.
    std::erase_if(keys, [&](const client::KeyInfo& k) { return k.ID == id; });
    return {};
  }
  Result<client::LinkCode> IssueLinkCode(const Context&) override {
    note("IssueLinkCode");
    if (down) return std::unexpected(tuikit::Unreachable("POST /v1/auth/link-codes"));
    return client::LinkCode{code, expires};
  }
  Result<client::BoardInfo> Board(const Context&) override {
    note("Board");
    if (down) return std::unexpected(tuikit::Unreachable("GET /v1/board"));
    return client::BoardInfo{};
  }
};

// An expiresMs of 0 stands for a key without an expiry: Temporary is then false, though ExpiresAt
// still holds time 0. With 5000, Temporary is true and ExpiresAt is 5000 ms.
inline client::KeyInfo keyOf(int64_t id, std::string label, int64_t addedMs, bool current = false,
                             int64_t expiresMs = 0) {
  client::KeyInfo k;
  k.ID = id;
  k.Label = std::move(label);
  k.CreatedAt = client::Time(std::chrono::milliseconds(addedMs));
  k.Current = current;
  k.ExpiresAt = client::Time(std::chrono::milliseconds(expiresMs));
  k.Temporary = expiresMs != 0;
  return k;
}

// The constructor body can already use api and clock, because their member initialisers run before
// it. The model and the runner are given the same clock.
struct devicesRig {
  explicit devicesRig(bool colours = true) {
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.Config.UI.Band = "off";
    d.Config.Server = "http://127.0.0.1:8080";
    d.Handle = "mira";
    d.Theme = std::make_shared<Theme>(colours ? houseTheme() : monoTheme());
    d.API = api;
    tuikit::useClock(d, clock);
    // The deps are moved away here, so the API, the theme and the clock have to be set in d before
    // this line.
    model = New(std::move(d));
    run = std::make_unique<tuikit::Runner>(model, clock);
    run->send(term::WindowSizeMsg{100, 30});
    // Cleared after the size message, so that a test starts without an overlay whatever the
    // start-up steps opened.
    model->overlay.reset();
  }
  Model& m() { return *model; }
  // Matches by prefix and keeps call order: "RemoveKey" finds "RemoveKey 7" for any id, while
  // "RemoveKey 7" would also find "RemoveKey 70".
  std::vector<std::string> calls(std::string_view prefix) const {
    std::vector<std::string> out;
    for (const auto& c : api->calls()) {
      if (c.starts_with(prefix)) out.push_back(c);
    }
    return out;
  }
  std::shared_ptr<keysAPI> api = std::make_shared<keysAPI>();
  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<Model> model;
  std::unique_ptr<tuikit::Runner> run;
};

}  // namespace nuvrel::tui::testing
