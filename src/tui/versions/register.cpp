#include "tui/versions/register.hpp"

#include "tui/core/board_state.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/versions/self_update.hpp"
#include "tui/versions/update.hpp"

namespace nuvrel::tui {

void registerVersions() {
  // Messages.
  registerClaimer(&onUpdateMsg, claimStage::first);
  // The board document.
  registerBoardTaker([](Model& m, const client::BoardInfo& b, bool freshOnline) -> term::Cmd {
    checkClientVersion(m, b, freshOnline);
    return {};
  });
  // Keys.
  registerCommands(paletteSection::update, updateCommands);
  // Frame and status.
  featureParts& f = featureFrame();
  f.overAll = [](const drawCtx& dc, const Theme& th) -> std::optional<lines> {
    const Model& m = dc.m;
    if (!m.upd || !m.upd->tooOld) return std::nullopt;
    return tooOldLines(m.upd->tooOld->current, m.upd->tooOld->needed, m.w, m.h, th);
  };
  // The update banner goes first; a banner registered before this one shows when it does not, and a
  // click acts on the banner it shows.
  f.banner = [below = f.banner](const drawCtx& c) {
    std::string u = updateBannerLine(c.m);
    return !u.empty() || !below ? u : below(c);
  };
  f.bannerClick = [below = f.bannerClick](Model& m) -> term::Cmd {
    if (updateBannerLine(m).empty()) return below ? below(m) : term::Cmd{};
    if (m.upd) m.upd->dismissed = true;
    return {};
  };
  registerFailTaker([](Model& m, const Error& err) { return tooOldFromErr(m, err); });
}

}  // namespace nuvrel::tui
