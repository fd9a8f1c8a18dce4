// The member's own notices as a list, with what each one is about and its appeal.
#include <algorithm>

#include "base/vecutil.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/density.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/sentence.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/screens.hpp"
#include "tui/moderation/state.hpp"
#include "tui/people/people.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// Notices about a thread rather than one post: they open the thread itself.
bool threadGroup(std::string_view k) {
  // A kind listed here can be opened by its thread alone. Other kinds need a post, apart from
  // "follow", which leads to a profile.
  return k == "feedback_status" || isQuestionNotice(k) || k == "debate_move" || k == "debate_moved" ||
         k == "debate_move_back" || k == "debate_moved_back" || k == "debate_suggested" || k == "nuvrel_suspend" ||
         k == "nuvrel_unsuspend";
}

// The sorting in rows() drops nothing, so this equals rows().size() without copying and ordering
// the list. It is 0 while there is no moderation state.
size_t loadedCount(const Model& m) { return m.mod ? m.mod->notices.size() : 0; }

}  // namespace

// Zero or less gives an empty string, so a notice without a post adds nothing to the appeal label;
// 12 gives "post #12".
std::string noticePost(int64_t post) { return post > 0 ? "post #" + std::to_string(post) : ""; }

std::string ruleShort(int64_t rule) { return rule > 0 ? "rule " + std::to_string(rule) : ""; }

// hints() offers the open key by this test. A thread kind with neither a post nor a thread fails
// it.
bool noticeOpens(const noticeRow& n) {
  return n.Post > 0 || n.Kind == "follow" || (threadGroup(n.Kind) && n.Thread > 0);
}

namespace {

constexpr std::string_view kDot = " \u00b7 ";

// What a notice's row says under its words.
struct noticeMeta {
  std::string rule, age, span, appeal;
};

// How long it lasts; "" when it does not end a right.
std::string spanOf(const noticeRow& n) {
  // For "nuvrel_suspend" the indefinite flag is tested first, so it wins even when an end time is
  // set as well. A suspension with neither gives an empty string.
  if (n.Kind == "nuvrel_suspend" && n.Indefinite) return "indefinitely";
  if ((n.Kind == "suspend" || n.Kind == "nuvrel_suspend") && n.Until > 0) return "until " + utcText(n.Until);
  return {};
}

noticeMeta metaOf(const drawCtx& dc, const noticeRow& n) {
  noticeMeta out;
  // The title is added only when there is one: "rule 3: No spam", or just "rule 3".
  if (n.RuleID > 0) out.rule = "rule " + std::to_string(n.RuleID) + (n.RuleTitle.empty() ? "" : ": " + n.RuleTitle);
  out.span = spanOf(n);
  out.age = dc.ageNow(n.Created);
  out.appeal = appealText(n);
  return out;
}

// How long it lasts and whether it can be appealed are what the member acts on: when the two do not
// fit one line, how long it lasts takes a line of its own. Read without the clock: the layout asks it.
bool spanAlone(const noticeRow& n, int w) {
  const std::string span = spanOf(n);
  // The two are measured as they would be drawn, separator included. With no span there is nothing
  // to move, so such a notice never asks for the extra line by itself.
  return !span.empty() && widthOf(joinNonEmpty({span, appealText(n)}, kDot)) > w;
}

}  // namespace

std::vector<std::string> noticeMetaLines(const drawCtx& dc, const noticeRow& n, int w, bool third) {
  const noticeMeta it = metaOf(dc, n);
  const size_t appeal = it.appeal.empty() ? 0 : 1;
  // The last argument counts the filled pieces at the end of the list, here span and appeal: 2
  // when both are present, 0 when neither is. In the split form below only the appeal is left to
  // count.
  if (!third) return {fitJoined({it.rule, it.age, it.span, it.appeal}, kDot, w, appeal + (it.span.empty() ? 0 : 1))};
  // The rule and the age give way to them.
  return {fitJoined({it.rule, it.age, it.appeal}, kDot, w, appeal), readableTrim(it.span, w)};
}

