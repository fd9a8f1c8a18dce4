#include "tui/home/mix.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "tui/core/model.hpp"
#include "tui/core/page_load.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/social.hpp"
#include "tui/home/subs.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The merged rows written over `out`: assigning into rows already there keeps their buffers, so
// a rebuild that changes little allocates little.
void mixInto(Model& m, std::vector<threadRow>& out) {
  homePanes& hp = *m.panes;
  size_t total = (hp.top ? listRows(*hp.top).size() : 0) + (hp.sub ? listRows(*hp.sub).size() : 0) +
                 (hp.fol ? hp.fol->rows.size() : 0);
  std::vector<const threadRow*> base;
  base.reserve(total);
  // A thread's place in the base list; -1 for one met only in Social.
  std::unordered_map<int64_t, int> seen;
  seen.reserve(total);
  std::unordered_set<int64_t> social;
  for (const Box<threadList>* l : {&hp.top, &hp.sub}) {
    if (!*l) continue;
    for (const auto& r : listRows(**l)) {
      if (!r.ThreadAd.empty() || !seen.try_emplace(r.ID, static_cast<int>(base.size())).second) continue;
      base.push_back(&r);
    }
  }
  std::vector<threadRow> only;
  if (hp.fol) {
    for (const auto& a : hp.fol->rows) {
      if (!a.ThreadAd.empty()) continue;
      auto [it, added] = seen.try_emplace(a.ThreadID, -1);
      if (!added && it->second == -1) continue;
      social.insert(a.ThreadID);
      if (added) only.push_back(actThread(a));
    }
  }
  std::vector<const threadRow*> order;
  order.reserve(base.size() + only.size());
  size_t next = 0;
  for (const threadRow* r : base) {
    while (next < only.size() && only[next].Last >= r->Last) order.push_back(&only[next++]);
    order.push_back(r);
  }
  while (next < only.size()) order.push_back(&only[next++]);
  out.resize(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    threadRow& r = out[i];
    r = *order[i];
    if (coversThreadIn(m, r.DistrictKey, r.NuvrelKey, r.SubnuvrelKey)) {
      r.Src = "sub";
    } else {
      r.Src = social.contains(r.ID) ? "soc" : "hot";
    }
  }
}

// The sources as they stand, with the load they add up to for Mix.
mixInputs inputsOf(const Model& m) {
  const homePanes& hp = *m.panes;
  mixInputs in{.cover = m.coverGen};
  bool loading = false, failed = false;
  for (const Box<threadList>* l : {&hp.sub, &hp.top}) {
    if (!*l) continue;
    listLoad ld = loadOf(**l);
    in.loaded = in.loaded || ld.loaded;
    loading = loading || ld.loading;
    failed = failed || ld.failed;
    in.more = in.more || ld.more;
  }
  if (hp.sub) in.sub = rowsRevision(*hp.sub);
  if (hp.top) in.top = rowsRevision(*hp.top);
  if (hp.fol) {
    in.fol = hp.fol->revision();
    in.loaded = in.loaded || hp.fol->loaded;
    loading = loading || hp.fol->loading;
    failed = failed || hp.fol->failed;
    in.more = in.more || !hp.fol->next.empty();
  }
  in.loading = !in.loaded && loading;
  in.failed = !in.loaded && failed;
  return in;
}

}  // namespace

std::vector<threadRow> mixRows(Model& m) {
  std::vector<threadRow> out;
  mixInto(m, out);
  return out;
}

void rebuildMix(Model& m) {
  if (!m.panes || !m.panes->mix) return;
  homePanes& hp = *m.panes;
  threadList& mix = *hp.mix;
  const threadRow* sel = selectedRow(mix);
  int64_t keep = sel ? sel->ID : 0;
  const mixInputs in = inputsOf(m);
  mixInto(m, editRows(mix));
  takeMerged(mix, {.loaded = in.loaded, .loading = in.loading, .failed = in.failed, .more = in.more}, keep);
  hp.mixFrom = in;
}

void syncMix(Model& m) {
  if (m.panes && m.panes->mix && m.panes->mixFrom != inputsOf(m)) rebuildMix(m);
}

term::Cmd homePanes::mixMore(Model& m, bool byKey) {
  // L that finds no source with a page to ask says so, as each source's own L does.
  const bool more = (sub && canLoadMore(*sub)) || (top && canLoadMore(*top)) || (fol && fol->canLoadMore());
  std::vector<term::Cmd> cmds;
  // The key and the check near the list end ask the same pages.
  for (Box<threadList>* l : {&sub, &top}) {
    if (*l) cmds.push_back(loadMore(m, **l));
  }
  if (fol) cmds.push_back(fol->loadMore(m));
  if (byKey && !more) notice(m, kNothingMore);
  return join(std::move(cmds));
}

}  // namespace nuvrel::tui
