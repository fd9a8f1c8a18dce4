#include "tui/writing/composer.hpp"

#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

std::string composer::title() const { return "Compose"; }

lines composer::view(Model&, int, int) { return {text}; }

term::Cmd composer::update(Model&, const term::Msg& msg) {
  if (busy) return {};
  if (const auto* p = msg.as<term::PasteMsg>()) text += p->text;
  if (const auto* k = msg.as<term::KeyPressMsg>()) text += k->text;
  return {};
}

hereResult hereDistrict(Model& m) {
  if (auto* l = dynamic_cast<threadList*>(&top(m)); l != nullptr && l->kind == listDistrict) {
    return hereResult{.district = l->slug, .list = l->uid, .nuvrel = l->nuvrel};
  }
  return {};
}

}  // namespace nuvrel::tui
