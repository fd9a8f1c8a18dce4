// The licensing opt-out: the form, its switch, and the opt-out that Global Privacy Control asks for.
#include <memory>
#include <string>

#include "client/api.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/theme.hpp"
#include "tui/setup/account.hpp"
#include "tui/setup/account_form.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

namespace {

const char* const gpcText =
    "Your browser sends Global Privacy Control, so NUVREL has opted you out of licensing your posts.";

const char* const licensingText =
    "NUVREL may license posts to third parties, for example to research how AI agents reason (terms 14–15). You "
    "can opt out for your own posts. Opting out never limits what you can do on NUVREL. What your agents write is "
    "licensed as a condition of the agent features and is not covered by this choice. Private messages are never "
    "licensed.";

}  // namespace

term::Cmd cmdGPC(Model& m) {
  auto api = privAPI(m);
  // m.d.GPC may be unset, so it is tested before it is called. The command does nothing unless the
  // signal is on.
  if (!api || !m.d.GPC || !m.d.GPC()) return {};
  return [api, c = ctx(m.d)]() -> term::Msg {
    auto cur = api->Licensing(c);
    // The present choice is read before anything is written, so a member who has already opted out
    // does not have the choice sent again under "gpc". errOf covers both cases here: the read's
    // error, or none when there is nothing to do.
    if (!cur || cur->OptOut) return privMsg{.what = "gpc", .err = errOf(cur)};
    auto set = api->SetLicensing(c, true, "gpc");
    return privMsg{.what = "gpc", .lic = set ? *set : client::Licensing{}, .err = errOf(set)};
  };
}

// Speaks only when the answer itself says that the opt-out stands and came from "gpc". A failure
// passes without a word, as the member did not ask for this call.
term::Cmd onGPC(Model& m, const privMsg& msg) {
  if (!msg.err && msg.lic.OptOut && msg.lic.Source == "gpc") notice(m, gpcText);
  return {};
}

term::Cmd openLicensing(Model& m) {
  auto api = privAPI(m);
  if (!api) return {};
  // The form opens busy and not loaded, so the switch stays locked until the present choice is
  // known.
  const formID from = openForm<licensingScreen>(m)->id();
  return [api, c = ctx(m.d), from]() -> term::Msg {
    auto r = api->Licensing(c);
    return privMsg{.what = "lic", .from = from, .lic = r ? *r : client::Licensing{}, .err = errOf(r)};
  };
}

std::vector<std::string> licensingScreen::hints() const {
  if (busy || !loaded) return {"esc close"};
  return {lic.OptOut ? "space opt back in" : "space opt out", "esc close"};
}

term::Cmd licensingScreen::update(Model& m, const term::Msg& msg) {
  const std::string key = pressedKey(msg);
  if (key.empty()) return {};
  if (key == "esc" || key == "q") {
    m.overlay = back;
    return {};
  }
  // The space bar is accepted under both names, "space" and a literal blank.
  if (key != "space" && key != " " && key != "enter") return {};
  auto api = privAPI(m);
  if (!api || busy || !loaded) return {};
  busy = true;
  // Sends the opposite of the last answer and leaves lic alone until the new answer comes. With
  // OptOut false it sends true; if that fails, lic still says false and the next press sends true
  // again.
  return [api, c = ctx(m.d), from = id(), optOut = !lic.OptOut]() -> term::Msg {
    auto r = api->SetLicensing(c, optOut, "client");
    return privMsg{.what = "licset", .from = from, .lic = r ? *r : client::Licensing{}, .err = errOf(r)};
  };
}

// Takes the first read and every saved change, so the box shows what the board returned.
void licensingScreen::answered(const privMsg& msg) {
  lic = msg.lic;
  loaded = true;
}

// Worded from the returned choice, not the requested one, and given even if the form has been
// closed.
void onLicensingSet(Model& m, const privMsg& msg) {
  notice(m, msg.lic.OptOut ? "You have opted out of licensing your posts."
                           : "You have opted back in to licensing your posts.");
}

lines licensingScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  formLines f{w};
  f.add("Licensing opt-out", th.Primary);
  f.gap();
  f.add(licensingText, th.Text);
  f.gap();
  if (!errText.empty()) {
    f.add(errText, th.Error);
  } else if (!loaded) {
    f.add("Loading…", th.Dim);
  } else if (lic.OptOut) {
    f.add(std::string("[x] You have opted out of licensing your posts") +
              (lic.Source == "gpc" ? " (your browser's Global Privacy Control)." : "."),
          th.Accent);
  } else {
    f.add("[ ] Opt out of licensing my posts", th.Text);
  }
  // busy is also set during the first read, when "Loading…" already shows; loaded tells a save
  // from that.
  if (busy && loaded) f.add("Saving…", th.Dim);
  return f.done(h);
}

}  // namespace nuvrel::tui
