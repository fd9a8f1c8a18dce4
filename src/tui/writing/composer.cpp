/*
 * Keeps the composer's state: which fields the form has, which one is focused, how long the texts
 * may be, whether there is unsent text, and how the form closes. The fields stand in order and at
 * is an index into it; the focus methods all read that pair, and syncOrder rebuilds it for a new
 * thread while holding the focus on the same field. The functions at the end build the forms for
 * replies, edits, messages and appeals, each setting its target, its context and then the limits.
 */
#include "tui/writing/composer.hpp"

#include <algorithm>

#include "base/strutil.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/home/home.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

std::shared_ptr<composer> dockedForm(composeMode mode, std::string who) {
  auto c = std::make_shared<composer>();
  c->mode = mode;
  c->who = std::move(who);
  return c;
}

// The parent's first three non-empty lines, trimmed, each indented by two blanks.
std::vector<std::string> parentLines(std::string_view body) {
  std::vector<std::string> out;
  body = strutil::TrimSpace(body);
  while (!body.empty() && out.size() < 3) {
    const size_t nl = body.find('\n');
    std::string_view line = strutil::TrimSpace(body.substr(0, nl));
    // A last line without a line break empties body, which ends the loop. Blank lines are skipped
    // without counting towards the three.
    body = nl == std::string_view::npos ? std::string_view() : body.substr(nl + 1);
    if (!line.empty()) out.push_back("  " + std::string(line));
  }
  return out;
}

}  // namespace

std::string composer::title() const {
  switch (mode) {
    case modeThread: return districtTitle.empty() ? "New thread" : "New thread · " + districtTitle;
    case modeReply: return "Reply";
    case modeEdit: return "Edit post";
    case modeDMReply: return "Message";
    case modeDM: return "New message";
    case modeAppeal: return "Appeal";
  }
  return "Compose";
}

std::vector<std::string> composer::hints() const {
  // No keys are offered because key drops them all while a send is under way.
  if (busy) return {};
  if (ask != askNone) return {"y yes", "n no"};
  const std::string enter = mode == modeAppeal ? "enter send" : "enter post";
  if (docked) {
    std::vector<std::string> out;
    if (cur() == fieldPost) out.push_back(enter);
    out.insert(out.end(), {"tab next", "esc cancel"});
    // Follows scrollsThread, which leaves the page keys alone when the strip is full size.
    if (!full) out.emplace_back("pgup/pgdn scroll");
    return out;
  }
  switch (cur()) {
    case fieldTags: return {"space choose", "tab next", "esc cancel"};
    case fieldPost: return {enter, "tab next", "esc cancel"};
    case fieldNuvrel:
      if (picking) return {"enter choose", "↑↓ move", "esc back"};
      return {"enter pick", "tab next", "esc cancel"};
    case fieldPlace: return {"enter pick a place", "backspace no place", "tab next", "esc cancel"};
    case fieldCond: return {"←→ choose", "backspace none", "tab next", "esc cancel"};
    case fieldSubnuvrel:
      if (subPicking) return {"enter choose", "type to filter", "esc back"};
      return {"enter pick", "backspace none", "tab next", "esc cancel"};
    default: return {"tab next", "esc cancel"};
  }
}

// Rebuilds the field order of a new thread from the place, the list and the abilities at hand; the
// other modes keep the order they have. It has to run again when one of these changes, or the form
// would show the old fields.
void composer::syncOrder(const Model& m) {
  if (mode != modeThread) return;
  auto list = tl.lock();
  std::vector<fieldID> next = {fieldTitle};
  if (placeScoped(*this, m)) next.push_back(fieldPlace);
  if (list && scopeOf(*list).kind == listDistrict && ability<nuvrelSwitcher>(asScreen(list.get()))->hasNuvrels(m)) {
    next.push_back(fieldNuvrel);
  }
  if (const subTreeState* t = subTreeOf(m, district, nuvrel);
      !nuvrel.empty() && (!subnuvrel.empty() || (t != nullptr && !t->rows.empty()))) {
    next.push_back(fieldSubnuvrel);
  }
  if (listingNuvrel(*this, m)) next.insert(next.end(), {fieldPrice, fieldCond, fieldPhotos});
  next.push_back(fieldTags);
  if (agentsOffered(m, district)) next.push_back(fieldAgents);
  next.insert(next.end(), {fieldBody, fieldPost});
  if (next == order) return;
  // Remembers the focused field and not its index. In title, tags, body, post the body is at 2;
  // once price, condition and photos come in after the title, it is found again at 5. A field that
  // has gone gives the focus to the title.
  const fieldID was = order.empty() ? fieldTitle : order[static_cast<size_t>(std::clamp(at, 0, int(order.size()) - 1))];
  order = std::move(next);
  auto it = std::ranges::find(order, was);
  at = it == order.end() ? 0 : static_cast<int>(it - order.begin());
  // A picker left open without its field would still swallow the next esc in key.
  if (!hasField(fieldNuvrel)) picking = false;
  if (!hasField(fieldSubnuvrel)) subPicking = false;
}

std::string composer::busyText() const { return mode == modeAppeal ? "Sending…" : "Posting…"; }

bool composer::textFocus() const {
  if (busy || ask != askNone) return false;
  switch (cur()) {
    case fieldTitle:
    case fieldBody:
    case fieldPrice:
    case fieldPhotos: return true;
    // This field takes typed text only while its picker is open, where typing filters the options.
    case fieldSubnuvrel: return subPicking;
    default: return false;
  }
}

