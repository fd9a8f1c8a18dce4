/*
 * Keeps the model's area state and runs the subnuvrel search as the member types. findSubnuvrels
 * notes the term as pending and starts a timer; its tick comes back through subFindUpdate, which
 * sends the request, and the answer returns the same way into a small cache. foundSubnuvrels only
 * reads that cache, so drawing results never waits on the network.
 */
#include "tui/areas/areas.hpp"

#include <algorithm>

#include "base/strutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

areaState& areasOf(Model& m) {
  if (!m.areas) m.areas.emplace();
  return *m.areas;
}

const areaState& areasOf(const Model& m) {
  // One shared empty state stands in until the real one exists, so a read through a const model
  // creates nothing.
  static const areaState none;
  return m.areas ? *m.areas : none;
}

void noteSubnuvrelEligibility(Model& m, const client::SubnuvrelEligibility& e) { areasOf(m).subElig = e; }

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
constexpr size_t kFoundTerms = 8;

bool cached(const subFindState& f, const std::string& term) {
  return std::ranges::any_of(f.cache, [&](const subFound& e) { return e.term == term; });
}

term::Cmd searchNow(Model& m, const std::string& term) {
  subFindState& f = areasOf(m).find;
  // A tick counts only if its term is still pending. Typing "ab" and then "abc" within 300 ms
  // leaves "abc" pending, so the tick for "ab" sends nothing.
  if (f.pending != term || !m.d.API) return {};
  f.pending.clear();
  f.inflight = term;
  return apiValueCmd<subFoundMsg, &subFoundMsg::found>(
      m.d, [term](client::API& a, const Context& c) { return a.SearchSubnuvrels(c, term, 0); }, {.term = term});
}

void keepFound(Model& m, const subFoundMsg& msg) {
  subFindState& f = areasOf(m).find;
  // A late answer to an older term leaves the newer request marked as in flight, yet its rows are
  // still cached.
  if (f.inflight == msg.term) f.inflight.clear();
  // A failed term is not cached, so it can be searched again. Only a network error marks the model
  // offline; other errors leave the flag as it was.
  if (msg.err) {
    if (errors::as<client::NetError>(msg.err)) m.offline = true;
    return;
  }
  m.offline = false;
  // A term answered again keeps its place; the oldest kept term leaves first.
  auto kept = std::ranges::find(f.cache, msg.term, &subFound::term);
  if (kept != f.cache.end()) {
    kept->rows = rowSubnuvrels(msg.found.Subnuvrels);
    return;
  }
  f.cache.insert(f.cache.begin(), subFound{.term = msg.term, .rows = rowSubnuvrels(msg.found.Subnuvrels)});
  if (f.cache.size() > kFoundTerms) f.cache.resize(kFoundTerms);
}

}  // namespace

std::string subFindText(const subnuvrelRow& r) { return strutil::AsciiLower(cleanTag(r.Slug) + " " + r.Title); }

// The flag tells the caller whether the message belonged to the search and is dealt with.
std::pair<term::Cmd, bool> subFindUpdate(Model& m, const term::Msg& msg) {
  if (const auto* t = msg.as<subFindTickMsg>()) return {searchNow(m, t->term), true};
  if (const auto* f = msg.as<subFoundMsg>()) {
    keepFound(m, *f);
    return {{}, true};
  }
  return {{}, false};
}

std::string subFindTerm(std::string_view text) {
  std::string out = strutil::AsciiLower(strutil::JoinWords(text));
  // "S/News" becomes "s/news" and then "news"; the final trim removes a blank left behind the cut
  // prefix.
  if (out.starts_with("s/")) out.erase(0, 2);
  return std::string(strutil::TrimSpace(out));
}

term::Cmd findSubnuvrels(Model& m, std::string_view text) {
  subFindState& f = areasOf(m).find;
  std::string term = subFindTerm(text);
  if (!m.d.API || codePoints(term) < 2 || term.find(' ') != std::string::npos || cached(f, term) ||
      f.inflight == term) {
    // Clearing the pending term also disarms a timer still running for earlier text.
    f.pending.clear();
    return {};
  }
  f.pending = term;
  return tick(m, std::chrono::milliseconds(300), [term](auto) -> term::Msg { return subFindTickMsg{term}; });
}

std::vector<subnuvrelRow> foundSubnuvrels(const Model& m, std::string_view text) {
  std::string term = subFindTerm(text);
  std::vector<subnuvrelRow> out;
  if (term.empty()) return out;
  // Every cached term is looked through, not just this one, so rows found for "new" already serve
  // "news" while its own search is under way.
  for (const subFound& e : areasOf(m).find.cache) {
    for (const subnuvrelRow& r : e.rows) {
      if (std::ranges::find(out, r.Slug, &subnuvrelRow::Slug) != out.end()) continue;
      if (subFindText(r).find(term) != std::string::npos) out.push_back(r);
    }
  }
  return out;
}

}  // namespace nuvrel::tui
