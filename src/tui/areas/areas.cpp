#include "tui/areas/areas.hpp"

#include <algorithm>

#include "base/strutil.hpp"
#include "client/api.hpp"
#include "term/messages.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/textfit.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

areaState& areasOf(Model& m) {
  if (!m.areas) m.areas.emplace();
  return *m.areas;
}

const nuvrelRow* knownRow(Model& m, const std::string& district, const std::string& nuvrel) {
  const auto* rows = nuvrelsKnown(m, district);
  if (rows == nullptr) return nullptr;
  auto it = std::ranges::find(*rows, nuvrel, &nuvrelRow::Slug);
  return it == rows->end() ? nullptr : &*it;
}

}  // namespace

lines nuvrelList::view(Model&, int, int) { return {title}; }

term::Cmd nuvrelList::uncovered(Model& m) { return join({cmdNuvrels(m, district, true), cmdDistricts(m)}); }

std::vector<crumb> nuvrelList::crumbs(Model& m) {
  std::vector<crumb> out;
  if (auto z = zoneCrumb(m, district)) out.push_back(std::move(*z));
  out.push_back({.text = crumbText(title)});
  return out;
}

term::Cmd cmdNuvrels(Model& m, const std::string& district, bool quiet) {
  zst(m, district).loading = true;
  return apiValueCmd<nuvrelsMsg, &nuvrelsMsg::d>(
      m.d, [district](client::API& a, const Context& c) { return a.District(c, district); },
      {.district = district, .quiet = quiet});
}

term::Cmd cmdNuvrelsCached(Model& m, const std::string& district, bool quiet) { return cmdNuvrels(m, district, quiet); }

void noteNuvrels(Model& m, const client::District& d) {
  nuvrelState& st = zst(m, d.Slug);
  st.rows.clear();
  for (const client::Nuvrel& n : d.Nuvrels) {
    std::string t = oneLine(cleanTitle(n.Title));
    st.rows.push_back({.Slug = n.Slug,
                       .Title = t.empty() ? cleanTag(n.Slug) : t,
                       .Market = n.Marketplace,
                       .SubsOpen = n.SubnuvrelsOpen,
                       .Subs = n.SubnuvrelCount});
  }
  st.loaded = true;
  st.loading = false;
}

nuvrelState& zst(Model& m, const std::string& district) { return areasOf(m).nuvrels[district]; }

const std::vector<nuvrelRow>* nuvrelsKnown(Model& m, const std::string& district) {
  const nuvrelState& st = zst(m, district);
  return st.loaded ? &st.rows : nullptr;
}

std::string nuvrelTitleOf(Model& m, const std::string& district, const std::string& nuvrel) {
  if (const nuvrelRow* r = knownRow(m, district, nuvrel)) return r->Title;
  return cleanTag(nuvrel);
}

bool nuvrelHasSubs(Model& m, const std::string& district, const std::string& nuvrel) {
  if (const nuvrelRow* r = knownRow(m, district, nuvrel); r && r->Subs > 0) return true;
  const subTreeState* t = subTreeOf(m, district, nuvrel);
  return t != nullptr && !t->rows.empty();
}

bool nuvrelSubsOpen(Model& m, const std::string& district, const std::string& nuvrel) {
  const nuvrelRow* r = knownRow(m, district, nuvrel);
  return r == nullptr || r->SubsOpen;
}

const districtRow* districtOf(Model& m, const std::string& slug) {
  auto it = std::ranges::find(m.districts, slug, &districtRow::Slug);
  return it == m.districts.end() ? nullptr : &*it;
}

std::string subKey(const std::string& district, const std::string& nuvrel) { return district + "/" + nuvrel; }

const subTreeState* subTreeOf(Model& m, const std::string& district, const std::string& nuvrel) {
  if (!m.areas) return nullptr;
  auto it = m.areas->subTrees.find(subKey(district, nuvrel));
  return it == m.areas->subTrees.end() ? nullptr : &it->second;
}

term::Cmd cmdSubTree(Model& m, const std::string& district, const std::string& nuvrel) {
  if (!m.d.API || district.empty() || nuvrel.empty()) return {};
  subTreeState& t = areasOf(m).subTrees[subKey(district, nuvrel)];
  if (t.loaded || t.loading) return {};
  t.loading = true;
  client::SubnuvrelListOpts o;
  o.Sort = "active";
  o.Limit = 50;
  return apiValueCmd<subTreeMsg, &subTreeMsg::page>(
      m.d, [district, nuvrel, o](client::API& a, const Context& c) { return a.ListSubnuvrels(c, district, nuvrel, o); },
      {.key = subKey(district, nuvrel)});
}

term::Cmd cmdSubDetail(Model&, const std::string&) { return {}; }

