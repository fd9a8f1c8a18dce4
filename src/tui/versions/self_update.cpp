/*
 * Connects the version rules, which work on a plain updateState, to the interface's model. The
 * state lives in m.upd and is created on the first write, so functions that only read must test
 * for it. A self-update sets running, does its work in a command and comes back as an
 * updateDoneMsg, which onUpdateMsg applies and turns into the status line.
 */
#include "tui/versions/self_update.hpp"

#include "cache/layer.hpp"
#include "client/records_board.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"

namespace nuvrel::tui {

namespace {

updateState& state(Model& m) {
  if (!m.upd) m.upd.emplace();
  return *m.upd;
}

void setStatus(Model& m, statusKind kind, std::string text) { m.status = statusLine{kind, std::move(text)}; }

}  // namespace

void checkClientVersion(Model& m, const client::BoardInfo& b, bool freshOnline) {
  // Without a cache layer the store is null, and the check then runs without remembering which
  // notices were shown.
  cache::Cache* store = m.d.Layer ? m.d.Layer->Cache.get() : nullptr;
  tui::checkClientVersion(state(m), m.d.ClientVersion, freshOnline, b, now(m.d), store);
}

void setTooOld(Model& m, std::string needed) {
  state(m).tooOld = tooOldInfo{m.d.ClientVersion, cleanVersion(needed)};
}

bool tooOldFromErr(Model& m, const Error& err) { return tui::tooOldFromErr(state(m), m.d.ClientVersion, err); }

bool refusedTooOld(const Model& m) { return m.upd && m.upd->tooOld; }

std::string TooOld(const Model& m) { return m.upd ? tooOldText(*m.upd) : std::string(); }

std::string updateBannerLine(const Model& m) {
  if (!m.upd || m.upd->notice.empty() || m.upd->dismissed) return {};
  return updateBannerFor(m.w);
}

term::Cmd tooOldKey(Model& m, const term::Key& k) {
  return isTooOldQuitKey(term::KeyPressMsg{k}) ? quit(m) : nullptr;
}

// The checks come in order: a second start while one is running only gives a notice, and a site
// other than the official one ends in an error before the update function is called.
term::Cmd runSelfUpdate(Model& m) {
  updateState& u = state(m);
  if (u.running) {
    notice(m, "The update is already running.");
    return nullptr;
  }
  if (!isOfficialSite(u.site)) {
    setStatus(m, statusError,
              "This board names its own download site (" + cleanVersion(u.site) +
                  "). Run nuvrel update in a terminal to confirm it.");
    return nullptr;
  }
  if (!m.d.SelfUpdate) return nullptr;
  u.running = true;
  notice(m, "Updating…");
  // The command captures copies and not the model, so a board document that changes the site
  // meanwhile does not affect a running update.
  return [run = m.d.SelfUpdate, c = ctx(m.d), site = u.site]() -> term::Msg {
    auto got = run(c, site);
    return got ? updateDoneMsg{*got, {}} : updateDoneMsg{"", got.error()};
  };
}

std::vector<paletteCmd> updateCommands(Model& m) {
  std::vector<paletteCmd> out;
  if (m.d.SelfUpdate) {
    out.push_back({.name = "update",
                   .note = "Download and install the newest NUVREL (as nuvrel update does), then restart.",
                   .run = runSelfUpdate});
  }
  if (!updateBannerLine(m).empty()) {
    out.push_back({.name = "dismiss update notice",
                   .note = "Hide the “a newer NUVREL is available” line for now.",
                   .run = [](Model& mm) -> term::Cmd {
                     state(mm).dismissed = true;
                     return nullptr;
                   }});
  }
  return out;
}

// The bool says whether the message was claimed; other messages are left to other handlers.
std::pair<term::Cmd, bool> onUpdateMsg(Model& m, const term::Msg& msg) {
  const auto* done = msg.as<updateDoneMsg>();
  if (done == nullptr) return {nullptr, false};
  updateOutcome o = applyUpdateDone(state(m), *done);
  setStatus(m, o.error ? statusError : statusNotice, std::move(o.text));
  return {nullptr, true};
}

}  // namespace nuvrel::tui
