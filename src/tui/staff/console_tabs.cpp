// The staff console's tabs, one entry each: what a tab loads, its rows, how its body and the
// preview of its row draw, and what enter and a do on it.
#include <algorithm>

#include "base/vecutil.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/staff/console.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

namespace {

// A list tab's row. Its first line: its number, what it is about and, after a dot, what that adds,
// in the tab's columns. Its second line: its facts, " · " between them.
struct fact {
  std::vector<std::string> parts;  // one after another, a blank between
  bool cut = false;                // its first part may be cut readably (a note, an action's words); else it is a mark
};
// What each list tab's lambda makes from its own record, so that twoLineRows can lay out all of
// the tabs the same way.
struct consoleRow {
  std::string num;  // "#501"; empty on a tab without numbers
  fact what;
  std::string more;  // after " · ", taking the room the others leave
  std::vector<fact> facts;
};

// How a tab's first lines give way: what the item is about, cut readably (unless it is a figure with
// its word), and what it adds (a title, or a figure that keeps its room).
struct tabLook {
  // The queue turns this off because its target must stay whole; the other list tabs let this
  // column shrink.
  bool whatYields = true;
  // Set where the added text is short and must be readable in full, such as an age or "rule 4". It
  // makes the column's least width that of its widest text.
  bool moreWhole = false;
};

// The values are column indexes, and ccCount sizes the column list and the measure. firstCells
// must return its cells in this same order.
enum consoleCol : uint8_t { ccNum, ccWhat, ccMore, ccCount };

// A fact's pieces: a part that may not be cut, a figure with its words or a mark, goes whole or not
// at all.
void appendFact(std::vector<seg>& out, const fact& f, const term::Style& st) {
  // The cut flag reaches the first part and no further; later parts are wrapped in whole()
  // whatever it says. The joining blank belongs to the part after it, so when that part is dropped
  // no stray blank stays behind.
  for (size_t i = 0; i < f.parts.size(); ++i) {
    const std::string part = i > 0 ? " " + f.parts[i] : f.parts[i];
    out.push_back(i == 0 && f.cut ? styled(part, st) : whole(textLine(widthOf(part), part, st)));
  }
}

std::vector<colCell> firstCells(const consoleRow& r, const Theme& th) {
  // The middle cell is laid out from ready segments instead of plain text, so that the mark after
  // a name keeps its own rule about cutting. The segments are moved into the lambda, which ignores
  // the width it is given and returns them as they are.
  std::vector<seg> what;
  appendFact(what, r.what, th.Text);
  return {r.num, colCell::laid([what = std::move(what)](int) { return what; }),
          r.more.empty() ? std::string() : dot + r.more};
}

// The second line: the facts after two blanks, laid out item by item.
std::vector<seg> factSegs(const std::vector<fact>& facts, const Theme& th) {
  // The indent is itself one segment, which is why a size above 1 below means that a fact has
  // already been written and a dot is due. This keeps a dot from leading the line when the first
  // facts are blank.
  std::vector<seg> out{plain("  ")};
  for (const fact& f : facts) {
    // Blank facts vanish together with their dot. The tabs rely on this: they pass "" for a state
    // or mark that does not apply instead of building a shorter list.
    if (std::ranges::all_of(f.parts, [](const std::string& p) { return blankText(p); })) continue;
    if (out.size() > 1) out.push_back(styled(dot, th.Dim));
    appendFact(out, f, th.Dim);
  }
  return out;
}

// A list tab's two-line rows from its offset, with the gap between them, as many as fit. The first
// lines' columns are sized once over the tab's rows, kept while their texts stand.
template <class Row, class Of>
lines twoLineRows(const sysopScreen& s, sysopTab tab, const std::vector<Row>& list, int w, const Theme& th, Of of,
                  tabLook look = {}) {
  // Every record is turned into a row, not just those in view, because the columns are sized over
  // the whole list. Sizing over the visible rows would make the columns jump while scrolling.
  std::vector<consoleRow> rows;
  rows.reserve(list.size());
  // The key for the kept column widths: the screen width and the first-line text of each row. A
  // changed age or title therefore gives a new key, while a change in the second line's facts does
  // not.
  sysopScreen::colsFrom from{.w = w};
  for (const Row& r : list) {
    rows.push_back(of(r));
    const consoleRow& c = rows.back();
    from.texts.push_back(c.num + "\n" + joinNonEmpty(c.what.parts, " ") + "\n" + c.more);
  }
  std::vector<colSpec> cols(ccCount);
  // Numbers are set to the right, so "#7" and "#501" end in the same column. On a tab without
  // numbers the cells are empty.
  cols[ccNum] = {.align = colAlign::right, .role = &Theme::Text};
  // May shrink down to 8 columns when it yields; with whatYields off, yields is 0 and the column
  // does not give way.
  cols[ccWhat] = {.least = 8, .yields = look.whatYields ? 1 : 0, .role = &Theme::Text};
  // Takes the room that is left. The gap is 0 because the cell's text already starts with the dot
  // and its spacing, put there by firstCells.
  cols[ccMore] = {.flex = true, .role = &Theme::Dim, .gap = 0};
  // Each tab has its own slot, so switching tabs does not push out another tab's widths. The
  // measuring below runs inside the callback, when the cache asks for new widths.
  const colWidths& ws = s.tabCols[static_cast<size_t>(tab)].get(from, [&] {
    colMeasure need(ccCount);
    for (const consoleRow& r : rows) need.take(firstCells(r, th));
    // Either the widest text measured or a quarter of the row: at w = 82 the columns share 80, so
    // this one asks for at least 20.
    cols[ccMore].least = look.moreWhole ? need.widest(ccMore) : (w - 2) / 4;
    // Two columns are held back for the cursor marker that starts each first line.
    return sizeCols(cols, need, w - 2);
  });
  // The nav decides which rows are in view and asks for them by index; each answer is exactly two
  // lines, one for the columns and one for the facts.
  return s.navs[static_cast<size_t>(tab)].window(static_cast<int>(rows.size()), [&](int i, bool sel) {
    const consoleRow& r = rows[static_cast<size_t>(i)];
    std::vector<seg> one{plain(sel ? "> " : "  ")};
    vecutil::Append(one, colSegs(cols, ws, firstCells(r, th), th));
    return lines{row(w, sel, one, {}, th.Selected), row(w, sel, factSegs(r.facts, th), {}, th.Selected)};
  });
}

// The row of the list at the tab's cursor; nullptr past its end.
template <class Row>
const Row* atCursor(const sysopScreen& s, sysopTab tab, const std::vector<Row>& list) {
  // Guards the upper end alone and expects a cursor of 0 or more. On an empty list, 0 < 0 fails
  // and the result is nullptr. The pointer leads into the list itself, so don't keep it across a
  // change to the list; the press functions copy what they need.
  const int at = s.navs[static_cast<size_t>(tab)].cursor;
  return at < static_cast<int>(list.size()) ? &list[static_cast<size_t>(at)] : nullptr;
}

// "<district title> / <nuvrel title>", the district's title as the model knows it.
std::string placeOf(const drawCtx& dc, const subnuvrelRow& r) {
  std::string place = placeText(dc.m, r.District, "");
  // Without a nuvrel title, the slash is dropped along with it and the district stands alone.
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
  // Does nothing for keys other than act, so a press function can call it last without testing
  // which key came in.
  if (id == keyAct) notice(m, std::string("Open ") + what + " first (enter), then act on it.");
}

// ---- QUEUE ----

lines queueBody(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  // The queue draws its own empty state, because it must also point to after-reviews that are
  // waiting. Its entry in consoleTabs sets no empty text for that reason.
  if (s.queue.empty()) {
    lines out = wrapStyled("The queue is empty.", w, th.Dim);
    if (const std::string a = s.afterWaiting(); !a.empty()) {
      out.emplace_back();
      vecutil::Append(out, wrapStyled(a, w, th.Warning));
    }
    return out;
  }
  // The target is a figure with its word: whole, never cut.
  return twoLineRows(s, tabQueue, s.queue, w, th,
                     [&](const reviewRow& r) {
                       // Two states are worth a place in the row. For any other, the fact is ""
                       // and factSegs skips it, so such a review with its author's post still
                       // there reads source, age and note.
                       const bool state = r.State == "escalated" || r.State == "claimed";
                       return consoleRow{.num = "#" + std::to_string(r.ID),
                                         .what = {{reviewTarget(r)}},
                                         .more = reviewRule(m, r),
                                         .facts = {{{r.Source}},
                                                   {{state ? r.State : ""}},
                                                   {{r.AuthorDeleted ? "author deleted" : ""}},
                                                   {{dc.ageNow(r.Opened)}},
                                                   {{r.Note}, true}}};
                     },
                     {.whatYields = false});
}

// The review at the cursor, or the console's words; the after-review waiting below either.
lines queuePreview(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  // With no row under the cursor, the preview falls back to the console's general words instead of
  // going blank as the other list tabs do.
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
  // Stands outside the branches above so that it shows both with a review selected and with an
  // empty queue.
  if (const std::string a = s.afterWaiting(); !a.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled(a, w, th.Warning));
  }
  return out;
}

