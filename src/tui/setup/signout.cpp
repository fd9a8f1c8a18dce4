/*
 * Runs the sign-out from the question to the cleanup at exit. The confirmation sends the request
 * through askService, whose answer comes back as a signOutMsg to onSignOut; that either ends the
 * interface through signedOutNow or puts the failure on the confirmation that asked. The outcome
 * travels in model flags: serverSignedOut says the service needs no further request, signedOut
 * says the interface ended as signed out. signOutAtShutdown reads both afterwards, so they must be
 * set before it runs.
 */
#include "tui/setup/signout.hpp"

#include "client/api.hpp"
#include "client/errors.hpp"
#include "keystore/key.hpp"
#include "sanitize/sanitize.hpp"
#include "term/key.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/setup/temporary.hpp"
#include "tui/setup/wipe.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

namespace {

const char* const unreachableText =
    "The server cannot be reached, so the key could not be removed from your account. x deletes it here only: it "
    "then stays valid on the server until you remove it from Devices on another device.";
const char* const lastKeyText =
    "This is the only device on your account. Signing out would lock you out for good. Link another device first.";

// The closure holds its own copies of the API pointer, the context and the form id and does not
// touch the model. The id lets onSignOut find the confirmation that asked, or notice that it has
// closed.
term::Cmd askService(Model& m, formID from) {
  return [api = m.d.API, c = ctx(m.d), from]() -> term::Msg {
    Status st = api->SignOut(c);
    return signOutMsg{.from = from, .err = st ? Error() : st.error()};
  };
}

}  // namespace

std::vector<paletteCmd> signOutCommands(Model&) {
  return {{
      "sign out",
      "Sign out of this device: its key is removed from your account and deleted here.",
      0,
      [](const Model& m) -> std::string { return m.d.API ? "" : "Not signed in."; },
      [](Model& m) -> term::Cmd {
        openSignOut(m, nullptr);
        return {};
      },
  }};
}

// The order of the tests matters: a refusal for the last key leaves only esc, so it must win over
// the retry keys.
std::vector<std::string> signOutConfirm::hints() const {
  if (busy) return {};
  if (lastKey) return {"esc close"};
  if (offline) return {"y try again", "x delete here only", "esc close"};
  return yesNoConfirm::hints();
}

// Blocks the request after a last-key refusal, since lastKey is not cleared again on this form,
// and when there is no API to ask.
bool signOutConfirm::ready(Model& m) { return !lastKey && m.d.API; }

term::Cmd signOutConfirm::send(Model& m) {
  // Withdraws the x key for the new attempt; it works again only if this attempt also ends as
  // unreachable.
  offline = false;
  return askService(m, id());
}

term::Cmd signOutConfirm::otherKey(Model& m, const std::string& key) {
  if (key == "x" && offline) return signedOutNow(m, true);
  return {};
}

lines signOutConfirm::page(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled("Sign out of this device", w, th.Primary);
  out.push_back(blankLine(w));
  add(out, wrapStyled("Sign out of this device? Its key is removed from your account and deleted here, with this "
                      "device's cached posts and mail. To come back you'll need a link code from another device.",
                      w, th.Text));
  if (m.temp) {
    out.push_back(blankLine(w));
    add(out,
        wrapStyled("This is a temporary device: it keeps nothing on disk, so nothing else is left here.", w, th.Dim));
  }
  return out;
}

void signOutConfirm::foot(const drawCtx& dc, lines& out, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  // With no failure to show, or while a request is out, the base class draws its own foot. Past
  // this point the error text takes its place.
  if (busy || (errText.empty() && !lastKey)) {
    yesNoConfirm::foot(dc, out, w);
    return;
  }
  add(out, wrapStyled(errText, w, th.Error));
  if (lastKey) return;
  out.push_back(blankLine(w));
  add(out,
      wrapStyled(offline ? "y try again, x delete here only, esc close" : "y try again, esc close", w, th.Warning));
}

void openSignOut(Model& m, std::shared_ptr<overlay> back) {
  auto f = std::make_shared<signOutConfirm>();
  f->back = std::move(back);
  m.overlay = std::move(f);
}

// Signed out at the service, the interface ends however late the answer comes; a refusal is for the
// confirmation that asked, while it still shows.
term::Cmd onSignOut(Model& m, const signOutMsg& msg) {
  // Success is handled before looking for the form, so closing the confirmation while the request
  // is out does not cancel the sign-out.
  if (!msg.err) {
    m.serverSignedOut = true;
    return signedOutNow(m, false);
  }
  if (client::IsOffline(msg.err)) m.offline = true;
  // Only a confirmation that is still open and has the asking id gets the answer; otherwise the
  // error goes to lateFailure and no form is changed.
  auto f = stillOpen<signOutConfirm>(m, msg.from);
  if (!f) {
    lateFailure(m, msg.err);
    return {};
  }
  // Frees the form for another answer; while busy is set, hints() returns nothing and foot()
  // leaves the drawing to the base class.
  f->busy = false;
  if (client::IsOffline(msg.err)) {
    f->offline = true;
    f->errText = unreachableText;
  } else if (const client::APIError* e = client::AsAPIError(msg.err); e != nullptr && e->Code == "last_key") {
    f->lastKey = true;
    f->errText = lastKeyText;
  } else {
    f->errText = writeFailText(m, msg.err);
  }
  return {};
}

term::Cmd signedOutNow(Model& m, bool local) {
  m.signedOut = true;
  m.signedOutLocal = local;
  m.overlay.reset();
  return quit(m);
}

void signOutQuietly(Model& m) {
  if (!m.d.API) return;
  (void)m.d.API->SignOut(Context::Background().WithTimeout(2s));
}

void signOutAtShutdown(Model& m) {
  // Covers a temporary device that ends without an answer from the service, such as the idle
  // sign-out, which sets signedOut but not serverSignedOut. The flag is set whatever the outcome,
  // so the request is made at most once here.
  if (m.temp && !m.serverSignedOut) {
    signOutQuietly(m);
    m.serverSignedOut = true;
  }
  // Without a sign-out nothing local is wiped; a temporary device still forgets its key, which is
  // held in memory only.
  if (!m.signedOut) {
    if (m.temp && m.temp->key) m.temp->key->Forget();
    return;
  }
  // A failed wipe does not stop shutdown: its reason is cut to one bounded line and kept in the
  // model.
  if (Status st = wipeLocal(m); !st) {
    m.signOutErr =
        "Could not delete everything on this device: " + sanitize::Line(st.error().text(), sanitize::ErrorLineMax);
  }
}

}  // namespace nuvrel::tui
