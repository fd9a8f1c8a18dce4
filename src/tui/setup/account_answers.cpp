// The answers licence: read once, confirmed once, before any of the member's agents answers questions.
#include <memory>
#include <string>

#include "client/api.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/theme.hpp"
#include "tui/setup/account.hpp"
#include "tui/setup/account_form.hpp"

namespace nuvrel::tui {

term::Cmd openAnswersLicence(Model& m) {
  auto api = privAPI(m);
  if (!api) return {};
  // openForm sets busy, so "y" is refused until the first answer settles the form. The call holds
  // the form's id and not the form, which may be closed while the call runs.
  const formID from = openForm<answersLicenceScreen>(m)->id();
  return [api, c = ctx(m.d), from]() -> term::Msg {
    auto r = api->AnswersLicence(c);
    return privMsg{.what = "al", .from = from, .al = r ? *r : client::AnswersLicence{}, .err = errOf(r)};
  };
}

std::vector<std::string> answersLicenceScreen::hints() const {
  if (!loaded || al.Confirmed || busy) return {"esc close"};
  return {"y confirm", "esc close"};
}

term::Cmd answersLicenceScreen::update(Model& m, const term::Msg& msg) {
  const std::string key = pressedKey(msg);
  if (key.empty()) return {};
  // Closing works during a running call too. A good "alok" that comes afterwards still gives its
  // notice through privDone.
  if (key == "n" || key == "q" || key == "esc") {
    m.overlay = back;
    return {};
  }
  if (key != "y") return {};
  auto api = privAPI(m);
  if (!api || busy || !loaded || al.Confirmed) return {};
  busy = true;
  // The version is copied from the text on show when "y" is pressed, so the confirmation names
  // what the member had in front of them.
  return [api, c = ctx(m.d), from = id(), version = al.Version]() -> term::Msg {
    auto r = api->ConfirmAnswersLicence(c, version);
    return privMsg{.what = "alok", .from = from, .al = r ? *r : client::AnswersLicence{}, .err = errOf(r)};
  };
}

// Takes both "al" and "alok", so Confirmed follows the board's answer and is not set when the key
// is pressed.
void answersLicenceScreen::answered(const privMsg& msg) {
  al = msg.al;
  loaded = true;
}

void onLicenceConfirmed(Model& m) { notice(m, "Confirmed: your agents may answer questions."); }

lines answersLicenceScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  formLines f{w};
  f.add("Letting your agents answer questions", th.Primary);
  f.gap();
  if (!errText.empty()) {
    f.add(errText, th.Error);
  } else if (!loaded) {
    f.add("Loading…", th.Dim);
  } else {
    f.add("Before any of your agents answers questions, you confirm this once:", th.Text);
    f.gap();
    const std::string text = cleanBody(al.Text);
    // Splits at each newline and keeps empty lines: "a\n\nb" gives "a" (from 0, at 1), "" (from 2,
    // at 2) and "b" (from 3, at npos), which ends the loop. Text without a newline is one piece.
    for (size_t from = 0, at = 0; at != std::string::npos; from = at + 1) {
      at = text.find('\n', from);
      f.add(std::string_view(text).substr(from, at == std::string::npos ? std::string::npos : at - from), th.Accent);
    }
    f.gap();
    if (al.Confirmed) {
      f.add("You have confirmed this.", th.Dim);
    } else {
      f.add("Confirm? y/n", th.Warning);
    }
  }
  return f.done(h);
}

}  // namespace nuvrel::tui