bool subManage(Model&, const std::string&) { return false; }

Result<client::ThreadPage> subnuvrelPage(const Context& c, client::API& api, const std::string& district,
                                         const std::string& nuvrel, const std::string& subnuvrel,
                                         const std::string& sort, const std::string& tag, const std::string& cursor) {
  client::ListOpts o;
  o.Sort = sort;
  o.Tag = tag;
  o.Cursor = cursor;
  if (subnuvrel == "none") {
    o.Nuvrel = nuvrel;
    o.Subnuvrel = subnuvrel;
    return api.DistrictThreads(c, district, o);
  }
  return api.SubnuvrelThreads(c, subnuvrel, o);
}

std::string subLabel(const threadList& l) {
  if (l.subnuvrel.empty()) return {};
  if (l.subnuvrel == "none") return "general";
  return "s/" + cleanTag(l.subnuvrel);
}

bool inSubnuvrel(const threadList& l) { return !l.subnuvrel.empty() && l.subnuvrel != "none"; }

lines subnuvrelList::view(Model&, int, int) { return {title}; }

std::shared_ptr<subnuvrelList> newSubnuvrelList(std::string district, std::string title, std::string nuvrel,
                                                std::string sort) {
  auto s = std::make_shared<subnuvrelList>();
  s->district = std::move(district);
  s->title = std::move(title);
  s->nuvrel = std::move(nuvrel);
  s->sort = std::move(sort);
  return s;
}

term::Cmd openManageSubnuvrel(Model& m, const std::string& slug) {
  notice(m, "Loading s/" + cleanTag(slug) + "… try again in a moment.");
  return cmdSubDetail(m, slug);
}

term::Cmd openNewSubnuvrel(Model& m, const std::string&, const std::string&) {
  notice(m, "Not available yet.");
  return {};
}

void setNuvrelSubscribed(Model&, const std::string&, const std::string&, bool) {}

void setSubnuvrelSubscribed(Model&, const std::string&, bool) {}

std::pair<term::Cmd, bool> subnuvrelUpdate(Model& m, const term::Msg& msg) {
  if (const auto* n = msg.as<nuvrelsMsg>()) {
    zst(m, n->district).loading = false;
    if (!n->err) noteNuvrels(m, n->d);
    return {{}, false};
  }
  if (const auto* t = msg.as<subTreeMsg>()) {
    subTreeState& st = areasOf(m).subTrees[t->key];
    st.loading = false;
    st.failed = static_cast<bool>(t->err);
    if (!t->err) {
      st.loaded = true;
      st.rows.clear();
      for (const auto& s : t->page.Subnuvrels) st.rows.push_back(rowSubnuvrel(s));
    }
    return {{}, true};
  }
  return {{}, false};
}

namespace {

struct subFindTickMsg {
  std::string term{};
};
struct subFoundMsg {
  std::string term{};
  client::SubnuvrelSearch found{};
  Error err{};
};
// Terms kept in the search cache.
constexpr size_t kFoundTerms = 32;

bool cached(const subFindState& f, const std::string& term) {
  return std::ranges::any_of(f.cache, [&](const subFound& e) { return e.term == term; });
}

term::Cmd searchNow(Model& m, const std::string& term) {
  subFindState& f = areasOf(m).find;
  if (f.pending != term) return {};
  f.pending.clear();
  f.searching = term;
  return apiValueCmd<subFoundMsg, &subFoundMsg::found>(
      m.d, [term](client::API& a, const Context& c) { return a.SearchSubnuvrels(c, term, 0); }, {.term = term});
}

void keepFound(Model& m, const subFoundMsg& msg) {
  subFindState& f = areasOf(m).find;
  if (f.searching == msg.term) f.searching.clear();
  if (msg.err) return;
  std::erase_if(f.cache, [&](const subFound& e) { return e.term == msg.term; });
  subFound e{.term = msg.term};
  for (const auto& s : msg.found.Subnuvrels) e.rows.push_back(rowSubnuvrel(s));
  f.cache.insert(f.cache.begin(), std::move(e));
  if (f.cache.size() > kFoundTerms) f.cache.resize(kFoundTerms);
}

// The lower-cased text a subnuvrel is found by: its slug as a tag, a blank and its title.
std::string findText(const subnuvrelRow& r) { return strutil::AsciiLower(cleanTag(r.Slug) + " " + r.Title); }

}  // namespace

std::pair<term::Cmd, bool> subFindUpdate(Model& m, const term::Msg& msg) {
  if (const auto* t = msg.as<subFindTickMsg>()) return {searchNow(m, t->term), true};
  if (const auto* f = msg.as<subFoundMsg>()) {
    keepFound(m, *f);
    return {{}, true};
  }
  return {{}, false};
}

