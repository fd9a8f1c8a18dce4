#include "tui/writing/composer.hpp"

#include <algorithm>

#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

std::string composer::title() const { return "Compose"; }

lines composer::view(Model&, int, int) { return {text}; }

std::pair<int, bool> composer::dockHeight(int, int height) const {
  int target = std::min(std::clamp(height / 3, 5, 12), height - 4);
  if (target < 5) return {height, false};
  return {5, true};
}

lines composer::dockView(Model& m, int width, int height) {
  lines out = view(m, width, height);
  out.resize(static_cast<size_t>(std::max(height, 0)));
  return out;
}

term::Cmd composer::click(Model&, int, int, int, int) { return {}; }

term::Cmd composer::update(Model&, const term::Msg& msg) {
  if (busy) return {};
  if (const auto* p = msg.as<term::PasteMsg>()) text += p->text;
  if (const auto* k = msg.as<term::KeyPressMsg>()) text += k->text;
  return {};
}

std::shared_ptr<composer> newReplyComposer(Model&, int64_t, const postRow*) { return std::make_shared<composer>(); }
std::shared_ptr<composer> newEditComposer(Model&, int64_t, const postRow& post) {
  auto c = std::make_shared<composer>();
  c->text = post.Body;
  return c;
}
std::shared_ptr<composer> newDMReplyComposer(Model&, int64_t, const std::string&) {
  return std::make_shared<composer>();
}
std::shared_ptr<composer> newAppealComposer(Model&, int64_t, const std::string&, const std::string&) {
  return std::make_shared<composer>();
}

hereResult hereDistrict(Model& m) {
  if (auto* l = dynamic_cast<threadList*>(&top(m)); l != nullptr && l->kind == listDistrict) {
    return hereResult{.district = l->slug, .list = l->uid, .nuvrel = l->nuvrel};
  }
  return {};
}

}  // namespace nuvrel::tui