std::vector<noticeRow> noticesScreen::rows(const Model& m) const {
  if (!m.mod) return {};
  std::vector<noticeRow> out = m.mod->notices;
  // Newest first by ID is the base order. Both sorts are stable, so when the second one runs,
  // notices created at the same moment keep their ID order.
  std::ranges::stable_sort(out, std::greater{}, &noticeRow::ID);
  if (std::ranges::any_of(out, [](const noticeRow& n) { return isQuestionNotice(n.Kind); })) {
    // One question notice switches the whole list to creation time. With ID 9 created at 50 and ID
    // 7 created at 100, the ID order is 9, 7 and this order is 7, 9.
    std::ranges::stable_sort(out, std::greater{}, &noticeRow::Created);
  }
  return out;
}

std::optional<noticeRow> noticesScreen::selected(const Model& m) const {
  auto rs = rows(m);
  // The cursor can point past the end, for instance at 0 in an empty list, so both bounds are
  // checked before indexing. The row is returned by value because rs lives only in this call.
  if (nav.cursor < 0 || nav.cursor >= static_cast<int>(rs.size())) return std::nullopt;
  return rs[static_cast<size_t>(nav.cursor)];
}

term::Cmd noticesScreen::init(Model& m) { return term::Batch({cmdNotices(m), markNoticesSeen(m)}); }

void noticesScreen::sync(Model& m, int width, int height) {
  const auto rs = rows(m);
  // Rows share one height, so a single notice whose span needs its own line makes every row three
  // lines tall. The width less 2 matches what view() passes to noticeMetaLines() after its
  // two-cell indent; the two must change together or the choice and the drawing disagree.
  const bool third = std::ranges::any_of(rs, [&](const noticeRow& n) { return spanAlone(n, width - 2); });
  nav.sync(static_cast<int>(loadedCount(m)), third ? 3 : 2, threadGap(m), height);
}

std::optional<tui::listItems> noticesScreen::listItems(Model& m, int, int) {
  const int n = static_cast<int>(loadedCount(m));
  if (n == 0) return std::nullopt;
  return nav.items(n);
}

// Movement keys are offered to the list first, and a key it takes goes no further. The rest act on
// the selected notice.
term::Cmd noticesScreen::key(Model& m, keyID id, const term::Key&) {
  if (nav.move(id, static_cast<int>(loadedCount(m)))) return {};
  switch (id) {
    case keyBack: return pop(m);
    case keyOpen: {
      auto n = selected(m);
      if (!n) return {};
      if (n->Kind == "follow") {
        // A profile is opened by the actor's key, so a follow notice without one gets a message
        // instead of an empty lookup.
        if (n->ActorKey.empty()) {
          notice(m, "This notice does not say who it is about.");
          return {};
        }
        return openProfileOf(m, n->ActorKey);
      }
      // This comes before the plain post case so that thread kinds open even with Post at 0, which
      // is passed along as it is.
      if (threadGroup(n->Kind) && n->Thread > 0) return openThreadAt(m, n->Thread, n->Post);
      // With a known thread the post is opened inside it. Otherwise only the post number is
      // available and cmdJump() has to go by that.
      if (n->Post != 0) return n->Thread > 0 ? openThreadAt(m, n->Thread, n->Post) : cmdJump(m, n->Post);
      notice(m, "This notice is not about a post.");
      return {};
    }
    case keyAppeal: {
      auto n = selected(m);
      if (!n) {
        notice(m, "There is no notice selected.");
      } else if (!n->Appeal.empty()) {
        notice(m, "You have already appealed this.");
      } else if (!n->Appealable) {
        notice(m, "This cannot be appealed.");
      } else {
        // Names what is being appealed, such as "post #12 rule 3"; a missing part leaves no stray
        // space.
        std::string label = joinNonEmpty({noticePost(n->Post), ruleShort(n->RuleID)}, " ");
        openAppealComposer(m, n->ModAction, noticeWords(*n), label);
      }
      return {};
    }
    default: return {};
  }
}

