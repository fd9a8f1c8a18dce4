#include "tui/home/home_panes.hpp"

#include <algorithm>
#include <utility>

#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/writing/start_thread.hpp"

namespace nuvrel::tui {

threadList* homePanes::shown() const {
  if (node) return node.get();
  return opt == 1 && top ? top.get() : sub.get();
}

screen* homePanes::wheelTarget() const { return shown(); }

std::vector<std::shared_ptr<threadList>> homePanes::lists() const {
  std::vector<std::shared_ptr<threadList>> out;
  for (const auto& l : {sub, top, node}) {
    if (l) out.push_back(l);
  }
  return out;
}

term::Cmd homePanes::key(Model& m, keyID id, const term::Key& k) {
  if (id == keyFeed && !node && (k.text == "1" || k.text == "2")) {
    int want = k.text == "1" ? 0 : 1;
    if (opt == want) return {};
    opt = want;
    threadList* l = shown();
    return l && !l->loaded && !l->loading ? l->init(m) : term::Cmd{};
  }
  if (id == keyFeed || id == keyTab || id == keySubscribe) {
    notice(m, "Not available yet.");  // the directory, Social and Mix come with Home and Browse
    return {};
  }
  threadList* l = shown();
  return l ? l->key(m, id, k) : term::Cmd{};
}

std::vector<std::string> homePanes::hints(Model& m) {
  threadList* l = shown();
  return l ? l->hints(m) : std::vector<std::string>{};
}

bool homePanes::capturing() const {
  threadList* l = shown();
  return l && l->capturing();
}

term::Cmd homePanes::typed(Model& m, const term::Msg& msg) {
  threadList* l = shown();
  return l ? l->typed(m, msg) : term::Cmd{};
}

lines homePanes::view(Model& m, int width, int height) {
  threadList* l = shown();
  return l ? l->view(m, width, height) : lines{};
}

lines homePanes::detail(Model& m, int width, int height) {
  threadList* l = shown();
  return l ? l->detail(m, width, height) : lines{};
}

void homePanes::sync(Model& m, int width, int height) {
  if (threadList* l = shown()) l->sync(m, width, height);
}

std::optional<tui::listItems> homePanes::listItems(Model& m, int width, int height) {
  threadList* l = shown();
  if (!l) return std::nullopt;
  auto rec = l->listItems(m, width, height);
  if (rec && m.geo.stripInList) rec->top += 1;
  return rec;
}

std::optional<buttonSpan> homePanes::button(Model& m, int width) {
  threadList* l = shown();
  if (!l) return std::nullopt;
  auto b = l->button(m, width);
  if (b && m.geo.stripInList) b->row += 1;
  return b;
}

term::Cmd homePanes::pressButton(Model& m) { return startThread(m); }

term::Cmd homePanes::maybeMore(Model& m) {
  threadList* l = shown();
  return l ? l->maybeMore(m) : term::Cmd{};
}

std::string homePanes::strip(Model& m) const {
  static constexpr std::string_view kOpts[] = {"Subscribed", "Hot", "Social", "Mix"};
  const Theme& th = modelTheme(m);
  int room = m.geo.stripInList ? m.geo.listW : m.w;
  std::vector<seg> segs{plain(" ")};
  for (int i = 0; i < 4; ++i) {
    segs.push_back(styled(std::string(kOpts[i]), i == opt ? th.Accent : th.Dim));
    segs.push_back(plain("  "));
  }
  if (segsWidth(segs) + widthOf("[ Browse ]") <= room) segs.push_back(styled("[ Browse ]", th.Text));
  return row(std::max(0, std::min(room, segsWidth(segs))), false, segs, {}, term::Style());
}

lines homePanes::treeBlock(Model& m, int width) const {
  const Theme& th = modelTheme(m);
  lines out;
  for (const auto& z : m.zones) {
    out.push_back(textLine(width, z.Title, th.Primary));
    for (const auto& d : m.districts) {
      if (d.Zone == z.Slug) out.push_back(textLine(width, "  " + d.Title, th.Text));
    }
  }
  return out;
}

term::Cmd homePanes::init(Model& m) { return sub ? sub->init(m) : term::Cmd{}; }

term::Cmd homePanes::uncovered(Model& m) { return refreshStale(m, *this); }

term::Cmd homePanes::update(Model& m, const term::Msg& msg) {
  std::vector<term::Cmd> cmds;
  for (const auto& l : lists()) cmds.push_back(l->update(m, msg));
  return join(std::move(cmds));
}

std::shared_ptr<homePanes> newHomePanes(Model& m, std::shared_ptr<threadList> home) {
  auto hp = std::make_shared<homePanes>();
  hp->sub = std::move(home);
  hp->top = newThreadList(m, listHot, "", "Hot");
  return hp;
}

std::vector<std::string> nodeCrumbs(Model&, const homePanes& hp) {
  if (!hp.node) return {};
  return {hp.node->title};
}

term::Cmd refreshStale(Model& m, homePanes& hp) {
  std::vector<term::Cmd> cmds;
  for (const auto& l : hp.lists()) {
    if (l->stale) {
      l->stale = false;
      cmds.push_back(reload(m, *l));
    }
  }
  return join(std::move(cmds));
}

term::Cmd homePanes::mixMore(Model& m, bool) {
  std::vector<term::Cmd> cmds;
  for (const auto& l : {sub, top}) {
    if (l) cmds.push_back(l->loadMore(m));
  }
  return join(std::move(cmds));
}

term::Cmd slideWatch(Model&, bool) { return {}; }

std::optional<treeRow> homeTree::selected() const {
  if (cursor < 0 || cursor >= static_cast<int>(rows.size())) return std::nullopt;
  return rows[static_cast<size_t>(cursor)];
}

std::shared_ptr<screen> homePanes::feedScreen() const {
  if (nodeOn && node) return node;
  if (opt == 0) return sub;
  if (opt == 1) return top;
  return nullptr;
}

}  // namespace nuvrel::tui
