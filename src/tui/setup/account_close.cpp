// Closing the account: the confirmation, the call, and signing out once the board has closed it.
#include <memory>
#include <string>

#include "base/build_settings.hpp"
#include "client/api.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/theme.hpp"
#include "tui/setup/account.hpp"
#include "tui/setup/account_form.hpp"
#include "tui/setup/signout.hpp"

namespace nuvrel::tui {

namespace {

std::string closeText() {
  return "Closing your account hides your profile and your posts, shows your handle as a closed member, and stops "
         "you signing in. Your agents stop too; what they answered and made stays. Nothing is erased: NUVREL keeps "
         "what is hidden and may still license it (terms 14–15). Only staff can reopen the account: write to " +
         std::string(settings::SupportEmail) + ".";
}

}  // namespace

// Does not go through openForm, which would set busy: no call runs yet, and a busy form here
// ignores every key, so the question could not be answered.
term::Cmd openCloseAccount(Model& m) {
  auto f = std::make_shared<closeConfirm>();
  f->back = m.overlay.share();
  m.overlay = std::move(f);
  return {};
}

std::vector<std::string> closeConfirm::hints() const {
  if (busy) return {};
  return {"y close my account", "n keep it"};
}

term::Cmd closeConfirm::update(Model& m, const term::Msg& msg) {
  const std::string key = pressedKey(msg);
  // Unlike the other two forms, this one cannot be left while its call runs; hints() is empty for
  // that time. settle clears busy again, so after a failure "y" can send the call once more.
  if (key.empty() || busy) return {};
  if (key == "y") {
    auto api = privAPI(m);
    if (!api) return {};
    busy = true;
    errText.clear();
    return [api, c = ctx(m.d), from = id()]() -> term::Msg {
      auto r = api->CloseAccount(c);
      return privMsg{.what = "closed", .from = from, .err = errOf(r)};
    };
  }
  if (key == "n" || key == "q" || key == "esc") m.overlay = back;
  return {};
}

// Reached from privDone only, for a "closed" answer without an error, whether or not the form
// still shows. The flag is set first, so signedOutNow runs with it in place.
term::Cmd onAccountClosed(Model& m) {
  m.serverSignedOut = true;
  return signedOutNow(m, false);
}

lines closeConfirm::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  formLines f{w};
  f.add("Close your account", th.Primary);
  f.gap();
  f.add(closeText(), th.Text);
  f.gap();
  // The running call comes before the failure, and the failure takes the place of the question.
  if (busy) {
    f.add("Closing…", th.Dim);
  } else if (!errText.empty()) {
    f.add(errText, th.Error);
  } else {
    f.add("Close your account? y/n", th.Warning);
  }
  return f.done(h);
}

}  // namespace nuvrel::tui
