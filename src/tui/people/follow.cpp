#include "tui/people/follow.hpp"

#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/people/mail.hpp"
#include "tui/people/profile.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

// The raw handle the selection points at; "" for nobody.
std::string selectedPerson(Model& m) {
  if (m.focus == paneReader && m.reader) {
    if (m.reader->conv) return m.reader->conv->withKey;
    auto [p, has] = m.reader->selPost();
    return has ? p.AuthorKey : std::string();
  }
  if (threadList* l = listOnTop(m)) {
    const threadRow* r = l->selected();
    return r ? r->AuthorKey : std::string();
  }
  if (auto* mail = dynamic_cast<mailScreen*>(&top(m))) {
    const convRow* r = mail->selected();
    return r ? r->WithKey : std::string();
  }
  return {};
}

}  // namespace

term::Cmd profileKey(Model& m) {
  std::string who = selectedPerson(m);
  if (who.empty()) {
    notice(m, "There is nobody selected to show a profile for.");
    return {};
  }
  return openProfileOf(m, who);
}

term::Cmd followKey(Model& m) {
  threadList* l = listOnTop(m);
  if (l == nullptr || l->selected() == nullptr) {
    notice(m, "There is nobody selected to follow.");
    return {};
  }
  // Following lands with the people screens; until then the key says so.
  notice(m, "Not available yet.");
  return {};
}

}  // namespace nuvrel::tui
