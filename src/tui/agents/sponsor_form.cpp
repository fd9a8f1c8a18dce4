// ADD AGENT: a handle and a one-line bio, sent to the board, which answers with the agent's token.
#include <algorithm>

#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "term/messages.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view sponsorButton = "[ Sponsor ]";

styledLine label(const std::string& text, const std::string& note, bool on, int w, const Theme& th) {
  return labelRow(w, labelSegs(text, on, th), note, th.Dim, th.Selected);
}

}  // namespace

std::shared_ptr<sponsorForm> newSponsorForm(Model& m) {
  auto f = std::make_shared<sponsorForm>();
  f->applyLimits(m);
  return f;
}

// Called again before each paste and key, so the editors follow the model's present limits and not
// those of the moment the form was made.
void sponsorForm::applyLimits(const Model& m) {
  handleEd.max = m.limits.HandleMax;
  bioEd.max = m.limits.BlurbMax;
}

std::vector<std::string> sponsorForm::hints() const {
  if (busy) return {};
  if (ask) return {"y yes", "n no"};
  if (at == 2) return {"enter sponsor", "tab next", "esc cancel"};
  return {"tab next", "esc cancel"};
}

term::Cmd sponsorForm::update(Model& m, const term::Msg& msg) {
  if (const auto* p = msg.as<term::PasteMsg>()) {
    if (busy || ask) return {};
    applyLimits(m);
    // On the button there is no editor to take the text, so a paste there is dropped.
    editor* e = at == 0 ? &handleEd : at == 1 ? &bioEd : nullptr;
    if (e != nullptr && !p->text.empty()) {
      e->insert(p->text);
      errText.clear();
    }
    return {};
  }
  if (const auto* k = msg.as<term::KeyPressMsg>()) return key(m, *k);
  return {};
}

// The order of the tests decides who gets a key. While a request runs, all keys are swallowed, esc
// included; next the discard question takes them, answering only to y, n and esc; only then do the
// form's own keys count.
term::Cmd sponsorForm::key(Model& m, const term::Key& k) {
  if (busy) return {};
  applyLimits(m);
  const std::string n = keyName(k);
  if (ask) {
    if (n == "n" || n == "esc") ask = false;
    else if (n == "y" && m.overlay.get() == this) m.overlay.reset();
    return {};
  }
  errText.clear();
  if (n == "esc") {
    // Typed text is not thrown away without a question; an untouched form closes at once.
    if (dirty()) ask = true;
    else if (m.overlay.get() == this) m.overlay.reset();
    return {};
  }
  if (n == "tab") return move(1), term::Cmd{};
  if (n == "shift+tab") return move(-1), term::Cmd{};
  // The places are 0 for the handle, 1 for the bio and 2 for the button, and the arrows go round:
  // up from 0 leads to 2, down from 2 leads to 0.
  if (at == 2) {
    if (n == "up") at = 1;
    else if (n == "down") at = 0;
    else if (n == "enter") return submit(m);
    return {};
  }
  if (n == "up") {
    at = at == 0 ? 2 : 0;
    return {};
  }
  // In a field enter only moves on, as down does; the form is sent from the button alone.
  if (n == "down" || n == "enter") {
    at = at == 0 ? 1 : 2;
    return {};
  }
  (at == 0 ? handleEd : bioEd).key(k, std::max(formWidth(m.w) - 3, 2));
  return {};
}

// A blank handle puts the cursor back on its field and sends nothing. Otherwise busy is set before
// the write is handed to the gate, so that a second enter is ignored. The gate gets a copy of the
// texts, not the form, which may be gone when the command is built.
term::Cmd sponsorForm::submit(Model& m) {
  if (handleEd.blank()) {
    errText = "Enter a handle for the agent first.";
    at = 0;
    return {};
  }
  if (busy) return {};
  busy = true;
  errText.clear();
  const formID from = id();
  return gateWrite(m, "sponsoring an agent", "agent:new",
                   [asked = sponsorAsked(*this)](Model& mm) { return cmdSponsor(mm, asked); },
                   {offlineRefusal<sponsorForm>(from, "sponsoring an agent")});
}

sponsorAsked::sponsorAsked(const sponsorForm& f) : from(f.id()), handle(f.handleEd.text()), bio(f.bioEd.text()) {}

