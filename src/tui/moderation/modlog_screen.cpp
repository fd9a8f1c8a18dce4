// The board's public moderation log, newest first, paged with the service's cursor.
#include <algorithm>
#include <unordered_set>

#include "base/vecutil.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/density.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/screens.hpp"
#include "tui/moderation/state.hpp"

namespace nuvrel::tui {

// Fetches the first page again through the cache layer; without a layer there is nothing to run.
// The inner command holds its own copies of the layer pointer and the context, so it does not read
// the model while it runs. An answer can succeed and still be flagged offline, which update()
// passes on to the model.
term::Cmd refreshModLog(Model& m) {
  return refresh(m, "modlog", false, [&m](bool) -> term::Cmd {
    auto layer = m.d.Layer;
    if (!layer) return {};
    return [layer, c = ctx(m.d)]() -> term::Msg {
      modLogMsg out{.fresh = true};
      if (auto r = layer->RefreshModLog(c)) {
        out.page = std::move(r->Value);
        out.offline = r->Offline;
      } else {
        out.err = r.error();
      }
      return out;
    };
  });
}

// Starts two loads at once: the copy saved in the store, for something to show early, and a
// refresh. They may answer in either order; the saved one goes out without the fresh mark, and
// update() uses that to tell them apart.
term::Cmd cmdModLog(Model& m) {
  term::Cmd saved;
  if (auto layer = m.d.Layer; layer && layer->Cache) {
    saved = [store = layer->Cache]() -> term::Msg {
      auto e = store->ModLog();
      // Nothing saved gives an empty message, which update() ignores, rather than an error.
      if (!e) return {};
      return modLogMsg{.page = std::move(e->Value)};
    };
  }
  return term::Batch({std::move(saved), refreshModLog(m)});
}

term::Cmd cmdModLogMore(Model& m, std::string cursor) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), cursor = std::move(cursor)]() -> term::Msg {
    // Both marks are set: more makes update() append instead of replacing the first page, and
    // fresh lets a failure be reported to the member.
    modLogMsg out{.fresh = true, .more = true};
    takeAnswer(api->ModLog(c, cursor, 0), out.page, out.err);
    return out;
  };
}

// The row's own rule title wins, then the number, then nothing. An untitled rule 4 with the note
// "spam" reads "rule 4 · spam"; with neither rule nor note the line is blank.
std::string modLogThird(const modLogRow& r, int w) {
  std::string rule = !r.RuleTitle.empty() ? r.RuleTitle : r.RuleID > 0 ? "rule " + std::to_string(r.RuleID) : "";
  return joinDot({rule, r.Note}, w);
}

term::Cmd modLogScreen::init(Model& m) {
  // Rows from an earlier visit are at least as good as the saved copy, so marking them fresh makes
  // update() drop that copy when it arrives.
  if (loaded) fresh = true;
  // An older page answered while the screen was away never reached it.
  loadingMore = false;
  return cmdModLog(m);
}

// Puts a new first page on top of the older rows already paged in. Say rows hold IDs 50 to 11 and
// the page brings 52 to 33: rows 32 to 11 are kept, giving 52 to 11. This relies on the page being
// sorted newest first, since its last entry is taken as the oldest. An empty page clears the list.
void modLogScreen::setFirstPage(std::vector<modLogRow> page, std::string cursor) {
  std::optional<int64_t> was;
  // The ID is remembered rather than the pointer, because replacing rows below would leave the
  // pointer dangling.
  if (const modLogRow* r = selected()) was = r->ID;
  std::vector<modLogRow> kept;
  if (!page.empty() && loaded) {
    const int64_t oldest = page.back().ID;
    std::ranges::copy_if(rows, std::back_inserter(kept), [oldest](const modLogRow& r) { return r.ID < oldest; });
  }
  // Kept rows reach further back than the new page, so the old cursor still marks where the next
  // older page starts. Taking the new one would fetch rows already held.
  if (kept.empty()) next = std::move(cursor);
  rows = std::move(page);
  vecutil::Append(rows, std::move(kept));
  loaded = true;
  failed = false;
  // The selection follows its entry, not its position: entry 40 at index 10 of 50 to 11 moves to
  // index 12 once 52 and 51 arrive. If the entry is gone, the cursor number is left as it was.
  if (was) {
    if (auto it = std::ranges::find(rows, *was, &modLogRow::ID); it != rows.end()) {
      nav.cursor = static_cast<int>(it - rows.begin());
    }
  }
}

// Sorts answers in a fixed order: failures, older pages, the saved copy, then the refreshed first
// page. Older pages must be tested before the fresh mark, because they carry it too.
term::Cmd modLogScreen::update(Model& m, const term::Msg& msg) {
  const auto* a = msg.as<modLogMsg>();
  if (a == nullptr) return {};
  if (a->err) {
    if (a->more) loadingMore = false;
    if (a->fresh && !a->quiet) {
      // The failure text replaces the list only when nothing has loaded yet; otherwise the rows
      // stay and the member just gets the message.
      failed = !loaded;
      fail(m, "load the mod log", a->err);
    }
    return {};
  }
  if (a->more) {
    loadingMore = false;
    m.offline = false;
    // A page can overlap rows already held, for example after new entries shifted the log. The set
    // skips those IDs, and repeats inside the page as well, so each ID is appended once.
    std::unordered_set<int64_t> have;
    for (const auto& r : rows) have.insert(r.ID);
    for (auto& r : rowModLog(a->page.Entries)) {
      if (have.insert(r.ID).second) rows.push_back(std::move(r));
    }
    next = a->page.NextCursor;
    return {};
  }
  if (!a->fresh) {
    // The saved copy counts only until a refreshed page has arrived; a late one must not put older
    // content back.
    if (!fresh) setFirstPage(rowModLog(a->page.Entries), a->page.NextCursor);
    return {};
  }
  fresh = true;
  if (a->offline) m.offline = true;
  setFirstPage(rowModLog(a->page.Entries), a->page.NextCursor);
  return {};
}