term::Cmd queuePress(sysopScreen& s, Model& m, keyID id) {
  if (id == keyOpen && s.onRow()) {
    // The list row is not enough to draw the page, so the item starts with its id and the loading
    // flag, and the returned command fetches the rest. Until it arrives, build shows the loading
    // line and itemKey refuses to act. The item is set first because the command reads its id.
    s.item = sysopItem{.id = atCursor(s, tabQueue, s.queue)->ID, .loading = true};
    return cmdSysopReview(m, s.item->id);
  }
  // After enter has been handled above, act is the one key that still has an effect here: it tells
  // the reader to open the row.
  openFirst(m, id, "the review");
  return {};
}

// ---- APPEALS ----

lines appealsBody(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  // The age is a figure: the appellant gives way to it.
  return twoLineRows(s, tabAppeals, s.appeals, w, th,
                     [&](const sysopAppealRow& r) {
                       // Put on one line before the blank test, so the test sees the same text
                       // that the row would show. Both facts of this tab may be cut, as they are
                       // running words.
                       const std::string st = oneLine(r.Statement);
                       return consoleRow{
                           .num = "#" + std::to_string(r.ID),
                           .what = {{r.Appellant}, true},
                           .more = dc.ageNow(r.Created),
                           .facts = {{modLogParts(r.Action), true}, {{blankText(st) ? "(no statement)" : st}, true}}};
                     },
                     {.moreWhole = true});
}

