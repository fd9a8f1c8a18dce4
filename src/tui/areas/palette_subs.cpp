/*
 * Turns the nuvrel the member is at, and the subnuvrels the interface knows, into palette
 * commands. hereNuvrel finds the place from the focused reader or the top screen, and both the
 * refusals and the actions ask it afresh, so neither relies on an earlier answer. Go-to commands
 * from held subnuvrels, typed paths and search results share one builder, which ends in
 * goSubnuvrel. Asking for a search and listing its results derive the term through the same
 * function, so the results are looked up under the term that was asked.
 */
#include "tui/areas/palette_subs.hpp"

#include <algorithm>
#include <set>

#include "base/strutil.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// ASCII lower case only. typedSubnuvrel does not fold case, so "s/Cats" is not taken as a whole
// path, while the search term is lower-cased first.
bool pathChar(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// The form for labels and for spotting duplicates. It can come out empty, and callers that take
// slugs from records skip those.
std::string shownSlug(std::string_view raw) { return strutil::AsciiLower(cleanTag(raw)); }

// shown is only for the label; the command owns raw, the slug as the record has it, because it can
// run after the row it came from is gone.
paletteCmd goCmd(const std::string& shown, std::string note, std::string raw) {
  return {"go to s/" + shown, std::move(note), 0, {},
          [raw = std::move(raw)](Model& m) { return goSubnuvrel(m, raw); }};
}

// A district thread list outside the general area: its district and nuvrel.
std::pair<std::string, std::string> listPlace(const threadList* list) {
  if (list == nullptr) return {};
  const listScope& l = scopeOf(*list);
  // A list without a nuvrel still returns its district with an empty second half, so callers have
  // to test both halves.
  if (l.kind != listDistrict || l.nuvrel == "none") return {};
  return {l.slug, l.nuvrel};
}

std::pair<std::string, std::string> treeOrFeedPlace(const Model& m, const homePanes& hp) {
  // The tree has the keys only in the wide layout, whatever the rail could take.
  if (m.geo.homeWide && homeFocusChosen(hp) == 0) {
    auto r = homeTreeSelected(m, hp);
    if (r && (r->kind == treeNuvrel || r->kind == treeSubnuvrel || r->kind == treeMore)) {
      return {r->district, r->nuvrel};
    }
    // With the tree focused, a row of another kind means no place at all. The feed's list is not
    // used instead, since it does not have the keys.
    return {};
  }
  return listPlace(homeFeedChosen(hp));
}

const std::string placeRefusal = "Open a nuvrel (its list, or select it on Nuvrels or in the directory) first.";

// An empty string means the command may run; other text is the reason it may not. manageRefusal
// follows the same rule.
std::string hereRefusal(const Model& m) {
  auto [d, n] = hereNuvrel(m);
  return d.empty() || n.empty() ? placeRefusal : "";
}

// The subnuvrel of the thread list on top, or "".
std::string topSubnuvrel(const Model& m) {
  const threadList* l = asList(&top(m));
  return l != nullptr && inSubnuvrel(*l) ? scopeOf(*l).subnuvrel : "";
}

std::string manageRefusal(const Model& m) {
  std::string slug = topSubnuvrel(m);
  if (slug.empty()) return "Open a subnuvrel's list first.";
  return stewardsSub(m, slug) ? "" : "Only its steward and staff can manage it.";
}

}  // namespace

std::pair<std::string, std::string> hereNuvrel(const Model& m) {
  // A focused reader wins over the screen below it, even when its thread has empty keys. A
  // conversation belongs to no nuvrel, so it falls through to the top screen.
  if (m.reader && m.focus == paneReader && !readerConv(*m.reader)) {
    const threadRow& h = readerHead(*m.reader);
    return {h.DistrictKey, h.NuvrelKey};
  }
  const screen& s = top(m);
  if (const threadList* l = asList(&s)) return listPlace(l);
  if (const homePanes* hp = homePanesOnTop(m)) return treeOrFeedPlace(m, *hp);
  if (const auto* nl = dynamic_cast<const nuvrelList*>(&s)) {
    auto r = nl->selected(m);
    // The rows for all threads and for the general threads carry no slug, so only a nuvrelOne row
    // names a place.
    if (r && r->kind == nuvrelOne) return {nl->district, r->slug};
    return {};
  }
  if (const auto* sl = dynamic_cast<const subnuvrelList*>(&s)) return {sl->district, sl->nuvrel};
  return {};
}