// Null when the list is empty or the cursor is out of range. The pointer goes into rows, so it
// must not be kept across a change to them.
const modLogRow* modLogScreen::selected() const {
  if (nav.cursor < 0 || nav.cursor >= static_cast<int>(rows.size())) return nullptr;
  return &rows[static_cast<size_t>(nav.cursor)];
}

// One request at a time: the flag stays set until update() sees the answer or its failure, or
// init() clears it. An empty cursor means there is no older page to ask for.
term::Cmd modLogScreen::loadMore(Model& m) {
  if (next.empty() || loadingMore) return {};
  loadingMore = true;
  return cmdModLogMore(m, next);
}

term::Cmd modLogScreen::liveVisible(Model& m, bool) { return refreshModLog(m); }

// The 3 is the number of lines view() returns for each entry; change both together, or scrolling
// and drawing disagree.
void modLogScreen::sync(Model& m, int, int height) { nav.sync(static_cast<int>(rows.size()), 3, threadGap(m), height); }

std::optional<tui::listItems> modLogScreen::listItems(Model&, int, int) {
  if (rows.empty()) return std::nullopt;
  return nav.items(static_cast<int>(rows.size()));
}

term::Cmd modLogScreen::key(Model& m, keyID id, const term::Key&) {
  const int n = static_cast<int>(rows.size());
  // Moving onto the last row, or pressing on while there, asks for older entries, so the log
  // extends as it is scrolled.
  if (nav.move(id, n)) return n > 0 && nav.cursor == n - 1 ? loadMore(m) : term::Cmd{};
  switch (id) {
    case keyBack: return pop(m);
    case keyMore: return loadMore(m);
    case keyOpen: {
      const modLogRow* r = selected();
      if (r == nullptr) return {};
      if (r->Post == 0) {
        notice(m, "This entry is not about a post.");
        return {};
      }
      // An entry that names its thread opens it straight at the post; without a thread, the jump
      // starts from the post ID alone.
      return r->Thread > 0 ? openThreadAt(m, r->Thread, r->Post) : cmdJump(m, r->Post);
    }
    default: return {};
  }
}

std::vector<std::string> modLogScreen::hints(Model&) {
  auto out = hsc(ctxModLog, {keyBack, keyQuit, keyDown, keyNew});
  if (const modLogRow* r = selected(); r && r->Post > 0) vecutil::Append(out, hsc(ctxModLog, {keyOpen}));
  if (!next.empty()) vecutil::Append(out, hsc(ctxModLog, {keyMore}));
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

lines modLogScreen::view(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const listHead noRows{.loaded = loaded,
                        .failed = failed,
                        .empty = rows.empty(),
                        .failText = "Could not load the mod log.",
                        .emptyText = {"Nothing has been moderated yet."}};
  // A non-empty head stands in for the whole list: loading, failed or empty.
  if (lines shown = headOf(noRows, w, th); !shown.empty()) return fillLines(std::move(shown), h);
  lines out = nav.window(static_cast<int>(rows.size()), [&](int i, bool sel) {
    const modLogRow& r = rows[static_cast<size_t>(i)];
    std::vector<seg> head{plain(sel ? "> " : "  "), styled(dc.ageNow(r.Created), th.Dim), plain("  "),
                          styled(r.Actor, th.Primary)};
    if (r.Bot) vecutil::Append(head, {plain(" "), styled("[AGENT]", th.BotBadge)});
    // The third line is fitted to w - 2 because two cells go to the indent.
    return lines{row(w, sel, head, {}, th.Selected),
                 row(w, sel, {plain("  "), styled(modLogWords(r), th.Text)}, {}, th.Selected),
                 row(w, sel, {plain("  "), styled(modLogThird(r, w - 2), th.Dim)}, {}, th.Selected)};
  });
  // Added only if the entries left a spare line, so it never takes the place of one.
  if (loadingMore && static_cast<int>(out.size()) < h) out.push_back(textLine(w, "Loading more\u2026", th.Dim));
  return fillLines(std::move(out), h);
}

// With no entry selected, the pane explains the log instead. Otherwise the rule, note and post
// sections appear only when the entry has them.
lines modLogScreen::detail(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const modLogRow* r = selected();
  if (r == nullptr) {
    return fillLines(
        wrapStyled("The mod log is public. Every moderation action is here, with the rule it cites.", w, th.Dim), h);
  }
  lines out = wrapStyled(modLogWords(*r), w, th.Primary);
  out.emplace_back();
  std::vector<seg> by{styled("By ", th.Dim), styled(r->Actor, th.Text)};
  if (r->Bot) vecutil::Append(by, {plain(" "), styled("[AGENT]", th.BotBadge)});
  out.push_back(row(w, false, by, {}, th.Selected));
  out.push_back(textLine(w, utcText(r->Created), th.Dim));
  if (r->RuleID > 0) vecutil::Append(out, wrapStyled("Rule: " + ruleLabelOr(m, r->RuleID, r->RuleTitle), w, th.Text));
  if (!r->Note.empty()) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled("Note: " + r->Note, w, th.Text));
  }
  if (r->Post > 0) {
    out.emplace_back();
    vecutil::Append(out, wrapStyled("Post #" + std::to_string(r->Post) + " (enter to open)", w, th.Dim));
  }
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
