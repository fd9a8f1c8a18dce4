// The opened staff item: a review with its post and thread, an appeal, or an after-review, as one
// scrollable page, and the act key that opens its chooser.
#include <algorithm>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/draw/theme.hpp"
#include "tui/staff/console.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

namespace {

// What a post shows as a reader row, on one line.
std::string contextText(const postRow& p) {
  // The first state that holds decides the text: hidden comes before withheld, withheld before
  // deleted, and the author and body appear when none of the three is set. A hidden post whose
  // rule text is empty reads "hidden under rule ?".
  if (p.Hidden) return "hidden under rule " + (p.Rule().empty() ? std::string("?") : p.Rule());
  if (p.Muted != postMute::none) return "(withheld)";
  if (p.Deleted) return "deleted by author";
  return p.Author + ": " + oneLine(p.Body);
}

// The page being built, with the helpers that append to it. It holds references to the draw
// context, model and theme, so it must not outlive the draw call; sysopItem::build makes one,
// hands it to a single page function and returns its out.
struct pageKit {
  const drawCtx& dc;
  const Model& m;
  int w;
  const Theme& th;
  lines out{};

  // May add several lines for a long text, while line() below adds exactly one; use this where the
  // words must not be lost on a narrow screen.
  void wrap(const std::string& text, const term::Style& st) { vecutil::Append(out, wrapStyled(text, w, st)); }
  void line(const std::string& text, const term::Style& st) { out.push_back(textLine(w, text, st)); }
  void indented(const std::string& text, const term::Style& st) {
    // Wraps two columns short to leave room for the indent. The floor of 1 keeps the wrap width
    // positive when w is 2 or less.
    vecutil::Append(out, indentLines(wrapStyled(text, std::max(w - 2, 1), st), w));
  }
  void blank() { out.emplace_back(); }
  std::string ago(int64_t ms) const { return dc.ageNow(ms); }
  // "Action by <actor>" with the agent badge.
  void actor(const modLogRow& a) {
    std::vector<seg> s{styled("Action by ", th.Dim), styled(a.Actor, th.Text)};
    if (a.Bot) vecutil::Append(s, {plain(" "), styled("[AGENT]", th.BotBadge)});
    out.push_back(row(w, false, s, {}, th.Selected));
  }
  void rule(const modLogRow& a) {
    // A rule id of 0 or below means the action names no rule, and no line is added.
    if (a.RuleID > 0) wrap("Rule: " + ruleLabelOr(m, a.RuleID, a.RuleTitle), th.Text);
  }
  void body(const std::string& text) {
    // A blank body still gets a line, so the page says outright that there is no text instead of
    // leaving a gap under the head row.
    if (blankText(text)) {
      line("  (no text)", th.Dim);
    } else {
      indented(std::string(strutil::TrimSpace(text)), th.Text);
    }
  }
  // The post's head row: author, badge, age, edit number and its state.
  void postHead(const reviewBody& p, bool edits) {
    // The caller's edits flag decides whether the edit number may show: the review page passes
    // true because it also lists the earlier texts, the after-review page passes false.
    std::vector<seg> s{styled(p.Author, th.Primary)};
    if (p.Bot) vecutil::Append(s, {plain(" "), styled("[AGENT]", th.BotBadge)});
    s.push_back(styled(dot + ago(p.Created), th.Dim));
    if (edits && p.EditSeq > 0) s.push_back(styled(" \u00b7 edit " + std::to_string(p.EditSeq), th.Dim));
    // One state at most is named, the strongest first: a post that is both removed and hidden
    // reads " · removed" and its rule is left out.
    if (p.Removed) {
      s.push_back(styled(" \u00b7 removed", th.Warning));
    } else if (p.Deleted) {
      s.push_back(styled(" \u00b7 deleted by its author", th.Warning));
    } else if (p.Hidden) {
      s.push_back(styled(" \u00b7 hidden under rule " + p.HiddenBy, th.Warning));
    }
    out.push_back(row(w, false, s, {}, th.Selected));
  }
};

// Needs it.aft to be set, since it is dereferenced at once; build checks that before calling.
void afterPage(pageKit& k, const sysopItem& it) {
  const afterRow& a = *it.aft;
  const Theme& th = k.th;
  k.wrap("After-review #" + std::to_string(it.id) + dot + k.ago(a.Created), th.Primary);
  k.actor(a.Action);
  k.wrap(modLogWords(a.Action), th.Text);
  k.rule(a.Action);
  k.line("Source: " + a.Source + dot + utcText(a.Created), th.Dim);
  // Three cases. In force with an end time, the end is shown; in force with Until at 0, the action
  // is taken to be a hidden post; otherwise it has ended or was undone.
  if (a.InForce && a.Until > 0) {
    k.wrap("In force until " + utcText(a.Until), th.Warning);
  } else if (a.InForce) {
    k.wrap("In force: the post is hidden.", th.Warning);
  } else {
    k.wrap("No longer in force (it ended or was undone).", th.Dim);
  }
  vecutil::Append(k.out, agentNoteLines(a.Reason, k.w, th));
  if (!blankText(a.ScreenReason)) {
    k.line("Screening stage's reason:", th.Dim);
    k.indented(std::string(strutil::TrimSpace(a.ScreenReason)), th.Text);
  }
  // The post is optional here. Without it the page goes straight from the reasons to the closing
  // hint.
  if (a.Post) {
    k.blank();
    k.postHead(*a.Post, false);
    k.body(a.Post->Body);
  }
  k.blank();
  k.wrap("a acts: confirm (it stands), or reverse (undo it).", th.Dim);
}

// Needs it.ap to be set. The appeal flag alone is not enough, so build tests both before calling.
void appealPage(pageKit& k, const sysopItem& it) {
  const sysopAppealRow& a = *it.ap;
  const Theme& th = k.th;
  k.wrap("Appeal #" + std::to_string(it.id) + " by " + a.Appellant + dot + k.ago(a.Created), th.Primary);
  k.actor(a.Action);
  k.wrap(modLogWords(a.Action), th.Text);
  k.rule(a.Action);
  if (!a.Action.Note.empty()) k.wrap("Action note: " + a.Action.Note, th.Dim);
  vecutil::Append(k.out, agentNoteLines(a.AgentNote, k.w, th));
  k.blank();
  k.line("Statement", th.Dim);
  if (blankText(a.Statement)) {
    k.line("  (none)", th.Dim);
  } else {
    k.indented(std::string(strutil::TrimSpace(a.Statement)), th.Text);
  }
  k.blank();
  k.wrap("a acts: uphold the action, or restore (reverse) it.", th.Dim);
}

// Needs it.review to be set. The thread lines come from it.ctx, which is filled apart from the
// review, so the page can be drawn before they arrive.
void reviewPage(pageKit& k, const sysopItem& it) {
  const reviewView& r = *it.review;
  const reviewRow& s = r.Sum;
  const Theme& th = k.th;
  k.wrap("Review #" + std::to_string(s.ID) + dot + reviewTarget(s) + dot + s.State, th.Primary);
  k.wrap("Rule: " + ruleLabelOr(k.m, s.RuleID, r.RuleTitle), th.Text);
  k.line("Source: " + s.Source + " \u00b7 opened " + k.ago(s.Opened), th.Dim);
  if (!s.Note.empty()) k.wrap("Reporter's note: " + s.Note, th.Text);
  for (const auto& link : s.Evidence) k.wrap("Off-site evidence (not opened): " + link, th.Warning);
  vecutil::Append(k.out, agentNoteLines(s.AgentNote, k.w, th));
  if (s.AuthorDeleted) {
    k.wrap("The author deleted this post after it was reported. Its text is kept below. It cannot be hidden or "
           "removed: dismiss the review, or act on the account.",
           th.Warning);
  }
  k.blank();
  // A direct message is taken before a post. With neither present, the text and its earlier
  // versions are skipped and the page goes on to the lines below.
  const std::optional<reviewBody>& text = r.DM ? r.DM : r.Post;
  if (text) {
    k.postHead(*text, true);
    k.body(text->Body);
    for (const reviewRev& v : text->Revs) {
      k.blank();
      std::vector<seg> head{styled("Earlier text \u00b7 edit " + std::to_string(v.Seq) + " \u00b7 replaced " +
                                       k.ago(v.Replaced),
                                   th.Dim)};
      // Marks the version that was reported, which may differ from the current text drawn above
      // it.
      if (v.Reported) head.push_back(styled(" \u00b7 reported", th.Warning));
      k.out.push_back(row(k.w, false, head, {}, th.Selected));
      k.body(v.Body);
    }
  }
  k.blank();
  if (r.DM) {
    k.wrap("Only this message was reported. The rest of the conversation is not shown.", th.Dim);
  } else {
    std::string where = "Thread #" + std::to_string(r.ThreadID);
    if (!r.District.empty()) where += " in " + r.District;
    // The position counts from 1: a post found at index 2 of 5 ids reads "post 3 of 5". If the id
    // is not in the list, the position is left out and the thread number stands alone.
    if (auto at = std::ranges::find(r.PostIDs, s.Post); at != r.PostIDs.end()) {
      where += " \u00b7 post " + std::to_string(at - r.PostIDs.begin() + 1) + " of " + std::to_string(r.PostIDs.size());
    }
    k.wrap(where, th.Dim);
    // A context line is a row: a word cut inside itself keeps four letters of its own, else goes.
    for (const auto& c : it.ctx) k.out.push_back(row(k.w, false, {styled(c, th.Dim)}, {}, th.Selected));
    // Drawn after whatever context lines exist until ctxDone is set, so an empty context that has
    // finished loading shows no loading line.
    if (!it.ctxDone) k.line("Loading the thread\u2026", th.Dim);
  }
  k.blank();
  k.wrap("a acts: no action, hide or remove.", th.Dim);
}

}  // namespace

