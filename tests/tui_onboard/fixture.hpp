// A model in set-up mode on the test kit's clock, and the form it put in the overlay slot.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "netdial/transport.hpp"
#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/line.hpp"
#include "tui/setup/onboard.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {

inline constexpr std::string_view defaultServer = "https://board.nuvrel.example";
inline constexpr std::string_view code = "ABCD-EFGH-JKMN-PQ23";

inline std::string linkFor(std::string_view server, std::string_view handle = "ann") {
  return "nuvrel-link:" + std::string(handle) + "@" + std::string(server) + "/" + std::string(code);
}

// No network in these tests: every exchange of the set-up job fails at once.
struct noNetwork final : netdial::Transport {
  Result<netdial::HTTPResponse> Do(const Context&, const netdial::HTTPRequest&) override {
    return std::unexpected(errors::New("no network in this test"));
  }
};

struct onboardRig {
  // `server` is the running configuration's server (the -server flag or config.toml).
  explicit onboardRig(OnboardDeps o = {}, std::string server = "http://127.0.0.1:8080", int w = 100, int h = 30) {
    if (o.DefaultServer.empty()) o.DefaultServer = defaultServer;
    if (!o.HTTPClient) o.HTTPClient = std::make_shared<noNetwork>();
    shared = std::make_shared<OnboardDeps>(std::move(o));
    Deps d;
    d.NoSplash = true;
    d.Config.Server = std::move(server);
    d.Onboard = shared;
    tuikit::useClock(d, clock);
    model = New(std::move(d));
    run = std::make_unique<tuikit::Runner>(model, clock);
    // Init's own submit of a resumed set-up is left unrun: these tests are about the form, and the
    // job (with its probe over the network) has tests of its own.
    (void)model->Init();
    run->send(term::WindowSizeMsg{w, h});
  }
  Model& m() { return *model; }
  onboard& f() { return *std::dynamic_pointer_cast<onboard>(model->overlay.share()); }
  void keys(std::initializer_list<std::string_view> names) {
    for (auto n : names) run->send(press(n));
  }
  void type(std::string_view text) {
    for (char c : text) run->send(press(std::string(1, c)));
  }
  void paste(std::string text) { run->send(term::PasteMsg{std::move(text)}); }
  // The form's own lines as plain text.
  std::vector<std::string> plainView(int w, int h) {
    std::vector<std::string> out;
    for (const auto& l : f().view(drawCtx(m()), w, h)) out.push_back(stripEscapes(l));
    return out;
  }
  std::string text(int w = 100, int h = 30) {
    std::string all;
    for (const auto& l : plainView(w, h)) all += l + "\n";
    return all;
  }
  // The first line of the form that holds the text, or -1.
  int lineOf(std::string_view needle, int w = 100, int h = 30) {
    auto ls = plainView(w, h);
    for (size_t i = 0; i < ls.size(); ++i) {
      if (ls[i].find(needle) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }

  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<OnboardDeps> shared;
  std::shared_ptr<Model> model;
  std::unique_ptr<tuikit::Runner> run;
};

}  // namespace nuvrel::tui::testing
