// The RADIO screen: the board's stations, two lines each, played or stopped with enter or a click.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "base/errors.hpp"
#include "tui/core/click_follow.hpp"
#include "tui/core/list_nav.hpp"
#include "tui/core/screen.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/radio/radio.hpp"

namespace nuvrel::tui {

class radioScreen final : public screen, public itemLister, public wheelStepper, public clickFollower {
 public:
  std::string name() const override { return "RADIO"; }
  std::string location(const Model&) const override { return "Radio"; }
  term::Cmd init(Model& m) override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;
  int wheelStep(Model&) override { return 1; }
  term::Cmd afterClick(Model& m) override;

  // The station at the cursor; nullptr when the cursor lies outside the list.
  const radioRow* selected(const Model& m) const;
  // The head over the list while no player can be used; empty otherwise.
  lines head(const Model& m, int width) const;
  // What replaces head and list before a list comes or when it is empty; empty otherwise.
  lines emptyLines(const Model& m, int width) const;
  // The controller's player as init or sync last asked it; none before the first ask.
  const std::optional<Result<std::string>>& player() const { return player_; }

  listNav nav{};
  int headH = 0;

 private:
  // Asks the controller again only every few seconds: it searches the program path.
  void askPlayer(const Model& m);

  // The player as last asked, and when.
  std::optional<Result<std::string>> player_;
  std::chrono::steady_clock::time_point asked_{};
};

}  // namespace nuvrel::tui
