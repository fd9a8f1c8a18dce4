// Who may pin a thread, at which level, and what the pin key, its palette commands and the pin
// request's result do.
#include "tui/staff/pins.hpp"

#include "client/api.hpp"
#include "client/errors.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/home/home.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/staff.hpp"

namespace nuvrel::tui {

namespace {

// Takes a pin from the key to the marks on screen. pinTarget finds the thread, canPinRow checks
// the rights, and askPin opens the confirmation with copies of what it needs. After a yes, cmdPin
// sends the request and onPin handles its result: a failure goes to the form or a notice, while a
// success closes the form, marks the copies of the thread held in the model and refreshes what is
// visible. The level chosen in pinLevel decides which list the thread is pinned in.
constexpr size_t pinNameShown = 40;
constexpr const char* noPinTarget = "Open a thread, or select one in a district's list, to pin it.";
constexpr const char* staffPinOnly = "Only staff can pin threads.";

// The district thread list on top, when it is one.
const threadList* districtListOnTop(const Model& m) {
  const threadList* l = asList(&top(m));
  return l != nullptr && scopeOf(*l).kind == listDistrict ? l : nullptr;
}

void markRows(std::vector<threadRow>& rows, int64_t id, bool pinned) {
  for (threadRow& r : rows) {
    if (r.ID == id) r.Pinned = pinned;
  }
}

// Why the palette command cannot run now; empty when it can.
std::string pinCmdRefusal(const Model& m, bool pin) {
  // The order matters: the rights are checked before the pinned state, so someone who may not pin
  // is told that first.
  const threadRow* t = pinTarget(m);
  if (t == nullptr) return "Open a thread, or select one in a district's list, first.";
  if (!canPinRow(m, *t)) return staffPinOnly;
  if (pin && t->Pinned) return "This thread is already pinned.";
  if (!pin && !t->Pinned) return "This thread is not pinned.";
  return {};
}

}  // namespace

// The result points into the reader or a list, so use it before either changes. A focused reader
// with a conversation, or with a head of id 0, gives no target and does not fall back to the list
// behind it.
const threadRow* pinTarget(const Model& m) {
  if (m.reader && m.focus == paneReader) {
    const readerState& r = *m.reader;
    if (readerConv(r) || readerHead(r).ID == 0) return nullptr;
    return &readerHead(r);
  }
  const threadList* l = districtListOnTop(m);
  return l != nullptr ? selectedRow(*l) : nullptr;
}

// Those who manage the district's nuvrels may pin anywhere in it; a steward only threads inside
// their own subnuvrel.
bool canPinRow(const Model& m, const threadRow& r) {
  if (!r.DistrictKey.empty() && canManageNuvrels(m, r.DistrictKey)) return true;
  if (placeless(r.SubnuvrelKey)) return false;
  return stewardsSub(m, r.SubnuvrelKey);
}

std::string pinHint(bool pinned) { return pinned ? "P unpin" : hintText(keyPin); }

// Empty means the district level. A steward without district rights gets "subnuvrel"; district
// staff get it only when the list on top is that thread's own subnuvrel, so the same thread pinned
// from the district's list goes to the district level.
std::string pinLevel(Model& m, const threadRow& r) {
  if (placeless(r.SubnuvrelKey)) return {};
  if (r.DistrictKey.empty() || !canManageNuvrels(m, r.DistrictKey)) return "subnuvrel";
  const threadList* l = asList(&top(m));
  if (l != nullptr && !placeless(scopeOf(*l).subnuvrel) && scopeOf(*l).subnuvrel == r.SubnuvrelKey) {
    return "subnuvrel";
  }
  return {};
}

void askPin(Model& m) {
  const threadRow* t = pinTarget(m);
  if (t == nullptr) {
    notice(m, noPinTarget);
    return;
  }
  if (!canPinRow(m, *t)) {
    notice(m, placeless(t->SubnuvrelKey)
                  ? std::string(staffPinOnly)
                  : "Only staff, and the steward of " + t->Subnuvrel + " inside it, can pin threads here.");
    return;
  }
  auto c = std::make_shared<pinConfirm>();
  c->id = t->ID;
  c->name = cutCodePoints(t->Title, pinNameShown);
  // The form asks for the opposite of the present state, so one key both pins and unpins.
  c->pin = !t->Pinned;
  c->level = pinLevel(m, *t);
  if (c->level == "subnuvrel") c->where = t->Subnuvrel;
  m.overlay = std::move(c);
}

pinAsked::pinAsked(const pinConfirm& c)
    : form(c.overlay::id()), thread(c.id), name(c.name), pin(c.pin), level(c.level) {}

// The returned command holds its own copies of the API handle, context and request, because it
// runs later and must not touch the model. Without an API there is no command.
term::Cmd cmdPin(Model& m, pinAsked asked) {
  if (!m.d.API) return {};
  return [api = m.d.API, cx = ctx(m.d), asked = std::move(asked)]() -> term::Msg {
    const int64_t id = asked.thread;
    // The level matters only for pinning; unpinning sends just the thread's id.
    Status st = !asked.pin            ? api->UnpinThread(cx, id)
                : asked.level.empty() ? api->PinThread(cx, id)
                                      : api->PinThreadAt(cx, id, asked.level);
    return pinMsg{.from = asked, .err = st ? Error{} : st.error()};
  };
}

term::Cmd onPin(Model& m, const pinMsg& msg) {
  const pinAsked& asked = msg.from;
  if (msg.err) {
    std::string text = writeFailText(m, msg.err);
    if (const auto* e = client::AsAPIError(msg.err); e != nullptr && e->Status == 403) {
      text = "The server says: " + text + " " + staffPinOnly;
    } else if (client::IsOffline(msg.err)) {
      m.offline = true;
      text = offlineText("pinning");
    }
    // When the form has been closed in the meantime the failure is shown as a notice, so it is not
    // lost.
    if (!failInForm<pinConfirm>(m, asked.form, text)) notice(m, std::move(text));
    return {};
  }
  online(m);
  if (auto c = stillOpen<pinConfirm>(m, asked.form)) {
    c->busy = false;
    dropForm(m, asked.form);
  }
  // The marks are set at once, before the refresh brings new rows.
  applyPin(m, asked.thread, asked.pin);
  notice(m, (asked.pin ? "Pinned \"" : "Unpinned \"") + asked.name + "\".");
  return refreshVisible(m, true);
}

// The same thread can be held in the reader, in several lists of the stack and in the home lists;
// each has its own Pinned flag, so all of them are updated.
void applyPin(Model& m, int64_t id, bool pinned) {
  if (m.reader && !readerConv(*m.reader) && readerHead(*m.reader).ID == id) readerHead(*m.reader).Pinned = pinned;
  for (auto& s : m.stack) {
    if (threadList* l = asList(s.get())) markRows(editRows(*l), id, pinned);
  }
  for (const auto& l : homeLists(m)) markRows(editRows(*l), id, pinned);
}

// Both entries name the same key, so the refusal check tells them apart: "pin thread" is refused
// on a pinned thread and "unpin thread" on one that is not.
std::vector<paletteCmd> pinCommands(Model&) {
  return {
      {"pin thread",
       "Pin the thread to the top of its district, below the threads pinned before it (staff).",
       keyPin,
       [](const Model& m) { return pinCmdRefusal(m, true); },
       {}},
      {"unpin thread",
       "Unpin the thread (stewards and staff).",
       keyPin,
       [](const Model& m) { return pinCmdRefusal(m, false); },
       {}},
  };
}

}  // namespace nuvrel::tui