std::vector<std::string> noticesScreen::hints(Model& m) {
  auto out = hsc(ctxNotices, {keyBack, keyQuit, keyDown, keyNew});
  if (auto n = selected(m)) {
    // Open and appeal are offered only when the selected notice supports them, so the hint line
    // changes as the cursor moves.
    if (noticeOpens(*n)) vecutil::Append(out, hsc(ctxNotices, {keyOpen}));
    if (appealOpen(*n)) vecutil::Append(out, hsc(ctxNotices, {keyAppeal}));
  }
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

lines noticesScreen::view(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  auto rs = rows(m);
  const listHead noRows{.loaded = m.mod && m.mod->noticesLoaded,
                        .failed = m.mod && m.mod->noticesFailed,
                        .empty = rs.empty(),
                        .failText = "Could not load your notices.",
                        .emptyText = {"You have no moderation notices."}};
  // A non-empty result stands in for the whole list while loading, after a failure or when there
  // are no notices, so the window code below does not run then.
  if (lines shown = headOf(noRows, w, th); !shown.empty()) return fillLines(std::move(shown), h);
  lines out = nav.window(static_cast<int>(rs.size()), [&](int i, bool sel) {
    const noticeRow& n = rs[static_cast<size_t>(i)];
    lines out{row(w, sel, {plain(sel ? "> " : "  "), styled(noticeWords(n), th.Text)}, {}, th.Selected)};
    // Each item must give exactly nav.rowH lines: the words plus one or two meta lines. Taking the
    // choice from rowH, which sync() set, keeps the drawn height equal to the one used for
    // scrolling.
    for (const std::string& l : noticeMetaLines(dc, n, w - 2, nav.rowH == 3)) {
      out.push_back(row(w, sel, {plain("  "), styled(l, th.Dim)}, {}, th.Selected));
    }
    return out;
  });
  return fillLines(std::move(out), h);
}

lines noticesScreen::detail(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  auto sel = selected(m);
  if (!sel) return fillLines(wrapStyled("Moderation notices are private to you.", w, th.Dim), h);
  const noticeRow& n = *sel;
  lines out = wrapStyled(noticeWords(n) + ".", w, th.Primary);
  out.emplace_back();
  if (n.RuleID > 0) vecutil::Append(out, wrapStyled("Rule: " + ruleLabelOr(m, n.RuleID, n.RuleTitle), w, th.Text));
  out.push_back(textLine(w, "When: " + utcText(n.Created), th.Dim));
  if (n.Kind == "suspend" && n.Until > 0) {
    out.push_back(textLine(w, "Suspended until: " + utcText(n.Until), th.Dim));
    vecutil::Append(out, wrapStyled("You can still read and appeal.", w, th.Dim));
  }
  if (n.Post > 0) vecutil::Append(out, wrapStyled("Post: #" + std::to_string(n.Post) + " (enter to open)", w, th.Dim));
  // Shown only without a post, so the panel does not offer two different targets for the same
  // enter key.
  if (threadGroup(n.Kind) && n.Thread > 0 && n.Post == 0) {
    vecutil::Append(out, wrapStyled("Thread: #" + std::to_string(n.Thread) + " (enter to open)", w, th.Dim));
  }
  vecutil::Append(out, brigadeNoticeDetail(n, th, w));
  if (n.Kind == "follow" && !n.ActorKey.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled("Press enter to open their profile.", w, th.Dim));
  }
  if (std::string a = appealText(n); !a.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled(sentence(a), w, th.Accent));
    // The appeal text can be present when no appeal can be made any more, so the key is mentioned
    // only after a separate test.
    if (appealOpen(n)) vecutil::Append(out, wrapStyled("Press A to appeal.", w, th.Dim));
  }
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