// Gives the post with up to two neighbours on each side, at most five lines, or nothing if the
// thread does not hold the post.
std::vector<std::string> threadContext(int64_t postID, const client::Thread& t) {
  const auto& ps = t.Posts;
  int at = -1;
  for (int i = 0; i < static_cast<int>(ps.size()); ++i) {
    if (ps[static_cast<size_t>(i)].ID == postID) at = i;
  }
  if (at < 0) return {};
  std::vector<std::string> out;
  // Both ends are held inside the thread. With 10 posts and the target at index 8, hi is min(10,
  // 9) = 9 and the loop starts at 6, so four lines come out.
  const int hi = std::min(at + 2, static_cast<int>(ps.size()) - 1);
  for (int i = std::max(at - 2, 0); i <= hi; ++i) {
    const client::Post& p = ps[static_cast<size_t>(i)];
    // Both prefixes are two characters wide, so the post numbers stay aligned beside the marked
    // one.
    out.push_back(std::string(i == at ? "> " : "  ") + "#" + std::to_string(p.ID) + " " + contextText(rowPost(p)));
  }
  return out;
}

lines agentNoteLines(const std::string& note, int w, const Theme& th) {
  const std::string n(strutil::TrimSpace(note));
  // A blank note gives no lines and no heading, which lets the callers append the result without
  // testing the note first.
  if (n.empty()) return {};
  lines out{textLine(w, "Moderation agent's note:", th.Dim)};
  vecutil::Append(out, indentLines(wrapStyled(n, std::max(w - 2, 1), th.Text), w));
  return out;
}

