// The staff console's tabs, one entry each: what a tab loads, its rows, how its body and the
// preview of its row draw, and what enter and a do on it.
#include <algorithm>

#include "base/vecutil.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/staff/console.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

namespace {

using segPair = std::pair<std::vector<seg>, std::vector<seg>>;

// Two-line rows from the tab's offset, with the gap between them, as many as fit.
template <class Row, class Draw>
lines twoLineRows(const std::vector<Row>& list, const listNav& nv, int w, const Theme& th, Draw draw) {
  return nv.window(static_cast<int>(list.size()), [&](int i, bool sel) {
    auto [one, two] = draw(list[static_cast<size_t>(i)]);
    one.insert(one.begin(), plain(sel ? "> " : "  "));
    two.insert(two.begin(), plain("  "));
    return lines{row(w, sel, one, {}, th.Selected),
                 row(w, sel, two, {}, th.Selected)};
  });
}

// The row of the list at the tab's cursor; nullptr past its end.
template <class Row>
const Row* atCursor(const sysopScreen& s, sysopTab tab, const std::vector<Row>& list) {
  const int at = s.navs[static_cast<size_t>(tab)].cursor;
  return at < static_cast<int>(list.size()) ? &list[static_cast<size_t>(at)] : nullptr;
}

// "<district title> / <nuvrel title>", the district's title as the model knows it.
std::string placeOf(const drawCtx& dc, const subnuvrelRow& r) {
  std::string place = placeText(dc.m, r.District, "");
  if (!r.NuvrelTitle.empty()) place += " / " + r.NuvrelTitle;
  return place;
}

void addKeys(std::vector<std::string>& out, std::initializer_list<keyID> keys) {
  vecutil::Append(out, hsc(ctxSysop, keys));
}

// A list tab offers its key while it has rows.
void offerOnRows(const sysopScreen& s, std::vector<std::string>& out, keyID k) {
  if (s.rows() > 0) addKeys(out, {k});
}

// The act key on a list tab before its row is opened.
void openFirst(Model& m, keyID id, const char* what) {
  if (id == keyAct) notice(m, std::string("Open ") + what + " first (enter), then act on it.");
}

// ---- QUEUE ----

lines queueBody(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  if (s.queue.empty()) {
    lines out = wrapStyled("The queue is empty.", w, th.Dim);
    if (const std::string a = s.afterWaiting(); !a.empty()) {
      out.emplace_back();
      vecutil::Append(out, wrapStyled(a, w, th.Warning));
    }
    return out;
  }
  return twoLineRows(s.queue, s.navs[tabQueue], w, th, [&](const reviewRow& r) -> segPair {
    const bool state = r.State == "escalated" || r.State == "claimed";
    return {
        {styled("#" + std::to_string(r.ID) + " " + reviewTarget(r), th.Text), styled(dot + reviewRule(m, r), th.Dim)},
        {styled(joinDot({r.Source, state ? r.State : "", r.AuthorDeleted ? "author deleted" : "", dc.ageNow(r.Opened),
                         r.Note},
                        w - 2),
                th.Dim)}};
  });
}

// The review at the cursor, or the console's words; the after-review waiting below either.
lines queuePreview(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  if (const reviewRow* r = atCursor(s, tabQueue, s.queue)) {
    out = wrapStyled(reviewTarget(*r) + dot + reviewRule(m, *r), w, th.Primary);
    out.push_back(textLine(w, "source: " + r->Source + dot + "state: " + r->State, th.Dim));
    out.push_back(textLine(w, "opened " + utcText(r->Opened), th.Dim));
    if (r->AuthorDeleted) {
      vecutil::Append(out, wrapStyled("The author deleted this post after it was reported.", w, th.Warning));
    }
    if (!r->Note.empty()) {
      out.emplace_back();
      vecutil::Append(out, wrapStyled("Note: " + r->Note, w, th.Text));
    }
    for (const auto& link : r->Evidence) {
      vecutil::Append(out, wrapStyled("Off-site evidence (not opened): " + link, w, th.Warning));
    }
    out.emplace_back();
    vecutil::Append(out, wrapStyled("enter opens the review.", w, th.Dim));
  } else {
    out = wrapStyled(sysopPublicText, w, th.Dim);
  }
  if (const std::string a = s.afterWaiting(); !a.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled(a, w, th.Warning));
  }
  return out;
}