std::vector<paletteCmd> subnuvrelCommands(Model& m) {
  std::vector<paletteCmd> out{
      {"subnuvrels", "Every subnuvrel of this nuvrel, with a sort and a filter.", 0, hereRefusal,
       [](Model& mm) -> term::Cmd {
         auto [d, n] = hereNuvrel(mm);
         if (d.empty() || n.empty()) return {};
         return push(mm, newSubnuvrelList(d, districtTitle(mm, d), n, "active"));
       }},
      {"new subnuvrel", "Start a community under this nuvrel (the form says first if you cannot yet).", 0,
       hereRefusal,
       [](Model& mm) {
         auto [d, n] = hereNuvrel(mm);
         return openNewSubnuvrel(mm, d, n);
       }},
      {"manage subnuvrel", "Steward or staff: edit this subnuvrel's title and description, or delete it while empty.",
       0, manageRefusal, [](Model& mm) { return openManageSubnuvrel(mm, topSubnuvrel(mm)); }},
  };
  std::set<std::string> seen;
  // Compares shown slugs but keeps the raw one of the first arrival. Subscriptions are added
  // before the trees, so if both hold a slug that differs only in case, the subscription's
  // spelling is the one that is opened.
  auto add = [&](const std::string& raw) {
    std::string shown = shownSlug(raw);
    if (shown.empty() || !seen.insert(shown).second) return;
    out.push_back(goCmd(shown, "Open the threads of s/" + shown + ".", raw));
  };
  if (m.subs) {
    for (const subSub& s : m.subs->subnuvrels) add(s.Slug);
  }
  for (const auto& [key, tree] : areasOf(m).subTrees) {
    for (const subnuvrelRow& r : tree.rows) add(r.Slug);
  }
  return out;
}

std::optional<paletteCmd> typedSubnuvrel(std::string_view text) {
  // "go to s/cats" loses six characters here and two more below, leaving "cats". The prefix is
  // optional, so "s/cats" gives the same.
  if (text.starts_with("go to ")) text.remove_prefix(6);
  if (!text.starts_with("s/")) return std::nullopt;
  std::string slug(text.substr(2));
  if (slug.size() < 3 || slug.size() > 32 || !std::ranges::all_of(slug, pathChar)) return std::nullopt;
  // The slug has passed the character test, so it serves as label and target without cleaning.
  return goCmd(slug, "Open the threads of s/" + slug + ".", slug);
}

std::string paletteSubnuvrelTerm(std::string_view input) {
  // Folds case and blanks before looking at the prefix, so "Go  to  S/Cats" and "s/cats" both
  // search for "cats".
  std::string in = strutil::AsciiLower(strutil::JoinWords(input));
  if (in.starts_with("go to ")) return subFindTerm(std::string_view(in).substr(6));
  if (in.starts_with("s/")) return subFindTerm(in);
  return {};
}

// Input that asks for no search still reaches findSubnuvrels, with an empty term.
term::Cmd paletteFind(Model& m, std::string_view input) { return findSubnuvrels(m, paletteSubnuvrelTerm(input)); }

std::vector<paletteCmd> foundSubnuvrelCmds(const Model& m, std::string_view text) {
  std::string term = paletteSubnuvrelTerm(text);
  std::vector<paletteCmd> out;
  if (term.empty()) return out;
  for (const subnuvrelRow& r : foundSubnuvrels(m, term)) {
    std::string shown = shownSlug(r.Slug);
    if (shown.empty()) continue;
    // Gives "Science / Physics" when the row has both titles, and "Science" alone when the
    // nuvrel's is empty.
    std::string place = r.DistrictTitle;
    if (!r.NuvrelTitle.empty()) place += " / " + r.NuvrelTitle;
    out.push_back(goCmd(shown, "Open the threads of s/" + shown + " (" + place + ").", r.Slug));
  }
  return out;
}

}  // namespace nuvrel::tui
