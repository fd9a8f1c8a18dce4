#include "tui/reading/thread_list.hpp"

#include <algorithm>
#include <utility>

#include "client/api.hpp"
#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

threadList::threadList(int64_t uid, listKind kind, std::string slug, std::string title)
    : uid(uid), kind(kind), slug(std::move(slug)), title(std::move(title)) {}

std::string threadList::name() const {
  switch (kind) {
    case listHome: return "HOME";
    case listHot: return "HOT";
    case listZone: return "ZONE";
    case listMix: return "MIX";
    default: return "THREADS";
  }
}

lines threadList::view(Model&, int, int height) {
  lines out;
  if (rows.empty()) out.push_back(loading ? "Loading…" : "No threads yet.");
  for (const auto& r : rows) {
    if (static_cast<int>(out.size()) >= height) break;
    out.push_back((&r - rows.data() == cursor ? "> " : "  ") + r.Title);
  }
  return out;
}

term::Cmd threadList::key(Model& m, keyID id, const term::Key&) {
  const int n = static_cast<int>(rows.size());
  if (id == keyDown || id == keyUp) cursor = std::clamp(cursor + (id == keyDown ? 1 : -1), 0, std::max(n - 1, 0));
  if (id == keyOpen && cursor < n) return openThread(m, rows[cursor]);
  return {};
}

term::Cmd threadList::init(Model& m) { return reload(m, *this); }

term::Cmd threadList::update(Model& m, const term::Msg& msg) {
  const auto* page = msg.as<listMsg>();
  if (page == nullptr || page->uid != uid || page->gen != gen) return {};
  if (!page->fresh && fresh) return {};
  if (page->err) {
    if (page->fresh) {
      loading = false;
      fail(m, kind == listHome ? "load the feed" : kind == listHot ? "load the hot threads" : "load the thread list",
           page->err);
    }
    return {};
  }
  if (page->fresh) {
    fresh = true;
    loading = false;
    noteFresh(m, page->offline);
  }
  if (!page->more) rows.clear();
  for (const auto& t : page->page.Threads) rows.push_back(rowThread(t));
  loaded = true;
  return {};
}

std::shared_ptr<threadList> newThreadList(Model& m, listKind kind, std::string slug, std::string title) {
  return std::make_shared<threadList>(uid(m), kind, std::move(slug), std::move(title));
}

term::Cmd reload(Model& m, threadList& l) {
  ++l.gen;
  l.loading = true;
  if (!m.d.API) return {};
  client::ListOpts opts;
  opts.Sort = l.sort.empty() ? m.defaultSort : l.sort;
  opts.Tag = l.tag;
  opts.Nuvrel = l.nuvrel;
  return [api = m.d.API, c = ctx(m.d), kind = l.kind, slug = l.slug, opts, id = l.uid, gen = l.gen]() -> term::Msg {
    Result<client::ThreadPage> page = kind == listDistrict ? api->DistrictThreads(c, slug, opts) : api->Feed(c, opts);
    listMsg out{.uid = id, .gen = gen, .fresh = true};
    if (page) {
      out.page = std::move(*page);
    } else {
      out.err = page.error();
    }
    return out;
  };
}

}  // namespace nuvrel::tui
