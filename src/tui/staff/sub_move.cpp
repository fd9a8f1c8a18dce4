// Staff move the thread open in the reader into a subnuvrel of its district, between subnuvrels, or
// out of its subnuvrel back into its nuvrel; the choices come from the district's loaded nuvrels and
// their subnuvrel trees, loaded while the form shows.
#include <algorithm>

#include "client/api.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/writes.hpp"
#include "tui/draw/rows.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/sysop_form.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

using enum sysopStep;

namespace {

// "<nuvrel>/<subnuvrel>" split at its first "/".
std::pair<std::string, std::string> splitKey(const std::string& key) {
  // Only the first slash splits: "a/b" gives "a" and "b", and "a/b/c" gives "a" and "b/c". Without
  // a slash the whole key is the nuvrel and the subnuvrel is empty.
  const size_t p = key.find('/');
  if (p == std::string::npos) return {key, {}};
  return {key.substr(0, p), key.substr(p + 1)};
}

// After a move: the district's nuvrels and trees, the list on top, the log, and the thread when the
// reader still shows it.
term::Cmd moveReload(Model& m, const std::string& district, int64_t id, const std::string& nuvrel) {
  std::vector<term::Cmd> out{cmdNuvrels(m, district, true), refreshLists(m), refreshModLogIfOpen(m)};
  // By the time the move has finished the reader may show another thread or a conversation, so the
  // ID is compared before the thread is fetched again.
  if (m.reader && !readerConv(*m.reader) && readerHead(*m.reader).ID == id) out.push_back(cmdRefreshThread(m, id));
  // The thread's old nuvrel is put in first so that its tree is considered even when the
  // district's list is not known or lacks it.
  std::vector<std::string> nuvrels{nuvrel};
  if (const auto* rows = nuvrelsKnown(m, district)) {
    for (const nuvrelRow& r : *rows) nuvrels.push_back(r.Slug);
  }
  // Sorting comes first because unique removes only neighbouring duplicates: "b", "a", "b" becomes
  // "a", "b", "b" and then "a", "b". Without it the old nuvrel's tree could be requested twice.
  std::ranges::sort(nuvrels);
  nuvrels.erase(std::unique(nuvrels.begin(), nuvrels.end()), nuvrels.end());
  for (const std::string& n : nuvrels) {
    // Trees that were never asked for are left alone; they have no stale rows to replace.
    if (!n.empty() && subTreeOf(m, district, n) != nullptr) out.push_back(cmdSubTree(m, district, n));
  }
  return join(std::move(out));
}

}  // namespace

// Lists where the thread can go, from whatever the model holds at the moment. An empty key stands
// for moving out, and is offered only when the thread is in a subnuvrel with a known nuvrel; the
// other keys are "<nuvrel>/<subnuvrel>", which the form later splits with splitKey.
std::vector<nuvrelChoice> subMoveChoices(const Model& m, const std::string& district, const std::string& nuvrel,
                                         const std::string& subnuvrel) {
  const std::string sub = placeKey(subnuvrel);
  std::vector<nuvrelChoice> out;
  if (!nuvrel.empty() && !sub.empty()) {
    out.push_back({"", "out of s/" + cleanTag(sub) + " (into " + placeText(m, district, nuvrel) + ")"});
  }
  const auto* rows = nuvrelsKnown(m, district);
  if (rows == nullptr) return out;
  for (const nuvrelRow& r : *rows) {
    const subTreeState* t = subTreeOf(m, district, r.Slug);
    // A nuvrel whose tree is absent adds nothing rather than failing, so the choices grow as trees
    // arrive and the form asks again.
    if (t == nullptr) continue;
    for (const subnuvrelRow& s : t->rows) {
      if (s.Slug == sub) continue;
      out.push_back({r.Slug + "/" + s.Slug, s.shown() + "  " + placeText(m, district, r.Slug)});
    }
  }
  return out;
}

// Says why the choices cannot be shown yet, or returns "" when they can. The order matters:
// failure is reported before loading, and trees still on their way before the final message, which
// would otherwise claim there is no subnuvrel while one is being fetched.
std::string subMoveLoading(const Model& m, const std::string& district, const std::string& nuvrel,
                           const std::string& subnuvrel) {
  const nuvrelState& st = zst(m, district);
  if (st.failed && st.offline) return "You are offline; the nuvrel list is not available.";
  if (st.failed) return "Could not load the nuvrels.";
  if (!st.loaded) return "Loading\u2026";
  const bool waiting = std::ranges::any_of(st.rows, [&](const nuvrelRow& r) {
    // A nuvrel that counts no subnuvrels is not waited for, as cmdDistrictSubTrees does not load
    // its tree. A failed tree does not hold up the form either, so the other nuvrels' choices stay
    // usable.
    if (r.SubCount <= 0) return false;
    const subTreeState* t = subTreeOf(m, district, r.Slug);
    return t == nullptr || (!t->loaded && !t->failed);
  });
  if (waiting) return "Loading the subnuvrels\u2026";
  if (!subMoveChoices(m, district, nuvrel, subnuvrel).empty()) return {};
  return "This district has no subnuvrel to move it to.";
}

