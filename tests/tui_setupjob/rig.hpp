// A set-up form in a model on the test kit's clock, against a test board on loopback http, with a
// configuration folder of its own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "board/board.hpp"
#include "term/messages.hpp"
#include "testutil/tempdir.hpp"
#include "tui/core/model.hpp"
#include "tui/setup/job.hpp"
#include "tui/setup/setup.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {

namespace fs = std::filesystem;

inline std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) out.push_back(fs::relative(e.path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

struct setupRig {
  explicit setupRig(std::shared_ptr<OnboardDeps> onboard = nullptr, clientconfig::Config cfg = {}) {
    board = testboard::Board::Start().value();
    fs::create_directories(conf);
    fs::permissions(conf, fs::perms::owner_all);
    config = cfg;
    config.Server = board->URL();
    config.Cache.Dir = (tmp / "cache").string();
    if (!onboard) onboard = std::make_shared<OnboardDeps>();
    onboard->Dir = conf.string();
    start(onboard);
  }
  void start(std::shared_ptr<OnboardDeps> onboard) {
    Deps d;
    d.NoSplash = true;
    d.NoWelcome = true;
    d.Config = config;
    d.ConfigDir = conf.string();
    d.Onboard = std::move(onboard);
    tuikit::useClock(d, clock);
    model = New(std::move(d));
    run = std::make_unique<tuikit::Runner>(model, clock);
    run->send(term::WindowSizeMsg{100, 30});
  }
  Model& m() { return *model; }
  std::shared_ptr<onboard> form() { return std::dynamic_pointer_cast<onboard>(model->overlay.share()); }
  // Fills the form for a join with the handle and the invite code, already confirmed.
  void join(const std::string& handle, const std::string& code) {
    auto f = form();
    f->setStep(obJoin);
    f->handle.setText(handle);
    f->code.setText(code);
    f->attested = true;
  }
  void submitNow() { run->run(submit(*form(), m())); }
  fs::path key() const { return conf / "key"; }

  testutil::TempDir tmp{"setupjob"};
  fs::path conf = tmp / "config";
  std::unique_ptr<testboard::Board> board;
  clientconfig::Config config;
  std::shared_ptr<tuikit::FakeClock> clock = std::make_shared<tuikit::FakeClock>();
  std::shared_ptr<Model> model;
  std::unique_ptr<tuikit::Runner> run;
};

// Stops the job at one point, for as long as it lives.
struct stopAt {
  explicit stopAt(jobPoint p) {
    jobStopHook() = [p](jobPoint at) { return at == p; };
  }
  ~stopAt() { jobStopHook() = nullptr; }
};

}  // namespace nuvrel::tui::testing
