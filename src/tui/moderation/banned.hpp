// The screen an account the board has banned sees instead of the interface: why, and whether the
// ban has meanwhile been lifted.
#pragma once

#include <memory>
#include <string>

#include "base/context.hpp"
#include "client/banstatus.hpp"
#include "term/program.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::client {
class BanAPI;
}

namespace nuvrel::tui {

struct BannedDeps {
  std::shared_ptr<client::BanAPI> API;
  tui::Theme Theme;  // the configured one
  std::string Handle;
  Context Ctx;  // bounds the ban look-up
};

class BannedModel final : public term::Model {
 public:
  explicit BannedModel(BannedDeps d);
  term::Cmd Init() override;
  term::Cmd Update(const term::Msg& msg) override;
  term::View View() override;
  // The ban was found lifted while the screen ran.
  bool Lifted() const { return lifted_; }

 private:
  BannedDeps d_;
  std::optional<client::BanStatus> status_;
  bool lifted_ = false;
  int w_ = 0, h_ = 0;
};

std::shared_ptr<BannedModel> NewBannedModel(BannedDeps d);

}  // namespace nuvrel::tui