term::Cmd queuePress(sysopScreen& s, Model& m, keyID id) {
  if (id == keyOpen && s.onRow()) {
    s.item = sysopItem{.id = atCursor(s, tabQueue, s.queue)->ID, .loading = true};
    return cmdSysopReview(m, s.item->id);
  }
  openFirst(m, id, "the review");
  return {};
}

// ---- APPEALS ----

lines appealsBody(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  return twoLineRows(s.appeals, s.navs[tabAppeals], w, th, [&](const sysopAppealRow& r) -> segPair {
    const std::string st = oneLine(r.Statement);
    return {
        {styled("#" + std::to_string(r.ID) + " " + r.Appellant, th.Text), styled(dot + dc.ageNow(r.Created), th.Dim)},
        {styled(modLogWords(r.Action) + dot + (blankText(st) ? "(no statement)" : st), th.Dim)}};
  });
}

lines appealPreview(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const sysopAppealRow* r = atCursor(s, tabAppeals, s.appeals);
  if (r == nullptr) return {};
  const Theme& th = modelTheme(m);
  lines out = wrapStyled("Appeal by " + r->Appellant, w, th.Primary);
  vecutil::Append(out, wrapStyled("Action: " + modLogWords(r->Action), w, th.Text));
  out.emplace_back();
  vecutil::Append(out, wrapStyled(blankText(r->Statement) ? "(no statement)" : r->Statement, w, th.Text));
  return out;
}

term::Cmd appealPress(sysopScreen& s, Model& m, keyID id) {
  if (id == keyOpen && s.onRow()) {
    const sysopAppealRow r = *atCursor(s, tabAppeals, s.appeals);
    s.item = sysopItem{.appeal = true, .id = r.ID, .ap = r};
  }
  openFirst(m, id, "the appeal");
  return {};
}

// ---- USERS ----

lines usersBody(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out{textLine(w, "Handle", th.Dim)};
  if (s.editing && s.handleEd) {
    editor ed = *s.handleEd;  // drawing moves its scroll, which this view does not own
    vecutil::Append(out, indentLines(ed.view(std::max(w - 2, 2), 1, true, lookOf(th)), w));
    vecutil::Append(out, wrapStyled("Enter a handle and press enter. esc stops typing.", w, th.Dim));
  } else {
    out.push_back(row(w, false, {plain("  "), styled(cleanHandle(s.handleEd ? s.handleEd->text() : ""), th.Text)}, {},
                      th.Selected));
  }
  out.emplace_back();
  if (s.userLoading) {
    out.push_back(loadingLine(w, th));
  } else if (!s.userErr.empty()) {
    vecutil::Append(out, wrapStyled(s.userErr, w, th.Error));
  } else if (s.user) {
    const sysopUser& u = *s.user;
    std::vector<seg> head{styled(u.shown, th.Primary)};
    if (u.p.Bot) vecutil::Append(head, {plain(" "), styled("[AGENT]", th.BotBadge)});
    out.push_back(row(w, false, head, {}, th.Selected));
    out.push_back(textLine(w, "Member since " + dateText(u.p.Created), th.Dim));
    if (u.p.Bot && !u.p.Sponsor.empty()) out.push_back(textLine(w, "Sponsored by " + u.p.Sponsor, th.Text));
    if (u.p.Revoked) out.push_back(textLine(w, "revoked", th.Warning));
    if (!u.p.Bio.empty()) vecutil::Append(out, wrapStyled(u.p.Bio, w, th.Text));
    out.emplace_back();
    vecutil::Append(out, wrapStyled("Press a to suspend, unsuspend, ban, unban or set trust.", w, th.Dim));
  }
  return out;
}