fieldID composer::cur() const {
  // A form without an order has the body focused. The clamp below guards against an index left
  // over from a longer order.
  if (order.empty()) return fieldBody;
  return order[static_cast<size_t>(std::clamp(at, 0, static_cast<int>(order.size()) - 1))];
}

void composer::move(int step) {
  const int n = static_cast<int>(order.size());
  // The second modulo handles steps back past the start: with n 4, at 0 and step -1, -1 % 4 is -1,
  // plus 4 is 3, so the focus wraps to the last field.
  if (n > 0) at = ((at + step) % n + n) % n;
}

void composer::focusField(fieldID f) {
  // A field the form does not have leaves the focus where it was.
  if (auto it = std::ranges::find(order, f); it != order.end()) at = static_cast<int>(it - order.begin());
}

bool composer::hasField(fieldID f) const { return std::ranges::find(order, f) != order.end(); }

std::vector<std::string> composer::chosenTags() const {
  std::vector<std::string> out;
  // Walks the vocabulary and not the choices, so the tags come in its order and a choice that is
  // no longer in it is left out.
  for (const auto& t : vocab) {
    if (auto it = chosen.find(t); it != chosen.end() && it->second) out.push_back(t);
  }
  return out;
}

int composer::wrapW(Model& m) const {
  // A docked strip takes the reader's laid-out width, and falls back to the drawn width while that
  // is still zero.
  const int w = docked && m.reader && laidWidth(*m.reader) > 0 ? laidWidth(*m.reader) : drawnWidth(m.w);
  return std::max(w - 3, 2);
}

void composer::applyLimits(const Model& m) {
  const auto body = static_cast<int>(m.limits.BodyMax);
  switch (mode) {
    case modeThread:
      bodyEd.max = body;
      titleEd.max = static_cast<int>(m.limits.TitleMax);
      break;
    case modeReply:
    case modeEdit: bodyEd.max = body; break;
    case modeDMReply: bodyEd.max = static_cast<int>(m.dmBodyMax); break;
    case modeDM:
      bodyEd.max = static_cast<int>(m.dmBodyMax);
      titleEd.max = static_cast<int>(m.limits.HandleMax);
      break;
    // A fixed limit, unlike the others, which come from the model and can change while the form is
    // open.
    case modeAppeal: bodyEd.max = 1000; break;
  }
}

// Decides whether esc asks before closing. In a new thread the texts and tags count, but not the
// place, the condition or the agents switch.
bool composer::dirty() const {
  switch (mode) {
    case modeThread:
      return !titleEd.empty() || !bodyEd.empty() || !chosenTags().empty() || !priceEd.empty() || !photoEd.empty();
    case modeEdit: return bodyEd.text() != orig;
    // Here orig is compared with the recipient, so a name filled in beforehand does not count as a
    // change by itself.
    case modeDM: return !bodyEd.empty() || titleEd.text() != orig;
    default: return !bodyEd.empty();
  }
}

void composer::close(Model& m) {
  // The dock is closed only if it still holds this very form; otherwise the form is dropped by its
  // id, and another form in the dock is left alone.
  if (docked && m.reader && m.reader.ability()->dockForm().get() == this) {
    m.reader.ability()->closeDock();
    return;
  }
  dropForm(m, id());
}

std::shared_ptr<composer> newReplyComposer(Model& m, int64_t threadID, const postRow* parent) {
  auto c = dockedForm(modeReply, "Reply to the thread");
  c->threadID = threadID;
  // The market flag is known only if a reader has this thread open; otherwise it keeps its
  // default.
  if (const readerState* r = threadReader(m, threadID)) c->market = readerHead(*r).Market;
  if (parent == nullptr) {
    c->context = {"Replying to the thread"};
  } else {
    c->parentID = parent->ID;
    std::string line = "Replying to " + parent->Author + (parent->Bot ? " [AGENT]" : "");
    // Swaps the first word and keeps the rest: "Replying to ann [AGENT]" becomes "Reply to ann
    // [AGENT]".
    c->who = "Reply" + line.substr(std::string_view("Replying").size());
    c->context = {line};
    for (auto& l : parentLines(parent->Body)) c->context.push_back(std::move(l));
  }
  c->applyLimits(m);
  return c;
}

std::shared_ptr<composer> newEditComposer(Model& m, int64_t threadID, const postRow& post) {
  auto c = dockedForm(modeEdit, "Edit your post");
  c->threadID = threadID;
  c->postID = post.ID;
  c->applyLimits(m);
  // The text as sent, not the display copy: that one is cut for drawing.
  c->bodyEd.setText(post.Sent().empty() ? post.Body : post.Sent());
  // Read back from the editor and not from the post, so that if setText alters the text, an
  // untouched edit is still not dirty.
  c->orig = c->bodyEd.text();
  return c;
}

std::shared_ptr<composer> newDMReplyComposer(Model& m, int64_t convID, const std::string& handle) {
  auto c = dockedForm(modeDMReply, "Message to " + handle);
  c->convID = convID;
  c->context = {"Messaging " + handle};
  c->applyLimits(m);
  return c;
}

std::shared_ptr<composer> newAppealComposer(Model& m, int64_t actionID, const std::string& what,
                                            const std::string& rule) {
  auto c = dockedForm(modeAppeal, "Appeal: " + rule);
  c->actionID = actionID;
  c->context = {"Appealing: " + what, "A statement is optional."};
  c->applyLimits(m);
  return c;
}

void openAppealComposer(Model& m, int64_t actionID, const std::string& what, const std::string& rule) {
  // Takes the overlay slot and replaces whatever was in it.
  m.overlay = newAppealComposer(m, actionID, what, rule);
}

}  // namespace nuvrel::tui
