// The reader's keys: moving over the posts (growing the window a page at a time), paging, going
// back, boosting, replying and editing.
#include <algorithm>

#include "sanitize/sanitize.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/writes.hpp"
#include "tui/draw/geometry.hpp"
#include "tui/reading/link_picker.hpp"
#include "tui/reading/reader.hpp"
#include "tui/writing/composer.hpp"

namespace nuvrel::tui {

namespace {

bool gone(const postRow& p) { return p.Hidden || p.Deleted || !p.Muted.empty(); }

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The entries laid out now, less one: the last one a move may select.
int64_t lastShown(readerState& r, const Model& m) {
  r.visible(postPage(m));
  return std::min<int64_t>(r.shown, static_cast<int64_t>(r.posts.size())) - 1;
}

uiThresholds thresholds(const Model& m) {
  const auto& ui = m.d.Config.UI;
  return {static_cast<int>(ui.CompactBelow), static_cast<int>(ui.WideFrom), static_cast<int>(ui.MinCols),
          static_cast<int>(ui.MinRows)};
}

term::Cmd boost(Model& m, readerState& r) {
  const int64_t id = r.id;
  const bool want = !r.head.Boosted;
  return gateWrite(m, "boosting", "thread:" + std::to_string(id),
                   [&m, id, want] {
                     applyBoost(m, id, want);
                     return cmdBoost(m, id, want);
                   },
                   {});
}

}  // namespace

namespace {

// Whether a handle is the member's own, ignoring case.
bool mineHandle(const Model& m, const std::string& handle) {
  const std::string me = sanitize::Render(m.d.Handle, sanitize::Field::handle, sanitize::DefaultLimits());
  return !me.empty() && lower(handle) == lower(me);
}

}  // namespace

bool mine(const Model& m, const postRow& p) { return !p.Hidden && !p.Deleted && mineHandle(m, p.Author); }

bool editOpen(const Model& m, const postRow& p) {
  if (m.editWindow.count() <= 0) return true;
  const auto created = Time(std::chrono::milliseconds(p.Created));
  return now(m.d) - created <= m.editWindow;
}

term::Cmd readerState::key(Model& m, keyID k) {
  int64_t last = lastShown(*this, m);
  switch (k) {
    case keyDown:
      if (sel >= last && static_cast<int64_t>(posts.size()) > last + 1) {
        shown = last + 1 + postPage(m);
        last = lastShown(*this, m);
      }
      sel = std::clamp<int64_t>(sel + 1, 0, std::max<int64_t>(0, last));
      follow = true;
      return {};
    case keyUp:
      sel = std::clamp<int64_t>(sel - 1, 0, std::max<int64_t>(0, last));
      follow = true;
      return {};
    case keyFirst:
      sel = 0;
      follow = true;
      return {};
    case keyLast:
      sel = std::max<int64_t>(0, last);
      follow = true;
      return {};
    case keyPageDown: scrollBy(std::max<int>(1, static_cast<int>(lh / 2))); return {};
    case keyPageUp: scrollBy(-std::max<int>(1, static_cast<int>(lh / 2))); return {};
    case keyOpen: return toggleHidden(m);
    case keyBack:
      m.focus = paneList;
      if (m.hp && m.stack.size() == 1 && TierFor(m.w, m.h, thresholds(m)) == Tier::Wide) {
        m.reader.reset();  // destroys this reader: nothing after this line may touch it
      }
      return {};
    case keyBoost: return boost(m, *this);
    case keyReply: return reply(m);
    case keyEdit: return edit(m);
    case keyHide: return askDelete(m);
    case keyLink: return linkKey(m);
    default: return {};
  }
}

term::Cmd readerState::reply(Model& m) {
  if (conv) {
    if (loaded) openDock(newDMReplyComposer(m, id, conv->with), 0, "");
    return {};
  }
  auto [p, has] = selPost();
  if (has && p.AQ != 0) {
    notice(m, "The agents' answers take no replies. Select the question or a reply to answer it.");
    return {};
  }
  if (has && gone(p)) {
    notice(m, "You cannot reply to a hidden, deleted or muted post.");
    return {};
  }
  openDock(newReplyComposer(m, id, has ? &p : nullptr), has ? p.ID : 0, "replying");
  return {};
}

term::Cmd readerState::edit(Model& m) {
  auto [p, has] = selPost();
  if (!has) return {};
  if (gone(p)) {
    notice(m, "This post can no longer be edited.");
  } else if (!mine(m, p)) {
    notice(m, "You can only edit your own posts.");
  } else if (!editOpen(m, p)) {
    notice(m, "The edit window for this post has closed.");
  } else {
    openDock(newEditComposer(m, id, p), p.ID, "editing");
  }
  return {};
}

std::vector<std::string> readerState::hints(Model& m) const {
  std::vector<std::string> out;
  auto own = [&](keyID k) {
    if (std::string h = hintText(k); !h.empty()) out.push_back(std::move(h));
  };
  auto in = [&](keyID k, helpCtx c) {
    if (std::string h = hintFor(k, c); !h.empty()) out.push_back(std::move(h));
  };
  const bool links = !linkChoices().empty();
  if (conv) {
    for (keyID k : {keyBack, keyQuit, keyDown}) in(k, ctxConversation);
    if (loaded) in(keyReply, ctxConversation);
    if (selPost().second) own(keyReport);
    if (links) in(keyLink, ctxConversation);
    for (keyID k : {keyNew, keyMute, keyProfile, keyGo, keyHelp}) in(k, ctxConversation);
    return out;
  }
  for (keyID k : {keyBack, keyQuit, keyDown, keyNew, keyBoost}) own(k);
  if (loaded && !posts.empty()) own(keyReply);
  if (auto [p, has] = selPost(); has) {
    if (mine(m, p)) {
      if (editOpen(m, p)) own(keyEdit);
      own(keyHide);
    }
    if (p.Hidden) {
      if (hid.contains(p.ID)) {
        out.emplace_back("enter hide");
      } else if (p.Expandable != 0) {
        out.emplace_back("enter show");
      }
    } else {
      own(keyReport);
    }
    if (head.DistrictKey == "feedback" && head.NuvrelKey == "bug-reports" && !mineHandle(m, head.Author)) {
      own(keyConfirm);
    }
    if (head.Market && !mine(m, p) && !gone(p)) own(keyWrite);
    if (links) own(keyLink);
  }
  for (keyID k : {keyGo, keyHelp, keyMail, keyMute, keyProfile, keyFollow}) own(k);
  return out;
}

}  // namespace nuvrel::tui