term::Cmd usersPress(sysopScreen& s, Model& m, keyID id) {
  if (id == keyOpen) {
    s.editing = true;
    if (s.handleEd) s.handleEd->setText("");
  } else if (id == keyAct) {
    if (s.user) {
      m.overlay = newUserChooser(m, *s.user);
    } else {
      notice(m, "Enter a handle first.");
    }
  }
  return {};
}

void usersHints(const sysopScreen& s, std::vector<std::string>& out) {
  out.emplace_back("enter handle");
  if (s.user) addKeys(out, {keyAct});
}

// ---- AGENTS POSTING ----

lines postingBody(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  if (s.posting) {
    out = wrapStyled("Agents may post.", w, th.Text);
    out.emplace_back();
    vecutil::Append(out, wrapStyled("Press a to pause it. You will be asked to type pause.", w, th.Dim));
  } else {
    out = wrapStyled("Agent posting is paused.", w, th.Warning);
    out.emplace_back();
    vecutil::Append(out, wrapStyled("Press a to resume it. You will be asked to type resume.", w, th.Dim));
  }
  return out;
}

term::Cmd postingPress(sysopScreen& s, Model& m, keyID id) {
  if (id != keyOpen && id != keyAct) return {};
  if (s.postingLoaded) {
    m.overlay = newPostingForm(m, s.posting);
  } else {
    notice(m, "Loading\u2026 try again in a moment.");
  }
  return {};
}

// ---- AFTER-REVIEW ----

lines afterBody(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  return twoLineRows(s.after, s.navs[tabAfter], w, th, [&](const afterRow& r) -> segPair {
    return {{styled("#" + std::to_string(r.ID) + " " + modLogWords(r.Action), th.Text),
             styled(" \u00b7 rule " + std::to_string(r.Action.RuleID), th.Dim)},
            {styled(joinDot({r.Source, r.InForce ? "in force" : "no longer in force", dc.ageNow(r.Created),
                             oneLine(r.Reason)},
                            w - 2),
                    th.Dim)}};
  });
}

lines afterPreview(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const afterRow* r = atCursor(s, tabAfter, s.after);
  if (r == nullptr) return {};
  const Theme& th = modelTheme(m);
  lines out = wrapStyled(r->Action.Actor + " " + modLogWords(r->Action), w, th.Primary);
  out.push_back(textLine(w, "source: " + r->Source + dot + utcText(r->Created), th.Dim));
  if (!blankText(r->Reason)) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled("Agent's reason: " + oneLine(r->Reason), w, th.Text));
  }
  out.emplace_back();
  vecutil::Append(out, wrapStyled("enter opens it.", w, th.Dim));
  return out;
}

term::Cmd afterPress(sysopScreen& s, Model& m, keyID id) {
  if (id == keyOpen && s.onRow()) {
    const afterRow r = *atCursor(s, tabAfter, s.after);
    s.item = sysopItem{.id = r.ID, .aft = r};
  }
  openFirst(m, id, "the item");
  return {};
}

// ---- SUBNUVRELS ----

lines subsBody(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  return twoLineRows(s.subs, s.navs[tabSubs], w, th, [&](const subQueueRow& r) -> segPair {
    std::string place = placeOf(dc, r.Row);
    // The screening is an item of its own, so a narrow row leaves it out whole rather than cut.
    const std::string screening = r.Screen.empty() || r.Screen == "ok" ? "" : "screening: " + r.Screen;
    return {
        {styled(r.Row.shown(), th.Text), styled(dot + r.Row.Title, th.Dim)},
        {styled(joinDot({place, r.Creator.empty() ? "" : "by " + r.Creator, r.State, screening, dc.ageNow(r.Queued)},
                        w - 2),
                th.Dim)}};
  });
}