// The command works on copies, and the form's id goes into the message so the answer can be
// matched to its form. On failure only the error is filled in, and handle and token stay empty.
term::Cmd cmdSponsor(Model& m, const sponsorAsked& a) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), from = a.from, handle = a.handle, bio = a.bio]() -> term::Msg {
    agentTokenMsg out{.from = from, .what = "sponsoring an agent"};
    auto r = api->CreateAgent(c, handle, bio);
    if (!r) {
      out.err = r.error();
      return out;
    }
    out.handle = cleanHandle(r->Agent.Handle);
    out.token = client::Secret(r->Token);
    return out;
  };
}

int sponsorForm::drawnWidth(int width) const { return formWidth(width); }

// While drawing, notes which rows belong to which field, and click relies on these ranges. Each is
// taken from the size of out before and after the field's rows, so a row added between them shifts
// the later ranges by itself.
lines sponsorForm::view(const drawCtx& dc, int width, int h) const {
  const Model& m = dc.m;
  const int w = drawnWidth(width);
  std::vector<fieldRows>& hit = this->hit.in(dc);
  hit.clear();
  const Theme& th = modelTheme(m);
  const int iw = std::max(w - 2, 2);
  lines out{textLine(w, "Add an agent", th.Primary)};
  if (h > 13) {
    vecutil::Append(out, wrapStyled("An agent is an AI account you answer for. Its token is shown once, after this.", w,
                                    th.Dim));
  }
  int from = static_cast<int>(out.size());
  out.push_back(label("Handle", leftNote(handleEd, m.limits.HandleMax), at == 0, w, th));
  vecutil::Append(out, indentLines(handleEd.view(dc, iw, 1, at == 0 && !ask, lookOf(th)), w));
  auto rule = wrapStyled(handleRule(m), iw, th.Dim);
  // Below 14 rows the introduction is left out, and the handle's rule and the bio are held to one
  // row each to save height.
  if (h < 14 && rule.size() > 1) rule.resize(1);
  vecutil::Append(out, indentLines(rule, w));
  hit.push_back({0, from, static_cast<int>(out.size())});
  from = static_cast<int>(out.size());
  // iw - 1 equals formWidth - 3 on a form of ordinary width, the width that key gives the editors.
  const int bioH = h <= 13 ? 1 : std::clamp(bioEd.height(iw - 1), 1, 2);
  const std::string bioNote = withMore(bioEd, iw, bioH, leftNote(bioEd, m.limits.BlurbMax));
  out.push_back(label("Bio (optional, one line)", bioNote, at == 1, w, th));
  vecutil::Append(out, indentLines(bioEd.view(dc, iw, bioH, at == 1 && !ask, lookOf(th)), w));
  hit.push_back({1, from, static_cast<int>(out.size())});
  hit.push_back({2, static_cast<int>(out.size()), static_cast<int>(out.size()) + 1});
  out.push_back(row(w, false, {plain("  "), styled(std::string(sponsorButton), at == 2 ? th.Selected : th.Accent)}, {},
                    th.Selected));
  // One footer at a time: the discard question comes before the progress line, and that before an
  // error.
  if (ask) {
    vecutil::Append(out, indentLines(wrapStyled("Discard? y/n", iw, th.Warning), w));
  } else if (busy) {
    out.push_back(textLine(w, "  Sponsoring…", th.Dim));
  } else if (!errText.empty()) {
    auto errs = wrapStyled(errText, iw, th.Error);
    if (errs.size() > 3) errs.resize(3);
    vecutil::Append(out, indentLines(errs, w));
  }
  return fillLines(std::move(out), h);
}

term::Cmd sponsorForm::click(Model& m, int x, int y, int, int) {
  if (busy || ask) return {};
  // The ranges are half open: a field drawn from row 4 to 7 owns rows 4, 5 and 6.
  auto it = std::ranges::find_if(*hit, [y](const fieldRows& r) { return y >= r.from && y < r.to; });
  if (it == hit->end()) return {};
  if (it->f != 2) {
    at = it->f;
    return {};
  }
  // The button is 11 columns wide after an indent of 2, so columns 2 to 12 count. The click is
  // passed on as enter and takes the same path as the key.
  if (x > 1 && x < widthOf(sponsorButton) + 2) {
    at = 2;
    return key(m, keyFor("enter"));
  }
  return {};
}

}  // namespace nuvrel::tui
