/*
 * Folds service answers about the board, its zones and districts, and boosts into the model.
 * Failures are reported for fresh answers and kept quiet for saved copies. Subscription changes
 * are numbered as they are made, so that a directory answer asked for earlier cannot undo a later
 * change on screen. Boosts go to every holder of thread rows, and a failed one is put back.
 */
#include "tui/core/board_state.hpp"

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

#include "base/strutil.hpp"
#include "client/api.hpp"
#include "client/records_board.hpp"
#include "sanitize/sanitize.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

namespace {

bool knownSort(const std::string& s) { return s == "hot" || s == "recent"; }

// An empty list keeps the current sorts, and unknown names are dropped: "hot", "new" leaves just
// "hot". An unknown default leaves the current one in place.
void takeSorts(Model& m, const client::BoardInfo& b) {
  if (!b.Sorts.empty()) {
    m.boardSorts.clear();
    std::copy_if(b.Sorts.begin(), b.Sorts.end(), std::back_inserter(m.boardSorts), knownSort);
  }
  if (knownSort(b.DefaultSort)) m.defaultSort = b.DefaultSort;
}

std::vector<boardTaker>& boardTakers() {
  static std::vector<boardTaker> t;
  return t;
}

}  // namespace

// The cast of a null API gives null, so this is false without a service.
bool answersOn(const Model& m) { return m.aq && dynamic_cast<client::questioner*>(m.d.API.get()) != nullptr; }

std::string boardText(std::string_view text, int limit) {
  sanitize::Limits l = sanitize::DefaultLimits();
  l.BodyMax = limit;
  return std::string(strutil::TrimSpace(sanitize::Render(text, sanitize::Field::body, l)));
}

term::Cmd onBoard(Model& m, const boardMsg& msg) {
  if (msg.err) {
    if (msg.fresh) fail(m, "load the board", msg.err);
    return {};
  }
  if (msg.fresh) noteFresh(m, msg.e.Offline);
  const client::BoardInfo& b = msg.e.Value;
  // False for a saved copy and for an offline answer, so takers can tell when the service itself
  // has just replied.
  bool freshOnline = msg.fresh && !msg.e.Offline;
  m.boardName = cleanTitle(b.Name);
  m.privacyNotice = boardText(b.PrivacyNotice, 1200);
  m.welcomeNote = oneLine(boardText(b.WelcomeNote, 600));
  m.boardVersion = oneLine(cleanTitle(b.Version));
  m.boardWeb = b.WebPath == "/web/";
  applyBoardLimits(m, b);
  takeSorts(m, b);
  std::vector<term::Cmd> cmds;
  // Takers run last, in registration order, and so see the model with the new limits and sorts.
  for (boardTaker take : boardTakers()) cmds.push_back(take(m, b, freshOnline));
  return join(std::move(cmds));
}

void registerBoardTaker(boardTaker fn) { boardTakers().push_back(fn); }

void applyBoardLimits(Model& m, const client::BoardInfo& b) {
  // The wire carries 64 bits: a larger number than the field holds means "no practical limit", not a wrap.
  auto take = [&](const char* key, auto& field) {
    using T = std::remove_reference_t<decltype(field)>;
    auto it = b.Limits.find(key);
    // A missing, zero or negative limit leaves the field as it was.
    if (it != b.Limits.end() && it->second > 0) {
      // Clamped before the cast: 5000000000 becomes 2147483647 in a 32-bit int field.
      field = static_cast<T>(std::min<int64_t>(it->second, std::numeric_limits<T>::max()));
    }
  };
  take("handle_min", m.limits.HandleMin);
  take("handle_max", m.limits.HandleMax);
  take("title_max", m.limits.TitleMax);
  take("tag_max", m.limits.TagMax);
  take("blurb_max", m.limits.BlurbMax);
  take("body_max", m.limits.BodyMax);
  take("max_tags_per_thread", m.maxTags);
  take("dm_body_max", m.dmBodyMax);
  m.editWindow = secondsDur(b.EditWindowS);
}

namespace {

// The changes made after the answer was asked are laid over it; those it was asked after are in a fresh
// answer already.
template <class Rows>
void foldMarks(Model& m, bool zone, int64_t asked, bool fresh, Rows& rows) {
  // With `asked` at 4, change 5 is laid over the rows and change 3 is skipped.
  for (const subChange& k : m.subMarks) {
    if (k.zone != zone || k.at <= asked) continue;
    for (auto& r : rows) {
      if (r.Slug == k.slug) r.Subscribed = k.want;
    }
  }
  // A saved copy may predate the changes, so only a fresh answer retires them.
  if (!fresh) return;
  std::erase_if(m.subMarks, [&](const subChange& k) { return k.zone == zone && k.at <= asked; });
}

// The zone and district lists: a fresh answer wins over a saved copy.
template <class MsgT, class Rows, class Build>
void onDirectory(Model& m, const MsgT& msg, bool& freshMark, Rows& rows, Build build, std::string_view what) {
  if (msg.err) {
    if (msg.fresh) fail(m, what, msg.err);
    return;
  }
  // A saved copy that arrives after a fresh answer is dropped, so it cannot bring back old rows.
  if (!msg.fresh && freshMark) return;
  if (msg.fresh) {
    freshMark = true;
    noteFresh(m, msg.e.Offline);
  }
  rows = build(msg.e.Value);
  foldMarks(m, std::is_same_v<MsgT, zonesMsg>, msg.asked, msg.fresh, rows);
  ++m.coverGen;
}

}  // namespace

void onZones(Model& m, const zonesMsg& msg) { onDirectory(m, msg, m.zonesFresh, m.zones, rowZones, "load the zones"); }

void onDistricts(Model& m, const districtsMsg& msg) {
  onDirectory(m, msg, m.districtsFresh, m.districts, rowDistricts, "load the districts");
}

// Keeps one mark per slug and kind, the latest. The rising counter puts it after requests already
// made. Rows already loaded are not touched here.
void markSubscribed(Model& m, bool zone, std::string_view slug, bool want) {
  std::erase_if(m.subMarks, [&](const subChange& k) { return k.zone == zone && k.slug == slug; });
  m.subMarks.push_back({.zone = zone, .slug = std::string(slug), .want = want, .at = ++m.subChanges});
}

// The pointers are borrowed from the open screens and the reader, so use them before the stack
// changes.
std::vector<threadRows*> threadRowHolders(Model& m) {
  std::vector<threadRows*> out;
  for (auto& s : m.stack) {
    if (auto* r = ability<threadRows>(s.get())) out.push_back(r);
  }
  if (auto* r = ability<threadRows>(m.reader.ability())) out.push_back(r);
  return out;
}

void applyBoost(Model& m, int64_t id, bool boosted) {
  for (threadRows* rows : threadRowHolders(m)) rows->setBoost(id, boosted);
}

void onBoost(Model& m, const boostMsg& msg) {
  if (!msg.err) {
    online(m);
    return;
  }
  // Sets the opposite of what was wanted: a failed boost shows as not boosted again. Success needs
  // no change to the rows.
  applyBoost(m, msg.id, !msg.want);
  failWrite(m, "boosting", msg.want ? "boost the thread" : "remove the boost", msg.err);
}

}  // namespace nuvrel::tui