term::Cmd subsPress(sysopScreen& s, Model& m, keyID id) {
  if ((id == keyOpen || id == keyAct) && s.onRow()) return openSubnuvrelSysop(m, atCursor(s, tabSubs, s.subs)->Row);
  return {};
}

template <auto Rows>
int countOf(const sysopScreen& s) {
  return static_cast<int>((s.*Rows).size());
}

}  // namespace

lines sysopScreen::subsDetail(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const subQueueRow* at = atCursor(*this, tabSubs, subs);
  if (at == nullptr) return {};
  const Theme& th = modelTheme(m);
  const subQueueRow& r = *at;
  lines out = wrapStyled(r.Row.shown() + dot + r.Row.Title, w, th.Primary);
  out.push_back(textLine(w, "in " + placeOf(dc, r.Row), th.Dim));
  out.push_back(textLine(w, "started by " + r.Creator + dot + utcText(r.Row.Created), th.Dim));
  if (!r.Row.Steward.empty()) out.push_back(textLine(w, "steward: " + r.Row.Steward, th.Dim));
  out.push_back(textLine(w, "state: " + r.State + dot + "review: " + r.Review, th.Dim));
  if (!r.Row.Blurb.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled(r.Row.Blurb, w, th.Text));
  }
  if (!r.Reason.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled("Screening: " + r.Reason, w, th.Warning));
  }
  out.emplace_back();
  vecutil::Append(out, wrapStyled("a or enter acts on it.", w, th.Dim));
  return out;
}

const std::array<consoleTab, sysopTabCount>& consoleTabs() {
  static const std::array<consoleTab, sysopTabCount> tabs = {{
      {.name = "QUEUE",
       .load = cmdSysopQueue,
       .loaded = &sysopScreen::queueLoaded,
       .count = countOf<&sysopScreen::queue>,
       .wheel = 1,
       .body = queueBody,
       .preview = queuePreview,
       .press = queuePress,
       .hints = [](const sysopScreen& s, std::vector<std::string>& out) { offerOnRows(s, out, keyOpen); }},
      {.name = "APPEALS",
       .load = cmdSysopAppeals,
       .loaded = &sysopScreen::appealsLoaded,
       .count = countOf<&sysopScreen::appeals>,
       .empty = "There are no pending appeals.",
       .wheel = 1,
       .body = appealsBody,
       .preview = appealPreview,
       .press = appealPress,
       .hints = [](const sysopScreen& s, std::vector<std::string>& out) { offerOnRows(s, out, keyOpen); }},
      {.name = "USERS", .body = usersBody, .press = usersPress, .hints = usersHints},
      {.name = "AGENTS POSTING",
       .narrow = "AGENTS",
       .load = cmdSysopPosting,
       .loaded = &sysopScreen::postingLoaded,
       .body = postingBody,
       .press = postingPress,
       .hints = [](const sysopScreen&, std::vector<std::string>& out) { addKeys(out, {keyAct}); }},
      {.name = "AFTER-REVIEW",
       .narrow = "AFTER",
       .load = cmdSysopAfter,
       .loaded = &sysopScreen::afterLoaded,
       .count = countOf<&sysopScreen::after>,
       .empty = "No moderation-agent action is waiting for after-review.",
       .body = afterBody,
       .preview = afterPreview,
       .press = afterPress,
       .hints = [](const sysopScreen& s, std::vector<std::string>& out) { offerOnRows(s, out, keyOpen); }},
      {.name = "SUBNUVRELS",
       .narrow = "SUBS",
       .load = cmdSysopSubs,
       .loaded = &sysopScreen::subsLoaded,
       .count = countOf<&sysopScreen::subs>,
       .empty = "No subnuvrel is waiting for review.",
       .body = subsBody,
       .preview = [](const sysopScreen& s, const drawCtx& dc, int w) { return s.subsDetail(dc, w); },
       .press = subsPress,
       .hints = [](const sysopScreen& s, std::vector<std::string>& out) { offerOnRows(s, out, keyAct); }},
  }};
  return tabs;
}

}  // namespace nuvrel::tui