lines appealPreview(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const sysopAppealRow* r = atCursor(s, tabAppeals, s.appeals);
  // An empty list has nothing to preview, and the tab's body already carries the words for it.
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
    // A copy of the row, since the list may be replaced while the item is open. Unlike a review,
    // an appeal arrives complete with the list: loading stays off, no command is returned, and the
    // item can be acted on at once.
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
  // Typing needs both the flag and an editor. If the flag is set without one, the branch below
  // still draws an empty handle line.
  if (s.editing && s.handleEd) {
    editor ed = *s.handleEd;  // drawing moves its scroll, which this view does not own
    // One line high and indented by two; the floor of 2 keeps the editor's width usable on a very
    // narrow screen.
    vecutil::Append(out, indentLines(ed.view(dc, std::max(w - 2, 2), 1, true, lookOf(th)), w));
    vecutil::Append(out, wrapStyled("Enter a handle and press enter. esc stops typing.", w, th.Dim));
  } else {
    out.push_back(row(w, false, {plain("  "), styled(cleanHandle(s.handleEd ? s.handleEd->text() : ""), th.Text)}, {},
                      th.Selected));
  }
  out.emplace_back();
  // One result shows at a time: loading hides an old error or user, and an error hides an old
  // user. Before the first lookup none of the three applies and the area stays empty.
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
    // A sponsor is named for agents alone, even if another account's record carries one.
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
    // Enter starts a new handle here instead of opening a row, so the old text is cleared. The
    // user already looked up is left in place and stays on screen below the field.
    s.editing = true;
    if (s.handleEd) s.handleEd->setText("");
  } else if (id == keyAct) {
    // The chooser is built from the user's record, so there must have been a lookup first;
    // otherwise the key explains what to do.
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
  // The act hint appears together with a user, matching the test in usersPress.
  if (s.user) addKeys(out, {keyAct});
}

// ---- AGENTS POSTING ----

