// The rules and the member's notices as the moderation state keeps them, and the words other
// screens take from them.
#include <algorithm>

#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

term::Cmd cmdRules(Model& m) {
  return apiValueCmd<rulesMsg, &rulesMsg::rules>(m.d, [](client::API& a, const Context& c) { return a.Rules(c); },
                                                 {.fresh = true});
}

term::Cmd cmdNotices(Model& m) {
  return apiValueCmd<noticesMsg, &noticesMsg::list>(m.d, [](client::API& a, const Context& c) { return a.Notices(c); },
                                                    {.fresh = true});
}

void onRules(Model& m, const rulesMsg& msg) {
  modState& s = m.mod ? *m.mod : m.mod.emplace();
  if (msg.err) {
    if (msg.fresh && !s.rulesLoaded) fail(m, "load the rules", msg.err);
    return;
  }
  s.rules = rowRules(msg.rules).items;
  s.rulesLoaded = true;
}

term::Cmd onNotices(Model& m, const noticesMsg& msg) {
  // Notices are quiet: a failure is never reported.
  if (msg.err) return {};
  modState& s = m.mod ? *m.mod : m.mod.emplace();
  s.notices = rowNotices(msg.list);
  s.noticesLoaded = true;
  return expandOwnHidden(m);
}

const noticeRow* noticeForPost(const Model& m, int64_t postID) {
  if (!m.mod || postID == 0) return nullptr;
  const noticeRow* best = nullptr;
  for (const auto& n : m.mod->notices) {
    if (n.Post != postID || (n.Kind != "hide" && n.Kind != "remove")) continue;
    if (best == nullptr || n.ID > best->ID) best = &n;
  }
  return best;
}

bool appealOpen(const noticeRow& n) { return n.Appealable && n.Appeal.empty(); }

bool canShowHidden(const Model& m, const postRow& p) { return p.Expandable != 0 || noticeForPost(m, p.ID) != nullptr; }

std::string appealText(const noticeRow& n) {
  if (!n.Appeal.empty()) return "appeal " + n.Appeal;
  return n.Appealable ? "can be appealed" : "";
}

const ruleItem* ruleByID(const Model& m, int64_t id) {
  if (!m.mod) return nullptr;
  auto it = std::ranges::find(m.mod->rules, id, &ruleItem::ID);
  return it == m.mod->rules.end() ? nullptr : &*it;
}

std::string ruleTitle(const Model& m, int64_t id) {
  const ruleItem* r = ruleByID(m, id);
  return r != nullptr ? r->Title : "";
}

std::string ruleLabel(const Model& m, int64_t id) {
  if (std::string t = ruleTitle(m, id); !t.empty()) return "rule " + std::to_string(id) + ": " + t;
  return id <= 0 ? "a rule" : "rule " + std::to_string(id);
}

}  // namespace nuvrel::tui
