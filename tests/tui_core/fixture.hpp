// Fake screens and forms, and a model wired to the test kit's clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cache/layer.hpp"
#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/core/screen.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {

struct pingMsg {
  int n = 0;
};
struct initMsg {
  std::string screen{};
};

// A screen that notes every message it is offered and answers init with an initMsg.
class fakeScreen : public screen {
 public:
  explicit fakeScreen(std::string name, bool capture = false) : name_(std::move(name)), capture_(capture) {}
  std::string name() const override { return name_; }
  lines view(const drawCtx&, int, int) const override { return {tuikit::Line(name_)}; }
  bool capturing() const override { return capture_; }
  term::Cmd init(Model&) override {
    return [n = name_]() -> term::Msg { return initMsg{n}; };
  }
  term::Cmd update(Model&, const term::Msg& msg) override {
    seen.push_back(msg);
    return {};
  }
  term::Cmd typed(Model&, const term::Msg& msg) override {
    if (const auto* p = msg.as<term::PasteMsg>()) typedText += p->text;
    return {};
  }
  std::vector<term::Msg> seen{};
  std::string typedText{};

 private:
  std::string name_{};
  bool capture_{};
};

// A form that can wait for the service; notes what it is offered.
class fakeForm : public overlay, public busyForm {
 public:
  explicit fakeForm(std::string title = "Fake form") : title_(std::move(title)) {}
  std::string title() const override { return title_; }
  lines view(const drawCtx&, int, int) const override { return {tuikit::Line(title_)}; }
  term::Cmd update(Model&, const term::Msg& msg) override {
    seen.push_back(msg);
    return {};
  }
  bool& busyPtr() override { return busy; }
  bool busy = false;
  std::vector<term::Msg> seen{};

 private:
  std::string title_{};
};

template <class T>
int countOf(const std::vector<term::Msg>& msgs) {
  int n = 0;
  for (const auto& m : msgs) n += m.is<T>() ? 1 : 0;
  return n;
}

// The cache layer's view of a fake service: its six reads go to the fake (and are noted there).
struct layerOver : cache::API {
  explicit layerOver(std::shared_ptr<client::API> a) : api(std::move(a)) {}
  Result<client::BoardInfo> Board(const Context& c) override { return api->Board(c); }
  Result<client::ThreadPage> DistrictThreads(const Context& c, std::string_view d, const client::ListOpts& o) override {
    return api->DistrictThreads(c, d, o);
  }
  Result<std::vector<client::District>> Districts(const Context& c, std::string_view z) override { return api->Districts(c, z); }
  Result<client::ThreadPage> Feed(const Context& c, const client::ListOpts& o) override { return api->Feed(c, o); }
  Result<client::Thread> Thread(const Context& c, int64_t id) override { return api->Thread(c, id); }
  Result<std::vector<client::Zone>> Zones(const Context& c) override { return api->Zones(c); }
  std::shared_ptr<client::API> api;
};

// A model on the runner's clock, without splash.
struct rig {
  explicit rig(Deps d = {}, std::shared_ptr<client::API> api = nullptr) {
    d.NoSplash = true;
    // No header band: the rows stay where the tests count them, and no animation timer runs.
    d.Config.UI.Band = "off";
    if (api) d.API = std::move(api);
    tuikit::useClock(d, clock);
    model = New(std::move(d));
    run = std::make_unique<tuikit::Runner>(model, clock);
    run->send(term::WindowSizeMsg{100, 30});
  }
  Model& m() { return *model; }
  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<Model> model{};
  std::unique_ptr<tuikit::Runner> run{};
};

}  // namespace nuvrel::tui::testing
