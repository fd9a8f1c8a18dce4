/*
 * Keeps what is known of the districts' place trees in the model and opens the screens that show
 * them. cmdPlaces marks a level as loading and asks for it, onPlaces fills the level's record from
 * the reply, and the screens read it through plist or placeLoaded. Levels are kept by district and
 * path, but titles by path alone, so placeTrailOf can name a place whose own level has not loaded.
 * The member's own place is kept in the client config for the current server. The opening
 * functions push levels from the top down, so that going back climbs the tree.
 */
#include "tui/home/places.hpp"

#include <utility>

#include "base/boxed.hpp"
#include "client/errors.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/core/crumbs.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

int64_t nonNegative(int64_t n) { return n < 0 ? 0 : n; }

// config.toml keeps at most this much of a title; a joined "City, State" may be longer.
constexpr int kSavedTitleMax = 200;

// A hit's trail is sent as the places above it; read as a place's, it ends at the hit itself.
std::vector<placeCrumb> hitTrail(const client::PlaceItem& c) {
  const client::PlaceRef self{.Path = c.Path, .Title = c.Title, .Trail = c.Trail};
  return cleanPlaceTrail(&self);
}

}  // namespace

// Negative counts become 0, and a missing last activity becomes 0, which the screens read as none
// yet. The trail is filled for search hits; children of a level do not need one.
placeItem placeItemOf(const client::PlaceItem& c, bool withTrail) {
  return {.Path = c.Path, .Title = cleanPlaceTitle(c.Title, c.Path), .Threads = nonNegative(c.ThreadCount),
          .Last = c.LastActivity ? unixMs(*c.LastActivity) : 0, .Children = nonNegative(c.ChildCount),
          .Trail = withTrail ? hitTrail(c) : std::vector<placeCrumb>{}};
}

styledLine placeFilterLine(const Model& m, int width, bool editing, const std::string& filter, std::string_view idle) {
  const Theme& th = modelTheme(m);
  if (editing) return row(width, false, {styled("/ ", th.Accent), plain(filter), styled("_", th.Accent)}, {}, th.Selected);
  if (!filter.empty()) return textLine(width, "Filter: " + filter + " (esc clears)", th.Dim);
  return textLine(width, idle, th.Dim);
}

// The line break keeps the two parts apart: without it, "ab" with "c" and "a" with "bc" would
// share a key.
std::string plKey(std::string_view district, std::string_view path) {
  return std::string(district) + "\n" + std::string(path);
}

// The state is made at the first call with a model that can be changed. The const form below gives
// one shared empty state instead.
placeState& placesOf(Model& m) {
  if (!m.places) m.places.emplace();
  return *m.places;
}

const placeState& placesOf(const Model& m) {
  static const placeState none;
  return m.places ? *m.places : none;
}

// Looking up a level here creates an empty record for it. The const form adds nothing and shows an
// unknown level as empty and not loaded.
placeLoad& plist(Model& m, std::string_view district, std::string_view path) {
  return placesOf(m).placeLists[plKey(district, path)];
}

const placeLoad& plist(const Model& m, std::string_view district, std::string_view path) {
  static const placeLoad none;
  const auto& lists = placesOf(m).placeLists;
  auto it = lists.find(plKey(district, path));
  return it != lists.end() ? it->second : none;
}

// Null for a level that is unknown or not yet loaded, so a caller can tell missing figures from
// real zeros.
const placeLoad* placeLoaded(const Model& m, std::string_view district, std::string_view path) {
  const auto& lists = placesOf(m).placeLists;
  auto it = lists.find(plKey(district, path));
  return it != lists.end() && it->second.loaded ? &it->second : nullptr;
}

void notePlaceTitle(Model& m, const std::string& path, const std::string& title) {
  if (okPlacePath(path) && !title.empty()) placesOf(m).placeTitles[path] = title;
}

std::vector<placeCrumb> placeTrailOf(const Model& m, std::string_view path) {
  if (path.empty()) return {};
  std::vector<std::string> steps = placeAncestors(path);
  steps.emplace_back(path);
  const auto& titles = placesOf(m).placeTitles;
  std::vector<placeCrumb> out;
  for (auto& p : steps) {
    auto t = titles.find(p);
    // The title is worked out before the path is moved into the crumb, since both the lookup and
    // the fallback read it. A place with no noted title is named from its path.
    std::string title = t != titles.end() && !t->second.empty() ? t->second : placeSegTitle(p);
    out.push_back({.Path = std::move(p), .Title = std::move(title)});
  }
  return out;
}

