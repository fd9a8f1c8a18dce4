// The set-up form's state: how it is built from what start-up hands over, its stops, keys and
// pastes, link strings typed or pasted into it, and the server address rules.
#include "tui/setup/onboard.hpp"

#include "tui/setup/job.hpp"

#include <algorithm>

#include "base/strutil.hpp"
#include "client/baseurl.hpp"
#include "linkstr/linkstr.hpp"
#include "sanitize/sanitize.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/sentence.hpp"

namespace nuvrel::tui {

namespace {

constexpr int serverMax = 200;
constexpr int codeMax = 64;

// Drops every slash at the end, so "host//" becomes "host" and a text of slashes alone becomes "".
// applyLink compares addresses as exact text, where one extra slash would count as another server.
std::string withoutTrailingSlash(std::string_view s) {
  while (s.ends_with('/')) s.remove_suffix(1);
  return std::string(s);
}

// The one-line hints of every stop but the finish step's.
std::vector<std::string> stopHints(const onboard& f) {
  const std::string sw = f.step == obLink ? "ctrl+l new account" : "ctrl+l add a device";
  if (f.onToggle()) return {"space tick", "enter go", "tab next", sw};
  // Quit is offered on the two buttons only, because in a text field q is an ordinary letter.
  if (f.at == f.submitStop()) return {"enter go", "q quit", "tab next", sw};
  if (f.onSwitch()) return {"enter switch", "q quit", "tab next", sw};
  if (f.onServer()) return {"enter go", "tab next", sw};
  return {"tab next", sw};
}

// A name that does not parse gives an empty key rather than an error.
term::Key press(std::string_view name) { return term::ParseKeystroke(name).value_or(term::Key{}); }

}  // namespace

std::string heldServer(const editor& server) {
  auto b = client::ValidateBaseURL(normalizeServer(server.text()));
  return b ? b->String() : "";
}

std::string normalizeServer(std::string_view s) {
  s = strutil::TrimSpace(s);
  // A text with a scheme keeps it, whatever it is; judging it is left to ValidateBaseURL.
  if (s.empty() || s.find("://") != std::string_view::npos) return std::string(s);
  // The loopback test sees only what stands before the first "/", "?" or "#": "host:80/x" is
  // tested as "host:80", but the whole text gets the scheme.
  return (linkstr::loopback(s.substr(0, s.find_first_of("/?#"))) ? "http://" : "https://") + std::string(s);
}

std::string hostOf(std::string_view s) {
  auto b = client::ValidateBaseURL(s);
  std::string shown = b ? b->HostPort() + b->path : std::string(s);
  return sanitize::Render(shown, sanitize::Field::title, sanitize::DefaultLimits());
}

// The order here is the focus order: cur() uses the stop number as an index into this list. The
// pointers lead into the form itself, so they must not outlive it.
std::vector<editor*> onboard::fields() {
  switch (step) {
    case obJoin: return {&handle, &code};
    case obLink: return {&handle, &code, &label};
    default: return askHandle ? std::vector<editor*>{&handle} : std::vector<editor*>{};
  }
}

int onboard::fieldStops() const {
  switch (step) {
    case obJoin: return 2;
    case obLink: return 4;  // three fields and the tick
    default: return askHandle ? 1 : 0;
  }
}

// The link step has 7 stops: fields 0 to 2, the tick 3, submit 4, switch 5 and server 6. The
// finish step ends at submit, so it has 1, or 2 when it asks for the handle.
int onboard::stops() const { return showsServer() ? serverStop() + 1 : submitStop() + 1; }

// Null on the tick and the buttons, which hold no text.
editor* onboard::cur() {
  std::vector<editor*> f = fields();
  if (at >= 0 && at < static_cast<int>(f.size())) return f[static_cast<size_t>(at)];
  return onServer() ? &server : nullptr;
}

// Stop numbers mean different things in each step, so the focus goes back to 0. The typed texts
// stay, and a handle or code survives a switch between joining and linking.
void onboard::setStep(obStep s) {
  step = s;
  at = 0;
  errText.clear();
  confirm = false;
}

void onboard::toggle() {
  if (step == obJoin) {
    setStep(obLink);
  } else if (step == obLink) {
    setStep(obJoin);
  }
}

bool onboard::dirty() const { return !handle.empty() || !code.empty() || !label.empty(); }

bool onboard::isLinkPaste(std::string_view text) const { return step != obFinish && linkstr::IsLinkString(text); }

void onboard::applyLink(Model&, std::string_view s) {
  auto link = linkstr::Parse(s);
  // Parsing comes before any change, so a refused link string leaves the fields and the step as
  // they were.
  if (!link) {
    errText = link.error().text();
    return;
  }
  // Read before setText below overwrites the field; afterwards the old address would be lost and
  // no change of server could be noticed.
  const std::string held = heldServer(server);
  if (step != obLink) setStep(obLink);
  handle.setText(link->Handle);
  code.setText(link->Code);
  server.setText(link->Server);
  filled = true;
  // A yes given to an earlier link string's server does not carry over to this one.
  askServer = serverOK = false;
  flagServer.clear();
  flagPrev.clear();
  const std::string def = withoutTrailingSlash(deps.DefaultServer);
  // The server needs confirming only when it is neither the one already held nor the default. With
  // A held and B the default, a link to B passes unasked and a link to C is flagged, with A kept
  // in flagPrev.
  if (link->Server != held && (def.empty() || link->Server != def)) {
    flagServer = link->Server;
    flagPrev = held;
  }
  at = submitStop();
  errText.clear();
}

// Runs after an edit in a field. Half a link string does not parse yet, so it stays in the field
// with no error shown.
void onboard::typedLink(Model& m, editor& e) {
  const std::string text(strutil::TrimSpace(e.text()));
  if (!linkstr::IsLinkString(text) || !linkstr::Parse(text)) return;
  // Emptied before applyLink, which may fill this very field; emptying it afterwards would wipe
  // the new handle or code. The text is a copy for the same reason.
  e.setText("");
  applyLink(m, text);
}

std::pair<std::string, std::string> onboard::serverQuestion() const {
  const std::string a = hostOf(flagServer);
  const std::string b = flagPrev.empty() ? "the address that was on this form" : hostOf(flagPrev);
  return {"That link string is for a different server: " + a + " (not " + b +
              "). This device's new key will be sent there. Go on only if you made that link string yourself.",
          "Connect to " + a + "? y/n"};
}

// Keys other than y, n and esc leave the question open.
term::Cmd onboard::answerServer(Model& m, std::string_view key) {
  if (key == "y") {
    askServer = false;
    serverOK = true;
    return submit(*this, m);
  }
  if (key == "n" || key == "esc") {
    askServer = false;
    server.setText(flagPrev);
    // The message names the refused server, so it is built before flagServer is cleared.
    errText = "Not connecting to " + hostOf(flagServer) +
              ". The server address is back to what it was; that link string's code will not work here.";
    flagServer.clear();
    flagPrev.clear();
  }
  return {};
}

std::optional<std::string> onboard::serverBase() {
  const std::string s = normalizeServer(server.text());
  if (s.empty()) {
    at = serverStop();
    errText = "Enter the server address.";
    return std::nullopt;
  }
  auto b = client::ValidateBaseURL(s);
  if (!b) {
    at = serverStop();
    errText = sentence(sanitize::Render(b.error().text(), sanitize::Field::title, sanitize::DefaultLimits()));
    return std::nullopt;
  }
  return b->String();
}

std::vector<std::string> onboard::hints() const {
  if (busy) return {};
  if (ask || confirm || askServer) return {"y yes", "n no"};
  if (step == obFinish) {
    if (at == submitStop()) return {"enter go", "q quit", "tab next"};
    return {"tab next"};
  }
  return stopHints(*this);
}

// The states are tested in a fixed order: busy swallows every key, then an open question takes
// them all, and only then do keys move the focus or edit. Hints, pastes and clicks follow the same
// states.
term::Cmd onboard::key(Model& m, const term::Key& k) {
  const std::string name = keyName(k);
  if (busy) return {};
  if (ask) {
    if (name == "y") return quit(m);
    if (name == "n" || name == "esc") ask = false;
    return {};
  }
  if (confirm) {
    if (name == "y") {
      confirm = false;
      attested = true;
      return submit(*this, m);
    }
    if (name == "n" || name == "esc") {
      confirm = false;
      errText = "Nothing was created. You need to be 18 or older and accept the terms and rules to join.";
    }
    return {};
  }
  if (askServer) return answerServer(m, name);
  errText.clear();
  const int last = stops() - 1;
  // Steps back from linking to joining; elsewhere it does nothing, as the form cannot be closed.
  if (name == "esc") {
    if (step == obLink) setStep(obJoin);
    return {};
  }
  if (name == "tab" || name == "shift+tab") {
    // Going back adds stops() - 1 instead of subtracting 1, so the sum is never negative. With 7
    // stops, shift+tab from 0 gives (0 + 6 + 7) % 7 = 6, and tab from 6 gives 0.
    at = (at + (name == "tab" ? 1 : last) + stops()) % stops();
    return {};
  }
  if (name == "ctrl+l") {
    toggle();
    return {};
  }
  if (onControl()) {
    if (name == "q") {
      // Quits at once when no handle, code or label would be lost; otherwise asks first. The
      // server address does not count as typed text.
      if (!dirty()) return quit(m);
      ask = true;
    } else if (name == "up") {
      at = std::max(at - 1, 0);
    } else if (name == "enter") {
      if (!onSwitch()) return submit(*this, m);
      toggle();
    }
    return {};
  }
  if (onToggle()) {
    if (name == "space" || name == "x") temporary = !temporary;
    // No clamping is needed: the tick is stop 3, with the label field before it and the submit
    // button after it.
    if (name == "up" || name == "down") at += name == "up" ? -1 : 1;
    if (name == "enter") return submit(*this, m);
    return {};
  }
  // Enter submits from the server field, the last stop, while in the other fields it moves on to
  // the next one.
  if (onServer() && name == "enter") return submit(*this, m);
  if (name == "up") {
    at = std::max(at - 1, 0);
    return {};
  }
  if (name == "down" || name == "enter") {
    at = std::min(at + 1, last);
    return {};
  }
  if (editor* e = cur(); e && e->key(k, std::max(formWidth(m.w) - 3, 2))) typedLink(m, *e);
  return {};
}

term::Cmd onboard::update(Model& m, const term::Msg& msg) {
  if (const auto* k = msg.as<term::KeyPressMsg>()) return key(m, *k);
  if (const auto* p = msg.as<term::PasteMsg>()) {
    if (busy || ask || confirm || askServer) return {};
    // A whole link string is applied wherever the focus is, even on a button; other text goes to
    // the focused editor and is dropped when there is none.
    if (isLinkPaste(p->text)) {
      applyLink(m, p->text);
    } else if (editor* e = cur()) {
      e->insert(p->text);
      errText.clear();
    }
    return {};
  }
  return onJobMsg(*this, m, msg);
}

term::Cmd onboard::click(Model& m, int x, int y, int, int) {
  const obHit* found = hitAt(x, y);
  if (!found || !live(*found)) return {};
  // A copy, so that nothing below depends on the last drawing's list while key() runs.
  const obHit h = *found;
  if (!h.key.empty()) return key(m, press(h.key));
  errText.clear();
  // The focus moves first because key() acts on the focused stop; the click is then replayed as
  // space or enter and follows the keyboard's path.
  at = h.stop;
  if (h.tick) return key(m, press("space"));
  if (h.button) return key(m, press("enter"));
  return {};
}

std::optional<tui::hoverArea> onboard::hoverArea(Model&, int x, int y, int width, int) {
  const obHit* h = hitAt(x, y);
  if (!h || !live(*h)) return std::nullopt;
  if (h->button || !h->key.empty()) return tui::hoverArea{h->y0, h->y0 + 1, h->x0, h->x1, true};
  // A field lights up over all its lines and the form's full width, matching hitAt, which ignores
  // the column for fields.
  return tui::hoverArea{h->y0, h->y1, 0, formWidth(width), false};
}

const obHit* onboard::hitAt(int x, int y) const {
  for (const obHit& h : last->hit) {
    if (y < h.y0 || y >= h.y1) continue;
    if ((h.button || !h.key.empty()) && (x < h.x0 || x >= h.x1)) continue;
    return &h;
  }
  return nullptr;
}

// While a question is open only its answer spots respond; otherwise only the stops do.
bool onboard::live(const obHit& h) const {
  if (busy) return false;
  if (ask || confirm || askServer) return !h.key.empty();
  return h.key.empty();
}

std::shared_ptr<onboard> newOnboard(Model& m) {
  auto f = std::make_shared<onboard>();
  f->server = newEditor(edLine, serverMax);
  f->handle = newEditor(edHandle, m.limits.HandleMax);
  f->code = newEditor(edLine, codeMax);
  f->label = newEditor(edLine, f->labelMax);
  if (m.d.Onboard) f->deps = *m.d.Onboard;
  f->server.setText(m.d.Config.Server);
  if (const auto& r = f->deps.Resume) {
    f->resuming = true;
    if (r->KeyPlaced) {
      f->stage = obKeyPlaced;
    } else {
      // The earlier run did not record its key as placed, so whether the server acted on it is
      // unknown.
      f->maybe = true;
    }
    if (!r->Server.empty()) f->server.setText(r->Server);
    f->handle.setText(r->Handle);
    f->askHandle = f->handle.blank();
    // Without a valid server the form stays on the joining step, still marked as resuming. With
    // one it finishes by itself, unless the handle is blank and has to be asked for.
    if (std::string held = heldServer(f->server); !held.empty()) {
      f->base = held;
      f->setStep(obFinish);
      f->autoStart = !f->askHandle;
    }
  } else {
    if (f->deps.StartLink) f->setStep(obLink);
    if (!f->deps.Handle.empty()) f->handle.setText(f->deps.Handle);
    f->note = f->deps.Note;
  }
  // The form has its own copy by now, so the link string with its code need not stay in the model.
  if (m.d.Onboard) m.d.Onboard->Link.clear();
  f->temporary = f->deps.Temporary;
  // Applied after the configured server is in place, since applyLink compares the link's server
  // with the one held. A resumed set-up ignores the link string.
  if (!f->deps.Link.empty() && !f->resuming) {
    f->applyLink(m, f->deps.Link);
    f->deps.Link.clear();
  }
  return f;
}

// Least forms: the set-up job fills these in.
term::Cmd submit(onboard& f, Model& m) { return startSetup(f, m); }

term::Cmd lookAhead(onboard& f, Model& m) {
  const std::string held = heldServer(f.server);
  // Nothing goes to a link string's other server before the member has said yes to it.
  if (held.empty() || f.resuming || held == f.flagServer) return {};
  return connect(f, m, held, true);
}

term::Cmd onJobMsg(onboard& f, Model& m, const term::Msg& msg) {
  // The id test drops a result meant for another form.
  if (const auto* d = msg.as<obDoneMsg>(); d && d->o == f.id()) return onDone(f, m, *d);
  if (const auto* p = msg.as<obProbeMsg>(); p && p->o == f.id()) return onProbe(f, m, *p);
  return {};
}

}  // namespace nuvrel::tui