subnuvrelRow rowSubnuvrel(const client::Subnuvrel& s) {
  std::string t = oneLine(cleanTitle(s.Title));
  return {.Slug = s.Slug,
          .Title = t.empty() ? cleanTag(s.Slug) : t,
          .District = s.District,
          .DistrictTitle = oneLine(cleanTitle(s.DistrictTitle)),
          .Nuvrel = s.Nuvrel,
          .NuvrelTitle = oneLine(cleanTitle(s.NuvrelTitle)),
          .Market = s.Marketplace};
}

std::optional<subnuvrelRow> subRowKnown(Model& m, const std::string& slug) {
  if (slug.empty()) return std::nullopt;
  areaState& a = areasOf(m);
  for (const auto& [key, tree] : a.subTrees) {
    auto it = std::ranges::find(tree.rows, slug, &subnuvrelRow::Slug);
    if (it != tree.rows.end()) return *it;
  }
  if (m.subs) {
    for (const subSub& s : m.subs->subnuvrels) {
      if (s.Slug != slug) continue;
      return subnuvrelRow{.Slug = s.Slug,
                          .Title = s.Title,
                          .District = s.District,
                          .DistrictTitle = districtTitle(m, s.District),
                          .Nuvrel = s.Nuvrel,
                          .NuvrelTitle = s.NuvrelTitle};
    }
  }
  for (const subFound& e : a.find.cache) {
    auto it = std::ranges::find(e.rows, slug, &subnuvrelRow::Slug);
    if (it != e.rows.end()) return *it;
  }
  return std::nullopt;
}

std::string subFindTerm(std::string_view text) {
  std::string out = strutil::AsciiLower(strutil::JoinWords(text));
  if (out.starts_with("s/")) out.erase(0, 2);
  return out;
}

term::Cmd findSubnuvrels(Model& m, std::string_view text) {
  subFindState& f = areasOf(m).find;
  std::string term = subFindTerm(text);
  if (term.size() < 2 || term.find(' ') != std::string::npos || cached(f, term) || f.searching == term) {
    f.pending.clear();
    return {};
  }
  f.pending = term;
  return tick(m, std::chrono::milliseconds(300), [term](auto) -> term::Msg { return subFindTickMsg{term}; });
}

std::vector<subnuvrelRow> foundSubnuvrels(Model& m, std::string_view text) {
  std::string term = subFindTerm(text);
  std::vector<subnuvrelRow> out;
  if (term.empty()) return out;
  for (const subFound& e : areasOf(m).find.cache) {
    for (const subnuvrelRow& r : e.rows) {
      if (std::ranges::find(out, r.Slug, &subnuvrelRow::Slug) != out.end()) continue;
      if (findText(r).find(term) != std::string::npos) out.push_back(r);
    }
  }
  return out;
}

term::Cmd onPendingSub(Model& m, const subDetailMsg&) {
  m.pendingSub.clear();
  return {};
}

std::vector<std::pair<std::string, std::string>> nuvrelPicker::entries(Model& m) const {
  std::vector<std::pair<std::string, std::string>> out{{"", "(all nuvrels)"}, {"none", "general"}};
  for (const nuvrelRow& r : zst(m, tl->slug).rows) out.emplace_back(r.Slug, r.Title);
  return out;
}

term::Cmd nuvrelPicker::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  auto e = entries(m);
  int last = static_cast<int>(e.size()) - 1;
  std::string n = keyName(*k);
  if (n == "k" || n == "up") cursor = std::clamp(cursor - 1, 0, last);
  else if (n == "j" || n == "down") cursor = std::clamp(cursor + 1, 0, last);
  else if (n == "enter" || n == "right" || n == "l") {
    auto list = tl;
    std::string pick = e[static_cast<size_t>(std::clamp(cursor, 0, last))].first;
    if (m.overlay.get() == this) m.overlay.reset();
    return list->setNuvrel(m, pick);
  } else if ((n == "esc" || n == "q" || n == "h" || n == "left") && m.overlay.get() == this) {
    m.overlay.reset();
  }
  return {};
}

lines nuvrelPicker::view(Model& m, int w, int h) {
  auto e = entries(m);
  lines out{fitLine("Pick a nuvrel", w), fitLine("", w)};
  if (!zst(m, tl->slug).loaded) out.push_back(fitLine("Loading…", w));
  cursor = std::clamp(cursor, 0, static_cast<int>(e.size()) - 1);
  for (int i = 0; i < static_cast<int>(e.size()); ++i) {
    out.push_back(fitLine((i == cursor ? "> " : "  ") + e[static_cast<size_t>(i)].second, w));
  }
  out.resize(static_cast<size_t>(std::max(h, 0)), fitLine("", w));
  return out;
}

}  // namespace nuvrel::tui