// Without an API nothing is marked, since no reply would come to clear the loading mark. Calls for
// a level already loading are not merged.
term::Cmd cmdPlaces(Model& m, const std::string& district, const std::string& parent) {
  if (!m.d.API) return {};
  plist(m, district, parent).loading = true;
  return apiValueCmd<placesMsg, &placesMsg::list>(
      m.d, [district, parent](client::API& api, const Context& c) { return api.Places(c, district, parent); },
      placesMsg{.district = district, .parent = parent});
}

term::Cmd onPlaces(Model& m, const placesMsg& msg) {
  placeLoad& l = plist(m, msg.district, msg.parent);
  l.loading = false;
  // An error leaves the items and totals of an earlier load in place. It is reported only when
  // there is nothing to show instead; being offline just sets the flags.
  if (msg.err) {
    l.failed = true;
    l.offline = client::IsOffline(msg.err);
    if (l.offline) {
      m.offline = true;
    } else if (!l.loaded) {
      fail(m, "load the places", msg.err);
    }
    return {};
  }
  online(m);
  l.failed = l.offline = false;
  l.loaded = true;
  l.trail = cleanPlaceTrail(valueOf(msg.list.Place));
  // The trail names the places above this level too, so their titles become known even if their
  // levels were never opened.
  for (const placeCrumb& c : l.trail) notePlaceTitle(m, c.Path, c.Title);
  l.total = nonNegative(msg.list.ThreadCount);
  l.last = msg.list.LastActivity ? unixMs(*msg.list.LastActivity) : 0;
  l.items.clear();
  for (const client::PlaceItem& c : msg.list.Children) {
    if (!okPlacePath(c.Path)) continue;
    placeItem it = placeItemOf(c, false);
    notePlaceTitle(m, it.Path, it.Title);
    l.items.push_back(std::move(it));
  }
  l.nuvrels.clear();
  // Should a nuvrel be sent twice, its last entry counts.
  for (const client::PlaceNuvrelCount& n : msg.list.Nuvrels) l.nuvrels[n.Nuvrel] = n;
  return {};
}

// A saved path that okPlacePath refuses reads as no place set.
std::optional<clientconfig::HomePlace> homePlace(const Model& m) {
  auto h = m.d.Config.HomePlaceFor(m.d.Config.Server);
  if (!h || !okPlacePath(h->Path)) return std::nullopt;
  return h;
}

std::string homePlaceTitle(const Model& m) {
  auto h = homePlace(m);
  if (!h) return {};
  std::string t = oneLine(cleanTitle(h->Title));
  return t.empty() ? placeShortOf(placeTrailOf(m, h->Path)) : t;
}

// An empty path clears the place. False comes back only when config.toml could not be read or
// saved, and the notice for that has then been shown, so callers put up their own only on true.
bool setHomePlace(Model& m, const std::string& path, const std::string& title) {
  if (!path.empty() && !okPlacePath(path)) return true;
  const std::string saved = capInput(title, kSavedTitleMax);
  // The session's config changes first, so the place holds until the program ends even if the file
  // cannot be written.
  m.d.Config.SetHomePlace(m.d.Config.Server, path, saved);
  if (m.d.ConfigDir.empty()) return true;
  // The file is read afresh and only the place is changed in it, so the session's other settings
  // are not written out with it. If reading fails, nothing is saved over the file.
  clientconfig::Loaded file = clientconfig::Load(m.d.ConfigDir);
  bool ok = static_cast<bool>(file.status);
  if (ok) {
    file.config.SetHomePlace(m.d.Config.Server, path, saved);
    ok = static_cast<bool>(clientconfig::Save(m.d.ConfigDir, file.config));
  }
  if (!ok) notice(m, "Your place is set for this session, but config.toml could not be saved.");
  return ok;
}

std::shared_ptr<threadList> newPlaceThreadList(Model& m, std::string district, std::string title, std::string place) {
  auto l = newDistrictList(m, std::move(district), std::move(title));
  scopeOf(*l).place = std::move(place);
  return l;
}

// Goes to the nuvrels if either the district's count or the loaded list shows some, else straight
// to the threads. An empty place means the whole district.
term::Cmd openPlaceNuvrels(Model& m, const std::string& district, const std::string& title, const std::string& place) {
  const districtRow* d = districtOf(m, district);
  const std::vector<nuvrelRow>* known = nuvrelsKnown(m, district);
  bool hasNuvrels = (d != nullptr && d->NuvrelCount > 0) || (known != nullptr && !known->empty());
  if (hasNuvrels) return openNuvrels(m, district, title, place);
  return push(m, asScreen(newPlaceThreadList(m, district, title, place)));
}

