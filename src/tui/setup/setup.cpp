#include "tui/setup/setup.hpp"

#include "base/strutil.hpp"
#include "client/baseurl.hpp"
#include "client/records.hpp"
#include "sanitize/sanitize.hpp"
#include "tui/core/model.hpp"
#include "tui/setup/job.hpp"
#include "tui/setup/temporary.hpp"
#include "tui/writing/sentence.hpp"

namespace nuvrel::tui {

lines onboard::view(Model&, int, int) { return {"Set up this device"}; }

term::Cmd onboard::update(Model& m, const term::Msg& msg) {
  if (const auto* d = msg.as<obDoneMsg>(); d && d->o == id()) return onDone(*this, m, *d);
  if (const auto* p = msg.as<obProbeMsg>(); p && p->o == id()) return onProbe(*this, m, *p);
  return {};
}

namespace {

std::string normalizeServer(std::string_view s) {
  std::string t(strutil::TrimSpace(s));
  if (t.empty() || t.find("://") != std::string::npos) return t;
  std::string_view host = t;
  if (auto colon = host.rfind(':'); colon != std::string_view::npos) host = host.substr(0, colon);
  while (!host.empty() && host.front() == '[') host.remove_prefix(1);
  while (!host.empty() && host.back() == ']') host.remove_suffix(1);
  host = host.substr(0, host.find_first_of("/?#"));
  return (client::isLoopbackHost(host) ? "http://" : "https://") + t;
}

}  // namespace

void onboard::setStep(obStep s) {
  step = s;
  at = 0;
  errText.clear();
  confirm = false;
}

int onboard::serverStop() const { return step == obJoin ? 4 : step == obLink ? 6 : -1; }

std::optional<std::string> onboard::serverBase() {
  std::string typed = normalizeServer(server.text());
  if (typed.empty()) {
    at = serverStop();
    errText = "Enter the server address.";
    return std::nullopt;
  }
  auto b = client::ValidateBaseURL(typed);
  if (!b) {
    at = serverStop();
    errText = sentence(sanitize::Render(b.error().text(), sanitize::Field::title, sanitize::DefaultLimits()));
    return std::nullopt;
  }
  return b->String();
}

std::shared_ptr<onboard> newOnboard(Model& m) {
  auto f = std::make_shared<onboard>();
  if (m.d.Onboard) f->deps = *m.d.Onboard;
  f->server.setText(m.d.Config.Server);
  if (const auto& r = f->deps.Resume) {
    f->resuming = true;
    if (r->KeyPlaced) {
      f->stage = obKeyPlaced;
    } else {
      f->maybe = true;
    }
    if (!r->Server.empty()) f->server.setText(r->Server);
    f->handle.setText(r->Handle);
    f->askHandle = f->handle.blank();
    auto b = client::ValidateBaseURL(normalizeServer(f->server.text()));
    if (b && !b->String().empty()) {
      f->base = b->String();
      f->setStep(obFinish);
      f->autoStart = !f->askHandle;
    }
  } else {
    if (f->deps.StartLink) f->setStep(obLink);
    if (!f->deps.Handle.empty()) f->handle.setText(f->deps.Handle);
    f->note = f->deps.Note;
  }
  if (m.d.Onboard) m.d.Onboard->Link.clear();
  f->temporary = f->deps.Temporary;
  return f;
}

term::Cmd submit(onboard& f, Model& m) { return startSetup(f, m); }

void maybeWelcome(Model&) {}

void noteBoardTerms(Model& m, const std::optional<client::BoardTerms>& terms) {
  if (!m.terms) m.terms.emplace();
  if (terms && !terms->Version.empty()) {
    m.terms->board = terms->Version;
  } else {
    m.terms->board.reset();
  }
}

std::string boardText(std::string_view text, int limit) {
  sanitize::Limits l = sanitize::DefaultLimits();
  l.BodyMax = limit;
  return std::string(strutil::TrimSpace(sanitize::Render(text, sanitize::Field::body, l)));
}

term::Cmd cmdGPC(Model&) { return {}; }


}  // namespace nuvrel::tui
