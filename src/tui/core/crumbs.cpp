#include "tui/core/crumbs.hpp"

#include <string>
#include <utility>

#include "base/vecutil.hpp"
#include "term/key.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/labels.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/places.hpp"
#include "tui/people/mail.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/writing/composer.hpp"

namespace nuvrel::tui {

namespace {

constexpr int kMaxBackPresses = 16;

template <class S>
screen* findOf(Model& m, const std::function<bool(S&)>& test) {
  return stackFind(m, [&](screen& s) {
    auto* t = dynamic_cast<S*>(&s);
    return t != nullptr && test(*t);
  });
}

const districtRow* districtOf(const Model& m, std::string_view slug) {
  for (const auto& d : m.districts) {
    if (d.Slug == slug) return &d;
  }
  return nullptr;
}

screen* districtList(Model& m, std::string_view district, const threadList* except,
                     const std::function<bool(threadList&)>& also) {
  return findOf<threadList>(
      m, [&](threadList& l) { return &l != except && l.kind == listDistrict && l.slug == district && also(l); });
}

screen* nuvrelsOf(Model& m, std::string_view district) {
  return findOf<nuvrelList>(m, [&](nuvrelList& n) { return n.district == district; });
}

void appendZone(Model& m, std::vector<crumb>& to, std::string_view district) {
  if (auto z = zoneCrumb(m, district)) to.push_back(std::move(*z));
}

std::vector<crumb> homeCrumbs(Model& m, homePanes& hp) {
  static constexpr std::string_view kFeeds[] = {"Subscribed", "Hot", "Social", "Mix"};
  std::vector<crumb> out{{.text = "Home", .home = true}};
  if (hp.node) {
    for (const auto& t : nodeCrumbs(m, hp)) out.push_back({.text = crumbText(t)});
  } else {
    out.push_back({.text = std::string(kFeeds[hp.opt >= 0 && hp.opt < 4 ? hp.opt : 0])});
  }
  return out;
}

std::string nuvrelLabel(Model& m, const threadList& l) {
  if (l.nuvrel.empty()) return {};
  return l.nuvrel == "none" ? "general" : nuvrelTitleOf(m, l.slug, l.nuvrel);
}

std::vector<crumb> listCrumbs(Model& m, threadList& l) {
  if (l.kind == listHome) return {{.text = "Home", .home = true}};
  std::vector<crumb> out;
  appendZone(m, out, l.slug);
  std::string n = nuvrelLabel(m, l);
  out.push_back({.text = crumbText(l.title), .to = n.empty() ? nullptr : nuvrelsOf(m, l.slug)});
  if (!l.place.empty()) vecutil::Append(out, placeCrumbs(m, l.slug, l.place, placeTrailOf(m, l.place), true));
  if (!n.empty()) {
    screen* to = nullptr;
    if (!l.subnuvrel.empty()) {
      to = districtList(m, l.slug, &l, [&](threadList& o) { return o.nuvrel == l.nuvrel && o.subnuvrel.empty(); });
    }
    out.push_back({.text = crumbText(n), .to = to});
  }
  if (std::string s = subLabel(l); !s.empty()) out.push_back({.text = std::move(s)});
  return out;
}

std::vector<crumb> browseCrumbs(Model& m, browse& b) {
  if (b.zone.empty()) return {{.text = "Browse"}};
  return {{.text = "Browse", .to = findOf<browse>(m, [](browse& o) { return o.zone.empty(); })},
          {.text = crumbText(b.title)}};
}

std::vector<crumb> nuvrelsCrumbs(Model& m, nuvrelList& n) {
  std::vector<crumb> out;
  appendZone(m, out, n.district);
  out.push_back({.text = crumbText(n.title)});
  return out;
}

std::vector<crumb> locationCrumbs(Model& m, screen& s) {
  std::vector<crumb> out;
  std::string loc = s.location(m);
  constexpr std::string_view sep = " · ";
  for (size_t from = 0; from <= loc.size();) {
    size_t at = loc.find(sep, from);
    std::string part = crumbText(std::string_view(loc).substr(from, at == std::string::npos ? at : at - from));
    if (!part.empty()) out.push_back({.text = std::move(part)});
    if (at == std::string::npos) break;
    from = at + sep.size();
  }
  if (out.empty()) out.push_back({.text = crumbText(s.name())});
  return out;
}

std::vector<crumb> threadCrumbs(Model& m, const threadRow& h) {
  std::vector<crumb> out;
  appendZone(m, out, h.DistrictKey);
  const districtRow* row = districtOf(m, h.DistrictKey);
  std::string name = row != nullptr && !row->Title.empty() ? row->Title : h.District;
  if (name.empty() && out.empty()) return {{.text = "Thread"}};
  if (!name.empty()) {
    screen* to = !h.Nuvrel.empty() ? nuvrelsOf(m, h.DistrictKey)
                                   : districtList(m, h.DistrictKey, nullptr, [](threadList&) { return true; });
    out.push_back({.text = crumbText(name), .to = to});
  }
  if (!h.PlaceKey.empty()) vecutil::Append(out, placeCrumbs(m, h.DistrictKey, h.PlaceKey, h.PlaceTrail, true));
  if (!h.Nuvrel.empty()) {
    screen* to = districtList(m, h.DistrictKey, nullptr,
                              [&](threadList& l) { return l.nuvrel == h.NuvrelKey && l.subnuvrel.empty(); });
    out.push_back({.text = crumbText(h.Nuvrel), .to = to});
  }
  if (!h.SubnuvrelKey.empty()) {
    screen* to = findOf<threadList>(
        m, [&](threadList& l) { return l.kind == listDistrict && l.subnuvrel == h.SubnuvrelKey; });
    out.push_back({.text = h.Subnuvrel, .to = to});
  }
  return out;
}

// What an esc press may change.
struct navPos {
  size_t depth = 0;
  const screen* top = nullptr;
  const overlay* over = nullptr;
  const readerState* reader = nullptr;
  const composer* dock = nullptr;
  pane focus = paneList;
  friend bool operator==(const navPos&, const navPos&) = default;
};

navPos navOf(Model& m) {
  return {m.stack.size(), &top(m), m.overlay.get(), m.reader ? &*m.reader : nullptr,
          m.reader ? m.reader->dock.get() : nullptr, m.focus};
}

term::Key escKey() {
  term::Key k;
  k.code = term::KeyEscape;
  return k;
}

bool listHasKeys(Model& m) { return m.focus == paneList && (!m.reader || !m.reader->dock); }

}  // namespace

screen* stackFind(Model& m, const std::function<bool(screen&)>& test) {
  for (const auto& s : m.stack) {
    if (s && test(*s)) return s.get();
  }
  return nullptr;
}

std::optional<crumb> zoneCrumb(Model& m, std::string_view district) {
  const districtRow* d = districtOf(m, district);
  if (d == nullptr || d->Zone.empty()) return std::nullopt;
  for (const auto& z : m.zones) {
    if (z.Slug != d->Zone) continue;
    return crumb{.text = crumbText(z.Title),
                 .to = findOf<browse>(m, [&](browse& b) { return b.zone == z.Slug; })};
  }
  return std::nullopt;
}

std::vector<crumb> readerCrumbs(Model& m, const readerState& r) {
  if (r.conv) return {{.text = "Mail", .to = mailOnStack(m)}, {.text = crumbText(r.conv->with)}};
  return threadCrumbs(m, r.head);
}

std::vector<crumb> screenCrumbs(Model& m, screen& s) {
  if (auto* hp = dynamic_cast<homePanes*>(&s)) return homeCrumbs(m, *hp);
  if (auto* l = dynamic_cast<threadList*>(&s)) return listCrumbs(m, *l);
  if (auto* n = dynamic_cast<nuvrelList*>(&s)) return nuvrelsCrumbs(m, *n);
  if (auto* b = dynamic_cast<browse*>(&s)) return browseCrumbs(m, *b);
  return locationCrumbs(m, s);
}

std::vector<crumb> crumbs(Model& m) {
  if (m.overlay) return {{.text = crumbText(m.overlay->title())}};
  if (m.focus == paneReader && m.reader) return readerCrumbs(m, *m.reader);
  return screenCrumbs(m, top(m));
}

stopCond backToScreen(const screen* target) {
  return [target](Model& m) { return !m.overlay && &top(m) == target && listHasKeys(m); };
}

bool homeReached(Model& m) { return atHome(m) && (!m.reader || listHasKeys(m)); }

term::Cmd backToHome(Model& m) { return backTo(m, homeReached); }

term::Cmd backTo(Model& m, const stopCond& stop) {
  std::vector<term::Cmd> cmds;
  for (int i = 0; i < kMaxBackPresses && !stop(m); ++i) {
    navPos before = navOf(m);
    cmds.push_back(handleKey(m, escKey()));
    sync(m);
    if (navOf(m) == before) break;
  }
  return join(std::move(cmds));
}

term::Cmd clickCrumb(Model& m, const crumb& c) {
  if (c.home) return backToHome(m);
  if (c.to == nullptr) return {};
  return backTo(m, backToScreen(c.to));
}

}  // namespace nuvrel::tui