lines sysopItem::build(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  pageKit k{.dc = dc, .m = m, .w = w, .th = modelTheme(m)};
  // An error replaces the whole page, even if some of the item has already loaded.
  if (!err.empty()) return wrapStyled(err, w, k.th.Error);
  // The order of these tests matches ruleShown and the act key in itemKey; keep the three in step,
  // so that the page, its cache key and the chooser concern the same record. An appeal flagged but
  // without its row ends at the loading line, unless a review is set.
  if (aft) {
    afterPage(k, *this);
  } else if (appeal && ap) {
    appealPage(k, *this);
  } else if (review) {
    reviewPage(k, *this);
  } else {
    k.line("Loading\u2026", k.th.Dim);
  }
  return k.out;
}

// The rule label as the page would show it, or "" when there is none. It forms part of the page's
// cache key, because the label is looked up through the model and may change while the item's id
// stays the same.
std::string sysopItem::ruleShown(const Model& m) const {
  if (aft) return aft->Action.RuleID > 0 ? ruleLabelOr(m, aft->Action.RuleID, aft->Action.RuleTitle) : "";
  if (appeal) return ap && ap->Action.RuleID > 0 ? ruleLabelOr(m, ap->Action.RuleID, ap->Action.RuleTitle) : "";
  return review ? ruleLabelOr(m, review->Sum.RuleID, review->RuleTitle) : "";
}

const lines& sysopItem::pageAt(const drawCtx& dc, int w) const {
  // build is passed as a callback to the page cache, keyed by the item's id and its rule label.
  // Anything else that changes what build draws is not part of this key.
  const lines& out = page.get(dc, w, std::pair{id, ruleShown(dc.m)}, [&] { return build(dc, w); });
  // Records the page's length for itemKey, which needs it to limit scrolling but has no draw
  // context to build the page itself.
  count.in(dc) = static_cast<int>(out.size());
  return out;
}

term::Cmd sysopScreen::itemKey(Model& m, keyID id) {
  sysopItem& it = *item;
  const int n = *it.count;
  const int fit = std::max(it.fit, 1);
  // A page step keeps two lines of the old view for context: with 20 lines fitting, it moves 18.
  // The floors keep it at 1 or more even if fit is still 0.
  const int page = std::max(fit - 2, 1);
  switch (id) {
    case keyDown: ++it.scroll; break;
    case keyUp: --it.scroll; break;
    case keyFirst: it.scroll = 0; break;
    // Deliberately past the end; the clamp below brings it back to the last full page. With n = 50
    // and fit = 20, the scroll ends at 30.
    case keyLast: it.scroll = n; break;
    case keyPageDown: it.scroll += page; break;
    case keyPageUp: it.scroll -= page; break;
    // This destroys the object that it refers to, so the function must return here and not reach
    // the clamp.
    case keyBack: item.reset(); return {};
    case keyAct:
      // Tested first, so no chooser opens on an item whose data is still on its way. If nothing is
      // loading and no record is set, the key does nothing.
      if (it.loading) {
        notice(m, "Loading\u2026 try again in a moment.");
      } else if (it.aft) {
        m.overlay = newAfterChooser(m, *it.aft);
      } else if (it.appeal && it.ap) {
        m.overlay = newAppealChooser(m, *it.ap);
      } else if (it.review) {
        m.overlay = newReviewChooser(m, *it.review);
      }
      return {};
    default: return {};
  }
  // Up, down and paging move freely above and are limited here in one place. The inner max keeps
  // the upper bound at 0 when the page is shorter than the view, as std::clamp requires a bound
  // not below the lower one.
  it.scroll = std::clamp(it.scroll, 0, std::max(n - fit, 0));
  return {};
}

}  // namespace nuvrel::tui
