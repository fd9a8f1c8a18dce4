/*
 * Chooses the sponsor that suits the district in view and lays out its card as rows for the info
 * rail. districtInView reduces the focused reader or the top screen to a district key, sponsorFor
 * looks for a loaded sponsor with that key, and infoSponsorCard pairs each row with its action
 * code. The choice is not stored: a click on the link works it out again from the model.
 */
#include <algorithm>
#include <memory>

#include "links/links.hpp"
#include "tui/agents/state.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

std::string cardText(std::string_view text) { return oneLine(cleanTitle(text)); }

// The sponsor of the card shown now; none while no card shows.
const client::Sponsor* shownSponsor(const Model& m) { return sponsorFor(m, districtInView(m)); }

// The card's link when it passes inspection.
std::optional<links::Info> cardLink(const client::Sponsor& s) {
  if (!s.Card || s.Card->Link.empty()) return std::nullopt;
  return links::Inspect(s.Card->Link);
}

}  // namespace

std::string districtInView(const Model& m) {
  if (m.focus == paneReader && m.reader) {
    const readerState& r = *m.reader;
    // A conversation gives an empty key, for which sponsorFor returns null, so no card shows
    // beside it.
    if (readerConv(r) != nullptr) return {};
    return readerHead(r).DistrictKey;
  }
  if (m.stack.empty()) return {};
  const screen& s = top(m);
  if (const threadList* l = asList(&s)) {
    const listScope& sc = scopeOf(*l);
    return sc.kind == listDistrict ? sc.slug : std::string();
  }
  if (auto a = areaListOf(s)) return a->district;
  if (auto p = placesShown(s)) return p->district;
  return {};
}

// The pointer leads into the model's own list, so it must not be kept past a change to that list.
const client::Sponsor* sponsorFor(const Model& m, const std::string& district) {
  if (district.empty() || !m.spons || !m.spons->on || !m.spons->loaded) return nullptr;
  for (const client::Sponsor& s : m.spons->list) {
    if (!s.Card || s.Card->Lines.empty()) continue;
    if (std::ranges::find(s.RelevantDistricts, district) != s.RelevantDistricts.end()) return &s;
  }
  return nullptr;
}

std::vector<std::pair<styledLine, int>> infoSponsorCard(const Model& m, int w) {
  const client::Sponsor* sp = shownSponsor(m);
  if (sp == nullptr) return {};
  const Theme& th = modelTheme(m);
  std::vector<std::pair<styledLine, int>> out;
  std::vector<seg> label{styled("Ad", th.BotBadge)};
  if (sp->OwnerConnection) label.push_back(styled(" · owner's co", th.Primary));
  std::vector<seg> tail{styled(" · ", th.Primary), styled("why?", th.Link)};
  // When the label and "why?" do not fit side by side, "why?" gets its own row; both rows carry
  // the same code.
  if (w >= segsWidth(label) + segsWidth(tail)) {
    label.insert(label.end(), tail.begin(), tail.end());
    out.emplace_back(row(w, false, label, {}, th.Selected), infoSponsor);
  } else {
    out.emplace_back(row(w, false, label, {}, th.Selected), infoSponsor);
    out.emplace_back(textLine(w, "why?", th.Link), infoSponsor);
  }
  const auto& lines = sp->Card->Lines;
  // Only the first two lines are considered. One that is empty after cleaning is skipped, and a
  // third does not take its place.
  for (size_t i = 0; i < lines.size() && i < 2; ++i) {
    if (std::string text = cardText(lines[i]); !text.empty()) out.emplace_back(textLine(w, text, th.Text), infoNone);
  }
  if (auto link = cardLink(*sp)) {
    // HostEnd is capped at the URL's length because substr throws when its start lies past the
    // end.
    std::string shown = cleanTitle(link->Host + link->URL.substr(std::min(link->HostEnd, link->URL.size())));
    // The arrow and its space take two columns, hence w - 2.
    std::vector<seg> segs{styled("→ ", th.Dim), linkStyled(Trim(shown, std::max(w - 2, 1)), th.Link)};
    out.emplace_back(row(w, false, segs, {}, th.Selected), infoSponsorLink);
  }
  return out;
}

void showSponsorWhy(Model& m) { m.overlay = std::make_shared<sponsorWhy>(); }

term::Cmd clickSponsorLink(Model& m) {
  const client::Sponsor* sp = shownSponsor(m);
  if (sp == nullptr || !cardLink(*sp)) return {};
  openSponsorLink(m, sp->Card->Link, cardText(sp->Name));
  return {};
}

}  // namespace nuvrel::tui