term::Cmd cmdDistrictSubTrees(Model& m, const std::string& district) {
  const auto* rows = nuvrelsKnown(m, district);
  if (rows == nullptr) return {};
  std::vector<term::Cmd> out;
  for (const nuvrelRow& r : *rows) {
    if (r.SubCount <= 0) continue;
    const subTreeState* t = subTreeOf(m, district, r.Slug);
    // Trees loaded or under way are skipped, which makes it fine to call this both on opening the
    // form and again when the nuvrels arrive. A tree that is neither, as after a failed load, is
    // asked for again.
    if (t == nullptr || (!t->loaded && !t->loading)) out.push_back(cmdSubTree(m, district, r.Slug));
  }
  return join(std::move(out));
}

// With no nuvrels known the tree part yields nothing, so the list goes out alone and
// subMoveNuvrelsLoaded requests the trees once it is in.
term::Cmd subMoveLoads(Model& m, const std::string& district) {
  const nuvrelState& st = zst(m, district);
  term::Cmd nuvrels = !st.loaded && !st.loading ? cmdNuvrels(m, district, true) : term::Cmd{};
  return join({std::move(nuvrels), cmdDistrictSubTrees(m, district)});
}

std::shared_ptr<sysopForm> newSubnuvrelMoveForm(Model&, const std::string& district, int64_t id,
                                                const std::string& label, const std::string& nuvrel,
                                                const std::string& subnuvrel) {
  const std::string sub = placeKey(subnuvrel);
  auto f = newSysopForm("Move thread " + label, {stepNuvrel, stepNote, stepConfirm});
  // Marks the form as a move on this district; subMoveNuvrelsLoaded looks for this mark to decide
  // whether trees are wanted.
  f->subMoveDistrict = district;
  f->nuvrelLabel = "Move it into which subnuvrel, or out of its own?";
  // The offer and the loading text get the same arguments and read the model afresh at each call,
  // so they agree on what is available.
  f->nuvrelOffer = [district, nuvrel, sub](const Model& m) { return subMoveChoices(m, district, nuvrel, sub); };
  f->nuvrelLoad = [district, nuvrel, sub](const Model& m) { return subMoveLoading(m, district, nuvrel, sub); };
  f->ask = [label, sub](const sysopInput& in) -> std::string {
    const std::string& key = in.nuvrel.key;
    if (!key.empty()) return "Move thread " + label + " into s/" + cleanTag(splitKey(key).second) + "? y/n";
    return "Move thread " + label + " out of s/" + cleanTag(sub) + " into its nuvrel? y/n";
  };
  f->run = [id, nuvrel](client::API& api, const Context& c, const sysopInput& in) -> Error {
    const std::string& key = in.nuvrel.key;
    // An empty key keeps the thread's nuvrel and clears the subnuvrel: from nuvrel "a" it sends
    // "a" and "". The key "b/c" sends "b" and "c", which can change the nuvrel as well.
    auto [n, s] = key.empty() ? std::pair{nuvrel, std::string{}} : splitKey(key);
    return writeErr(api.SysopMoveThreadInto(c, id, n, s, in.note));
  };
  f->done = "Thread moved.";
  f->after = [district, id, nuvrel](Model& m) { return moveReload(m, district, id, nuvrel); };
  return f;
}

std::string moveToSubnuvrelRefusal(const Model& m) {
  if (!isSysop(m)) return "Only staff can move a thread.";
  // The tests run left to right, so the reader is known to exist and to hold a thread before its
  // head is read. A thread without a district is refused too, as there would be no list to choose
  // from.
  if (context(m) != ctxReader || !m.reader || readerConv(*m.reader) || readerHead(*m.reader).DistrictKey.empty()) {
    return "Open a thread first.";
  }
  return {};
}

term::Cmd openSubnuvrelMove(Model& m) {
  // Checked again here because the code below dereferences the reader without a test. The
  // refusal's text is dropped; callers wanting to show it ask moveToSubnuvrelRefusal themselves.
  if (!moveToSubnuvrelRefusal(m).empty()) return {};
  const threadRow& t = readerHead(*m.reader);
  const std::string district = t.DistrictKey;
  m.overlay = newSubnuvrelMoveForm(m, district, t.ID, "#" + std::to_string(t.ID), t.NuvrelKey, t.SubnuvrelKey);
  return subMoveLoads(m, district);
}

term::Cmd subMoveNuvrelsLoaded(Model& m, const std::string& district) {
  // The cast gives null for an empty slot and for another kind of overlay. Other staff forms leave
  // the district mark empty, so they do not set off tree loads.
  const auto* f = dynamic_cast<sysopForm*>(m.overlay.get());
  if (f == nullptr || f->subMoveDistrict.empty() || f->subMoveDistrict != district) return {};
  return cmdDistrictSubTrees(m, district);
}

}  // namespace nuvrel::tui
