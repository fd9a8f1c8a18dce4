// The staff chooser of a nuvrel's subnuvrel settings.
#include "tui/staff/nuvrel_subs.hpp"

#include <algorithm>
#include <charconv>

#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/staff/sysop_form.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

constexpr int capBytes = 6;

std::string openLabel(const nuvrelRow& r) {
  return std::string(r.SubsOpen ? "close" : "open") + " it to new subnuvrels (existing ones stay)";
}
constexpr const char* capLabel = "cap: the most subnuvrels it may have (0 = no cap)";

std::string firstWord(std::string_view s) { return std::string(s.substr(0, s.find(' '))); }

}  // namespace

std::shared_ptr<overlay> newNuvrelSubsChooser(Model& m, const std::string& district, const nuvrelRow& row) {
  auto c = std::make_shared<nuvrelSubsChooser>();
  c->district = district;
  c->row = row;
  c->head = "Subnuvrels in " + placeText(m, district, row.Slug);
  c->capEd = newEditor(edHandle, capBytes);
  return c;
}

std::vector<std::string> nuvrelSubsChooser::hints() const {
  if (busy) return {};
  switch (step) {
    case choose: return {"o " + firstWord(openLabel(row)), std::string("c ") + firstWord(capLabel), "esc cancel"};
    case enterCap: return {"enter next", "esc back"};
    default: return {"y yes", "n back", "esc close"};
  }
}

term::Cmd nuvrelSubsChooser::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr || busy) return {};
  auto self = findForm(m, id());
  const std::string s = keyName(*k);
  if (step == choose) {
    if (s == "esc") dropForm(m, id());
    else if (s == "o") step = askOpen;
    else if (s == "c") step = enterCap;
    errText.clear();
    return {};
  }
  if (step == enterCap) {
    if (s == "esc") {
      step = choose;
    } else if (s == "enter") {
      const std::string t = capEd.text();
      int64_t v = -1;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
      if (t.empty() || ec != std::errc{} || p != t.data() + t.size() || v < 0) {
        errText = "Type a whole number, 0 for no cap.";
      } else {
        cap = v;
        errText.clear();
        step = askCap;
      }
    } else if (k->text.empty() || std::ranges::all_of(k->text, [](char ch) { return ch >= '0' && ch <= '9'; })) {
      capEd.key(*k, std::max(m.w - 3, 2));
    }
    return {};
  }
  if (s == "esc") {
    dropForm(m, id());
    return {};
  }
  if (s == "n") {
    step = step == askCap ? enterCap : choose;
    errText.clear();
    return {};
  }
  if (s != "y") return {};
  return step == askOpen ? send(m, !row.SubsOpen, row.SubsMax) : send(m, row.SubsOpen, cap);
}

term::Cmd nuvrelSubsChooser::send(Model& m, bool open, int64_t max) {
  busy = true;
  errText.clear();
  const formID me = id();
  return gateWrite(
      m, doingThat, "nuvrel:" + district + "/" + row.Slug,
      [&m, me, d = district, slug = row.Slug, open, max]() -> term::Cmd {
        if (!m.d.API) return {};
        return [api = m.d.API, c = ctx(m.d), me, d, slug, open, max]() -> term::Msg {
          nuvrelSubsDoneMsg out{.from = me, .district = d, .open = open};
          auto r = api->SetNuvrelSubnuvrels(c, d, slug, open, max);
          if (!r) out.err = r.error();
          else out.open = r->SubnuvrelsOpen;
          return out;
        };
      },
      {[me](Model& mm) {
        if (auto f = std::dynamic_pointer_cast<nuvrelSubsChooser>(findForm(mm, me))) {
          f->busy = false;
          f->errText = offlineText(doingThat);
        }
      }});
}

term::Cmd onNuvrelSubsDone(Model& m, const nuvrelSubsDoneMsg& msg) {
  auto f = std::dynamic_pointer_cast<nuvrelSubsChooser>(findForm(m, msg.from));
  if (!f || !formLive(m, msg.from)) return {};
  f->busy = false;
  if (msg.err) {
    if (client::IsOffline(msg.err)) {
      m.offline = true;
      f->errText = offlineText(doingThat);
    } else {
      f->errText = writeFailText(m, msg.err);
    }
    return {};
  }
  m.offline = false;
  dropForm(m, msg.from);
  notice(m, msg.open ? "Open to new subnuvrels." : "Closed to new subnuvrels.");
  return cmdNuvrels(m, msg.district, true);
}

lines nuvrelSubsChooser::view(Model& m, int w, int h) {
  const Theme& th = modelTheme(m);
  lines out = wrapStyled(head, w, th.Primary);
  out.emplace_back();
  switch (step) {
    case choose:
      for (const auto& [key, label] : {std::pair<std::string, std::string>{"o", openLabel(row)}, {"c", capLabel}}) {
        out.push_back(tui::row(w, false, {plain("  "), styled(key, th.Accent), plain("  "), styled(label, th.Text)}, {},
                          th.Selected));
      }
      out.emplace_back();
      out.push_back(
          textLine(w, "Press the key of what to do. Every action is confirmed and logged in public.", th.Dim));
      break;
    case enterCap:
      out.push_back(textLine(w, "The most subnuvrels it may have (0 = no cap):", th.Text));
      vecutil::Append(out, indentLines(capEd.view(std::max(2, w - 2), 1, !busy, lookOf(th)), w));
      break;
    case askOpen:
      out.push_back(textLine(w, row.SubsOpen ? "Close it to new subnuvrels? y/n" : "Open it to new subnuvrels? y/n",
                             th.Warning));
      break;
    case askCap:
      out.push_back(textLine(w, cap == 0 ? "Remove its cap? y/n" : "Cap it at " + std::to_string(cap) + "? y/n",
                             th.Warning));
      break;
  }
  if (busy) out.push_back(textLine(w, "Working\u2026", th.Dim));
  else if (!errText.empty()) vecutil::Append(out, wrapStyled(errText, w, th.Error));
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