term::Cmd openPlace(Model& m, const std::string& district, const std::string& title, const std::string& path,
                    bool asList) {
  if (asList) return push(m, newPlaceList(district, title, path));
  return openPlaceNuvrels(m, district, title, path);
}

term::Cmd openPlaceChain(Model& m, const std::string& district, const std::string& title, const std::string& from,
                         const std::string& path, bool asList) {
  std::vector<term::Cmd> cmds;
  const int fromDepth = placeDepth(from);
  for (const std::string& a : placeAncestors(path)) {
    // Levels down to from are taken to be on the stack already. From depth 1 to a place at depth
    // 3, only the list at depth 2 is added before the place itself. Each push happens here in the
    // loop; join just gathers their commands.
    if (placeDepth(a) > fromDepth) cmds.push_back(push(m, newPlaceList(district, title, a)));
  }
  cmds.push_back(openPlace(m, district, title, path, asList));
  return join(std::move(cmds));
}

// The top level is pushed before the home place's chain, so backing out of the home place ends at
// the full list. A home place at depth 3 opens as threads, a higher one as a list.
term::Cmd openDistrictByPlace(Model& m, const districtRow& d) {
  term::Cmd first = push(m, newPlaceList(d.Slug, d.Title, ""));
  auto h = homePlace(m);
  if (!h) return first;
  return join({std::move(first), openPlaceChain(m, d.Slug, d.Title, "", h->Path, placeDepth(h->Path) < 3)});
}

// The trail from the place's own loaded level comes first; noted titles or the path serve until
// then.
std::string placeLabel(const Model& m, const std::string& district, const std::string& place) {
  if (place.empty()) return {};
  auto l = placesOf(m).placeLists.find(plKey(district, place));
  if (l != placesOf(m).placeLists.end() && !l->second.trail.empty()) return l->second.trail.back().Title;
  auto t = placeTrailOf(m, place);
  return t.empty() ? std::string() : t.back().Title;
}

const screen* placeListOnStack(const Model& m, std::string_view district, std::string_view parent) {
  return stackFindOf<placeList>(m, [&](const placeList& p) { return p.district == district && p.parent == parent; });
}

std::optional<placesAt> placesShown(const screen& s) {
  const auto* p = dynamic_cast<const placeList*>(&s);
  if (p == nullptr) return std::nullopt;
  return placesAt{.district = p->district, .parent = p->parent};
}

const screen* placeNuvrelsOnStack(const Model& m, std::string_view district, std::string_view place) {
  return stackFind(m, [&](const screen& s) {
    auto a = areaListOf(s);
    return a && !a->subnuvrels && a->district == district && a->place == place;
  });
}

std::vector<crumb> placeCrumbs(const Model& m, std::string_view district, std::string_view place,
                               const std::vector<placeCrumb>& trail, bool toNuvrels) {
  std::vector<crumb> out;
  for (const placeCrumb& c : placeCrumbParts(trail)) {
    const screen* to = nullptr;
    // With toNuvrels, the last place leads to its nuvrel screen if that is on the stack, else to
    // its place list like the crumbs before it. A place with neither gets a crumb that leads
    // nowhere.
    if (toNuvrels && c.Path == place) to = placeNuvrelsOnStack(m, district, place);
    if (to == nullptr) to = placeListOnStack(m, district, c.Path);
    out.push_back({.text = crumbText(c.Title), .to = to});
  }
  return out;
}

}  // namespace nuvrel::tui

namespace nuvrel::tui {

std::vector<paletteCmd> placeCommands(Model& m) {
  std::vector<paletteCmd> out{{.name = "set my place",
                               .note = "Make the selected place your own (kept only on this computer).",
                               .key = keyMyPlace}};
  if (std::string t = homePlaceTitle(m); !t.empty()) {
    // Offered only while a place is set. Its title is put into the note when the commands are
    // built, while run works on the model it is handed.
    out.push_back({.name = "clear my place",
                   .note = "Forget your place (" + t + "). It was kept only on this computer.",
                   .run = [](Model& mm) -> term::Cmd {
                     if (setHomePlace(mm, "", "")) notice(mm, "Your place is cleared. It was kept only on this computer.");
                     return {};
                   }});
  }
  return out;
}

}  // namespace nuvrel::tui