lines postingBody(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  // The flag alone picks the words, and the word to type is the opposite of the present state:
  // pause while agents may post, resume while they are paused.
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
  // The form is built from the current flag. Before it has loaded, the flag says nothing about the
  // real state, and the form could offer the wrong direction, so the key gives a notice instead.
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
  return twoLineRows(s, tabAfter, s.after, w, th,
                     [&](const afterRow& r) {
                       // The action's words come first and may be cut, while the rule number keeps
                       // its full width through moreWhole. Of the facts, the agent's reason alone
                       // may be cut; the source, the force mark and the age go whole or not at
                       // all.
                       return consoleRow{.num = "#" + std::to_string(r.ID),
                                         .what = {modLogParts(r.Action), true},
                                         .more = "rule " + std::to_string(r.Action.RuleID),
                                         .facts = {{{r.Source}},
                                                   {{r.InForce ? "in force" : "no longer in force"}},
                                                   {{dc.ageNow(r.Created)}},
                                                   {{oneLine(r.Reason)}, true}}};
                     },
                     {.moreWhole = true});
}

lines afterPreview(const sysopScreen& s, const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const afterRow* r = atCursor(s, tabAfter, s.after);
  if (r == nullptr) return {};
  const Theme& th = modelTheme(m);
  lines out = wrapStyled(r->Action.Actor + " " + modLogWords(r->Action), w, th.Primary);
  out.push_back(textLine(w, "source: " + r->Source + dot + utcText(r->Created), th.Dim));
  // The reason is put on one line before wrapping, so line breaks inside it don't stretch the
  // preview.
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
    // Copied for the same reason as an appeal, and just as complete. Setting aft is what makes
    // build, ruleShown and the act key treat the item as an after-review, since each of them tests
    // it first.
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
  // No number is given and the default look is used: the name may shrink, and the title takes the
  // remaining room with at least a quarter of the row.
  return twoLineRows(s, tabSubs, s.subs, w, th, [&](const subQueueRow& r) {
    // The screening is an item of its own, so a narrow row leaves it out whole rather than cut.
    const std::string screening = r.Screen.empty() || r.Screen == "ok" ? "" : "screening: " + r.Screen;
    // The name, place and creator may be cut. The state, screening and age are marks and stay
    // whole; an empty creator or a screening of "ok" becomes "" and drops out of the line.
    return consoleRow{.what = {{r.Row.shown()}, true},
                      .more = r.Row.Title,
                      .facts = {{{placeOf(dc, r.Row)}, true},
                                {{r.Creator.empty() ? "" : "by " + r.Creator}, true},
                                {{r.State}},
                                {{screening}},
                                {{dc.ageNow(r.Queued)}}}};
  });
}

term::Cmd subsPress(sysopScreen& s, Model& m, keyID id) {
  // Enter and act do the same thing, as this tab has no item page in between. That is why
  // openFirst is not called here.
  if ((id == keyOpen || id == keyAct) && s.onRow()) return openSubnuvrelSysop(m, atCursor(s, tabSubs, s.subs)->Row);
  return {};
}

// Takes the list's member pointer as a template argument, so countOf<&sysopScreen::queue> is a
// plain function that fits the table's count field without a lambda for each tab.
template <auto Rows>
int countOf(const sysopScreen& s) {
  return static_cast<int>((s.*Rows).size());
}

}  // namespace

lines sysopScreen::subsDetail(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  // Finds its row by the cursor just as the list does, so the detail follows the selection without
  // state of its own.
  const subQueueRow* at = atCursor(*this, tabSubs, subs);
  if (at == nullptr) return {};
  const Theme& th = modelTheme(m);
  const subQueueRow& r = *at;
  lines out = wrapStyled(r.Row.shown() + dot + r.Row.Title, w, th.Primary);
  out.push_back(textLine(w, "in " + placeOf(dc, r.Row), th.Dim));
  out.push_back(textLine(w, "started by " + r.Creator + dot + utcText(r.Row.Created), th.Dim));
  // The steward, the blurb and the screening reason are left out when empty, the last two together
  // with the blank line before them.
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

// The table that ties each tab to its functions. A tab leaves out the fields it has no use for:
// USERS has no load or count, as it fetches nothing until a handle is entered.
const std::array<consoleTab, sysopTabCount>& consoleTabs() {
  // Built once, on the first call, and alive until the program ends, so callers may keep the
  // reference. If sysopTabCount grows without a new entry, the code still compiles and the last
  // slot is left with default fields.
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
