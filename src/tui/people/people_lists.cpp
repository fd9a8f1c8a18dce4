#include "tui/people/people_lists.hpp"

#include <algorithm>
#include <typeindex>

#include "base/vecutil.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/list_nav.hpp"
#include "tui/core/model.hpp"
#include "tui/core/rail.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/theme.hpp"
#include "tui/people/follow.hpp"
#include "tui/people/profile.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

constexpr const char* whoLetter = "w";
constexpr const char* followingLetter = "f";

// From these widths a row also shows its follower count, or the day it was followed.
constexpr int countsFrom = 36;
constexpr int datesFrom = 40;

template <class Row>
const Row* rowAt(const std::vector<Row>& rows, int i) {
  return i >= 0 && i < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// One line is the title.
void personList::sync(Model& m, int, int h) {
  int n = count(m);
  fit = std::max(h - 1, 1);
  cursor = clamp(cursor, n);
  offset = windowFrom(offset, cursor, fit, n);
}

std::optional<tui::listItems> personList::listItems(Model& m, int, int) {
  int n = count(m);
  if (n == 0) return std::nullopt;
  auto it = cursorItems(n, offset, fit, 1, 0, cursor);
  it.top = 1;
  return it;
}

// ---- WHO ----

int whoScreen::count(Model& m) const { return static_cast<int>(m.presence->rows.size()); }

const whoRow* whoScreen::selected(const Model& m) const { return rowAt(m.presence->rows, cursor); }

term::Cmd whoScreen::init(Model& m) { return refreshWho(m); }

term::Cmd whoScreen::key(Model& m, keyID id, const term::Key&) {
  if (moveCursor(cursor, id, count(m), fit)) return {};
  switch (id) {
    case keyOpen:
      if (const whoRow* r = selected(m)) {
        if (isMe(m, r->Key)) {
          notice(m, "You cannot write to yourself.");
        } else {
          openDMComposer(m, r->Key);
        }
      }
      return {};
    case keyBack: return pop(m);
    case keyFollow: return followKey(m);
    default: return {};
  }
}

std::vector<std::string> whoScreen::hints(Model& m) {
  auto out = hsc(ctxWho, {keyBack, keyOpen, keyQuit, keyDown, keyNew, keyMute, keyProfile, keyFollow});
  if (selected(m) == nullptr) dropHints(out, ctxWho, {keyOpen, keyMute, keyProfile, keyFollow});
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

lines whoScreen::view(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const presenceState& p = *m.presence;
  lines out{textLine(w, p.loaded ? "Who is on \u00b7 " + std::to_string(p.count) : "Who is on", th.Primary)};
  vecutil::Append(out,
                  headOf({.loaded = p.loaded, .empty = p.rows.empty(), .emptyText = {"Nobody else is on."}}, w, th));
  int end = std::min(offset + fit, static_cast<int>(p.rows.size()));
  for (int i = offset; i < end; ++i) {
    const whoRow& r = p.rows[static_cast<size_t>(i)];
    std::vector<seg> left{plain(i == cursor ? ">" : " "), plain(r.Handle)};
    vecutil::Append(left, badgeSegs(r.Bot, "", th));
    if (isFollowing(m, r.Key)) left.push_back(styled(" following", th.Dim));
    if (isMe(m, r.Key)) left.push_back(styled(" (you)", th.Dim));
    std::vector<seg> right;
    if (w >= countsFrom) right = {plain(" "), styled(plural(r.Followers, "follower", "followers"), th.Dim)};
    out.push_back(row(w, i == cursor, left, right, th.Selected));
  }
  return fillLines(std::move(out), h);
}

lines whoScreen::detail(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const whoRow* r = selected(m);
  if (r == nullptr) return fillLines(wrapStyled("Nobody is selected.", w, th.Dim), h);
  std::vector<seg> head{styled(r->Handle, th.Primary)};
  vecutil::Append(head, badgeSegs(r->Bot, "", th));
  lines out{row(w, false, head, {}, th.Selected), textLine(w, "on now", th.Dim), {}};
  out.push_back(textLine(w, plural(r->Followers, "follower", "followers"), th.Dim));
  out.emplace_back();
  vecutil::Append(out, wrapStyled(isMe(m, r->Key) ? "That is you."
                                                   : "Press enter to write to this person, f to follow or unfollow "
                                                     "them, or x to mute them.",
                                  w, th.Dim));
  return fillLines(std::move(out), h);
}

// ---- FOLLOWING ----

int followingScreen::count(Model& m) const { return static_cast<int>(follows(m).rows.size()); }

const followRow* followingScreen::selected(const Model& m) const { return rowAt(follows(m).rows, cursor); }

term::Cmd followingScreen::init(Model& m) { return refreshFollowing(m); }

term::Cmd followingScreen::key(Model& m, keyID id, const term::Key&) {
  if (moveCursor(cursor, id, count(m), fit)) return {};
  const followRow* r = selected(m);
  switch (id) {
    case keyOpen: return r != nullptr ? openProfileOf(m, r->Key) : term::Cmd{};
    case keyBack: return pop(m);
    case keyFollow: return r != nullptr ? toggleFollow(m, std::string(r->Key)) : term::Cmd{};
    default: return {};
  }
}

std::vector<std::string> followingScreen::hints(Model& m) {
  auto out = hsc(ctxFollowing, {keyBack, keyOpen, keyQuit, keyDown, keyFollow});
  if (selected(m) == nullptr) dropHints(out, ctxFollowing, {keyOpen, keyFollow});
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

lines followingScreen::view(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const followState& f = follows(m);
  lines out{textLine(w, f.loaded ? "Following \u00b7 " + std::to_string(f.rows.size()) : "Following", th.Primary)};
  vecutil::Append(
      out, headOf({.loaded = f.loaded,
                   .failed = f.failed,
                   .empty = f.rows.empty(),
                   .failText = "Could not load who you follow.",
                   .emptyText = {"You are not following anyone.", "Follow people with f on a post or a profile."}},
                  w, th));
  int end = std::min(offset + fit, static_cast<int>(f.rows.size()));
  for (int i = offset; i < end; ++i) {
    const followRow& r = f.rows[static_cast<size_t>(i)];
    std::vector<seg> left{plain(i == cursor ? ">" : " "), plain(r.Handle)};
    vecutil::Append(left, badgeSegs(r.Bot, r.Ad, th));
    std::vector<seg> right;
    if (w >= datesFrom && r.Since >= 1) right = {styled(" since " + dateText(r.Since), th.Dim)};
    out.push_back(row(w, i == cursor, left, right, th.Selected));
  }
  return fillLines(std::move(out), h);
}

lines followingScreen::detail(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const followRow* r = selected(m);
  if (r == nullptr) return fillLines(wrapStyled("Nobody is selected.", w, th.Dim), h);
  std::vector<seg> head{styled(r->Handle, th.Primary)};
  vecutil::Append(head, badgeSegs(r->Bot, r->Ad, th));
  lines out{row(w, false, head, {}, th.Selected)};
  if (r->Since > 0) out.push_back(textLine(w, "following since " + dateText(r->Since), th.Dim));
  out.emplace_back();
  vecutil::Append(out, wrapStyled("Press enter to see their profile, or f to stop following them.", w, th.Dim));
  return fillLines(std::move(out), h);
}

void registerPeopleLists() {
  registerGotoScreen(whoLetter, [](Model&) -> std::shared_ptr<screen> { return std::make_shared<whoScreen>(); });
  registerGotoScreen(followingLetter,
                     [](Model&) -> std::shared_ptr<screen> { return std::make_shared<followingScreen>(); });
  registerContext(typeid(whoScreen), ctxWho);
  registerContext(typeid(followingScreen), ctxFollowing);
}

}  // namespace nuvrel::tui
