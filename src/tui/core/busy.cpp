/*
 * Finds, removes and replaces open forms by id, and times how long busy ones have waited. A form
 * can sit in the overlay slot, down the chain held behind it, or in the reader's dock. The timing
 * rests on m.busySince: watchBusy records when it first saw each form busy, and stuck and giveUp
 * read or clear that record, so stuck knows nothing of a form watchBusy has not yet seen.
 */
#include "tui/core/busy.hpp"

#include "tui/core/model.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

namespace {

formHolder* holder(const std::shared_ptr<overlay>& o) { return ability<formHolder>(o.get()); }

// The form docked under the reader, if any.
std::shared_ptr<overlay> dockedForm(Model& m) { return m.reader ? m.reader.ability()->dockForm() : nullptr; }

}  // namespace

std::vector<std::shared_ptr<overlay>> forms(Model& m) {
  std::vector<std::shared_ptr<overlay>> out;
  // Walks from the overlay inward; a form that is no holder, or a holder with an empty slot, ends
  // the chain.
  for (auto f = m.overlay.share(); f; f = holder(f) ? holder(f)->heldForm() : nullptr) out.push_back(f);
  if (auto d = dockedForm(m)) out.push_back(d);
  return out;
}

std::shared_ptr<overlay> parkedBehind(Model& m, formID form) {
  for (auto card = m.overlay.share(); holder(card); card = holder(card)->heldForm()) {
    if (auto& held = holder(card)->heldForm(); held && held->id() == form) return card;
  }
  return nullptr;
}

std::shared_ptr<overlay> findForm(Model& m, formID form) {
  for (auto& f : forms(m)) {
    if (f->id() == form) return f;
  }
  return nullptr;
}

bool formLive(Model& m, formID form) {
  if (m.overlay && m.overlay->id() == form) return true;
  if (parkedBehind(m, form)) return true;
  auto d = dockedForm(m);
  return d && d->id() == form;
}

void lateFailure(Model& m, const Error& err) { (void)refusalLine(m, err); }

void dropForm(Model& m, formID form) {
  if (m.overlay && m.overlay->id() == form) {
    m.overlay.reset();
  } else if (auto card = parkedBehind(m, form)) {
    holder(card)->heldForm().reset();
  } else if (auto d = dockedForm(m); d && d->id() == form) {
    m.reader.ability()->closeDock();
  }
}

// A null `by` empties the slot, which is how a confirmation with nothing to return to closes.
void replaceForm(Model& m, formID form, std::shared_ptr<overlay> by) {
  if (m.overlay && m.overlay->id() == form) {
    m.overlay = std::move(by);
  } else if (auto card = parkedBehind(m, form)) {
    holder(card)->heldForm() = std::move(by);
  }
}

std::function<void(Model&)> holdNotice(Model& m, formID form) {
  auto card = parkedBehind(m, form);
  if (!card) return [](Model&) {};
  // Cleared now, so that a text the callback finds later was set after this point.
  m.status = {};
  // Captures the card's id, not the card: if it has closed by then, the lookup fails and the
  // status line keeps its text.
  return [cardID = card->id()](Model& mm) {
    auto* c = holder(findForm(mm, cardID));
    if (!c || mm.status.text.empty()) return;
    c->noticeAfter(mm.status);
    mm.status = {};
  };
}

void watchBusy(Model& m) {
  Time t = now(m.d);
  std::map<formID, Time> busy;
  for (const auto& f : forms(m)) {
    auto* b = ability<busyForm>(f.get());
    if (b == nullptr || !b->busyPtr()) continue;
    auto old = m.busySince.find(f->id());
    // A form already on record keeps its first time, so repeated calls do not restart its wait.
    // Forms that closed or stopped being busy are not copied and lose theirs.
    busy[f->id()] = old != m.busySince.end() ? old->second : t;
  }
  m.busySince = std::move(busy);
}

bool stuck(Model& m, formID form) {
  auto it = m.busySince.find(form);
  return it != m.busySince.end() && now(m.d) - it->second > requestTimeout(m);
}

void giveUp(Model& m, formID form) {
  if (auto f = findForm(m, form)) {
    // Another owner may keep the form alive after it leaves its slot, so its flag is cleared as
    // well.
    if (auto* b = ability<busyForm>(f.get())) b->busyPtr() = false;
  }
  dropForm(m, form);
  m.busySince.erase(form);
  notice(m, "Stopped waiting for the server. If it went through, it will show after a refresh.");
}

}  // namespace nuvrel::tui
