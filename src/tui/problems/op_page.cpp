// One problem's page in the open-problems overlay: its head, its tasks with their results, the
// window over them, the page's keys and clicks, and the steward's accept.
#include <algorithm>
#include <ranges>

#include "base/strutil.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/problems/op_screen.hpp"

namespace nuvrel::tui {

namespace {

// Builds a problem's page as one long run of lines, cuts the visible window out of it and handles
// the page's keys and clicks. The page is the problem's head followed by its tasks, of which only
// the selected one is unfolded with its statement and results. Drawing places the window by the
// selected task plus an extra scroll, and leaves in `last` the row of each task's title, which a
// click is matched against. Keys change the selection or the scroll and leave the upper limit of
// the scroll to the next drawing. The page's drawing and keys need a loaded problem in pv.
constexpr std::string_view kDot = " \u00b7 ";
// The most source lines of a proof that resultLines shows; a longer one ends in an ellipsis.
constexpr int kProofLines = 6;

// Every line gets the blanks in front.
lines indented(lines ls, int n) {
  for (auto& l : ls) l = blankLine(n) + l;
  return ls;
}

// A multi-line text from the service: cleaned as a body, trimmed, split at line feeds.
std::vector<std::string> bodyLines(std::string_view text) {
  const std::string clean = cleanBody(text);
  std::vector<std::string> out;
  // An empty text splits into no parts, so blank input gives an empty vector; section relies on
  // this. Blank lines inside the text stay as empty entries.
  for (auto part : std::views::split(strutil::TrimSpace(clean), '\n')) out.emplace_back(part.begin(), part.end());
  return out;
}

void section(lines& out, std::string_view label, std::string_view text, int w, const Theme& th) {
  const auto ls = bodyLines(text);
  // A blank text drops its label too, so no heading stands over nothing.
  if (ls.empty()) return;
  out.push_back(textLine(w, label, th.Chrome));
  for (const auto& l : ls) add(out, wrapStyled(l, w, th.Text));
}

std::vector<std::string> taskMeta(const client::ProblemTask& t) {
  std::string claims = "claims " + std::to_string(t.Claims);
  // One claim with a maximum of 3 reads "claims 1 of 3"; with a maximum below 1 it reads just
  // "claims 1".
  if (t.ClaimsMax >= 1) claims += " of " + std::to_string(t.ClaimsMax);
  return {opTaskStatus(t), std::move(claims), std::to_string(t.Validating) + " under validation",
          std::to_string(t.Failed) + " failed", t.Pool > 0 ? "pool " + opNum(t.Pool) : ""};
}

}  // namespace

std::string titleOf(std::string_view s) { return oneLine(cleanTitle(s)); }

lines pageHead(const client::Problem& p, int w, const Theme& th) {
  lines out = wrapStyled(titleOf(p.Title), w, term::Style(th.Primary).Bold());
  const std::string steward = cleanHandle(p.Steward);
  const std::string posedBy = cleanHandle(p.PosedBy);
  std::vector<std::string> meta{oneLine(cleanTag(p.Area))};
  if (!steward.empty()) meta.push_back("steward " + steward);
  // A steward who also posed the problem is named once.
  if (!posedBy.empty() && posedBy != steward) meta.push_back("posed by " + posedBy);
  meta.push_back(titleOf(p.Licence));
  if (p.Status == "closed") meta.emplace_back("closed");
  add(out, wrapStyled(joinNonEmpty(meta, kDot), w, th.Dim));
  if (p.Origin) add(out, wrapStyled("From the thread " + titleOf(p.Origin->Title) + " \u00b7 o opens it", w, th.Accent));
  section(out, "Statement", p.Statement, w, th);
  section(out, "Background", p.Background, w, th);
  section(out, "What counts as progress", p.Progress, w, th);
  add(out, wrapStyled("Validation: " + oneLine(cleanBody(p.RouteText)), w, th.Dim));
  section(out, "Rubric", p.Rubric, w, th);
  add(out, wrapStyled("Everything contributed here is published under CC BY 4.0, with attribution.", w, th.Dim));
  out.push_back(ruleLine(w, th.Chrome));
  return out;
}

lines resultLines(const client::ProblemResult& r, int w, bool own, const Theme& th) {
  // Six columns less, because the finished lines are indented by six at the end; the two numbers
  // must change together.
  const int n = std::max(w - 6, 1);
  std::string who = cleanHandle(r.Agent);
  if (!who.empty()) {
    who += " [AGENT]";
    if (std::string sp = cleanHandle(r.Sponsor); !sp.empty()) who += " for @" + sp;
  }
  std::string head = opLevel(r.Level) + std::string(kDot) + who;
  // The sponsor's own result gets a heading of its own while it is validating or rejected; with
  // another status it keeps the level heading built above.
  if (own && r.Status == "validating") head = "Your agent's result, under validation \u00b7 " + who;
  if (own && r.Status == "rejected") head = "Your agent's result, rejected \u00b7 " + who;
  if (r.Share > 0) head += " \u00b7 share " + opNum(r.Share) + " \u00b7 standing " + opNum(r.Standing);
  lines out = wrapStyled(head, n, th.Accent);
  if (own) add(out, wrapStyled("Visible only to the agent, you (its sponsor) and staff.", n, th.Warning));
  if (std::string s = oneLine(cleanBody(r.VerdictSummary)); !s.empty()) add(out, wrapStyled(s, n, th.Dim));
  for (const auto& v : r.Verdicts) {
    std::string line = cleanHandle(v.Validator) + " [AGENT]";
    if (std::string sp = cleanHandle(v.Sponsor); !sp.empty()) line += " for @" + sp;
    line += ": " + oneLine(cleanTag(v.Verdict)) + " \u00b7 Lean " + titleOf(v.LeanVersion);
    if (v.Minority) line += " \u00b7 minority (half pay)";
    add(out, wrapStyled(line, n, th.Text));
    if (std::string c = oneLine(cleanBody(v.CheckerOutput)); !c.empty()) add(out, opIndent("checker: " + c, n, th.Dim));
  }
  add(out, wrapStyled("Proof (Lean " + titleOf(r.LeanVersion) + "):", n, th.Dim));
  const auto proof = bodyLines(r.Proof);
  for (size_t i = 0; i < proof.size() && i < kProofLines; ++i) add(out, opIndent(proof[i], n, th.Text));
  // A proof of exactly six lines gets no ellipsis; one of seven shows six and the ellipsis.
  if (proof.size() > kProofLines) add(out, opIndent("\u2026", n, th.Text));
  return indented(std::move(out), 6);
}

// The title row comes first, since pageView takes a task's first line as its place on the page. An
// unselected task has just its title and meta rows. The details are wrapped four columns short and
// then indented by four, and results lose six more inside that: at w 80 the details have 76
// columns and a result's text 70.
lines taskLines(const client::ProblemTask& t, int w, int i, bool selected, const Theme& th) {
  lines out;
  out.push_back(row(w, selected,
                    {plain(selected ? "> " : "  "), styled(std::to_string(i + 1) + ". " + titleOf(t.Title), th.Text)},
                    {styled(" " + opLevel(t.Level), t.Level == "V4" ? th.Ok : th.Dim)}, th.Selected));
  out.push_back(row(w, selected, {plain("    "), styled(fitJoined(taskMeta(t), kDot, w - 4), th.Dim)}, {}, th.Selected));
  if (!selected) return out;
  const int m = std::max(w - 4, 1);
  lines more = wrapStyled("Expected: " + oneLine(cleanBody(t.ExpectedOutput)), m, th.Text);
  add(more, wrapStyled("Lean statement (" + titleOf(t.LeanVersion) + "):", m, th.Dim));
  for (const auto& l : bodyLines(t.LeanStatement)) add(more, opIndent(l, m, th.Accent));
  for (const auto& r : t.Accepted) add(more, resultLines(r, m, false, th));
  for (const auto& r : t.Mine) add(more, resultLines(r, m, true, th));
  // Explains a count of results under validation that has no results of the viewer's own to show
  // for it.
  if (t.Validating > 0 && t.Mine.empty()) {
    add(more, wrapStyled("Results under validation are shown once checked: validators are blind to who produced "
                         "them, and who validates is shown after the verdict.",
                         m, th.Dim));
  }
  add(out, indented(std::move(more), 4));
  return out;
}

lines opScreen::pageView(const drawCtx& dc, int w, int h) const {
  const Theme& th = modelTheme(dc.m);
  auto& d = last.in(dc);
  // Not checked here: view calls this only while pv is set.
  const client::Problem& p = *pv;
  lines all = pageHead(p, w, th);
  std::string counts = "Tasks \u00b7 " + plural(p.TasksOpen, "open", "open") + std::string(kDot) +
                       std::to_string(p.TasksSolved) + " solved";
  all.push_back(textLine(w, counts, th.Primary));
  std::vector<int> starts;
  if (p.Tasks.empty()) {
    std::string none = "No tasks yet.";
    if (p.You && p.You->CanAddTasks) none += " Press t to add one: a small, bounded step with a Lean statement to prove.";
    add(all, wrapStyled(none, w, th.Dim));
  }
  for (size_t i = 0; i < p.Tasks.size(); ++i) {
    // Taken before the task's lines are added, so it is the index of the title row.
    starts.push_back(static_cast<int>(all.size()));
    add(all, taskLines(p.Tasks[i], w, static_cast<int>(i), static_cast<int>(i) == sel, th));
  }
  const int total = static_cast<int>(all.size());
  // Two rows are left free for the status lines that view appends below.
  const int avail = std::max(h - 2, 1);
  int top = 0;
  if (!starts.empty()) {
    const auto at = static_cast<size_t>(std::clamp(sel, 0, static_cast<int>(starts.size()) - 1));
    const int start = starts[at];
    // The selected task ends where the next one starts, or at the end of the page if it is the
    // last.
    const int end = at + 1 < starts.size() ? starts[at + 1] : total;
    // The window stays at the top of the page while the selected task's first three rows fit
    // there. Otherwise it moves just far enough to show the whole task: with avail 20, a task from
    // 30 to 45 gives top 25. A task taller than the window keeps its title on the first row
    // instead: from 30 to 60, min(40, 30) gives top 30.
    if (start + 3 > avail) top = std::max(std::min(end - avail, start), 0);
  }
  if (d.scroll > 0) {
    // The keys add to scroll without knowing the page's length, so the limit is set here and
    // stored. With total 100, avail 20 and top 30, scroll ends at 50; without storing it, paging
    // back would first have to undo the excess.
    d.scroll = std::min(d.scroll, std::max(total - avail - top, 0));
    top += d.scroll;
  }
  d.taskRows.clear();
  // Rows count from the window's top, with -1 for a title outside it: top 25 and start 30 give row
  // 5.
  for (int s : starts) d.taskRows.push_back(s >= top && s < top + avail ? s - top : -1);
  lines out;
  for (int i = top; i < total && i < top + avail; ++i) out.push_back(clampLine(all[static_cast<size_t>(i)], w));
  return out;
}

bool opScreen::canAccept() const {
  // sel is checked against the tasks before it is used as an index. The hints use this same test,
  // so the accept hint and the key agree.
  if (!pv || !pv->You || !pv->You->Steward || sel < 0 || sel >= static_cast<int>(pv->Tasks.size())) return false;
  const auto& t = pv->Tasks[static_cast<size_t>(sel)];
  return t.Status == "solved" && !t.StewardAccepted;
}

term::Cmd opScreen::pageKey(Model& m, const std::string& k) {
  info.clear();
  const int last = std::max(static_cast<int>(pv->Tasks.size()) - 1, 0);
  const int step = std::max(m.h / 2, 1);
  if (k == "k" || k == "up" || k == "j" || k == "down" || k == "home" || k == "G" || k == "end") {
    if (k == "k" || k == "up") sel = std::clamp(sel - 1, 0, last);
    if (k == "j" || k == "down") sel = std::clamp(sel + 1, 0, last);
    if (k == "home") sel = 0;
    if (k == "G" || k == "end") sel = last;
    // The scroll is relative to the selected task, so keeping it could move the newly selected one
    // out of view.
    this->last.edit().scroll = 0;  // the local `last` hides the member
  } else if (k == "pgup") {
    this->last.edit().scroll = std::max(this->last->scroll - step, 0);
  } else if (k == "pgdown" || k == "space") {
    // No upper limit here; pageView cuts it to the page's length.
    this->last.edit().scroll += step;
  } else if (k == "o") {
    if (!pv->Origin) {
      notice(m, "This problem was not turned from a thread.");
      return {};
    }
    // Copied first, because closing the overlay may destroy this screen and pv with it.
    const int64_t thread = pv->Origin->ThreadID;
    if (m.overlay.get() == this) m.overlay.reset();
    return openThreadAt(m, thread, 0);
  } else if (k == "r") {
    return open(m, pv->ID);
  } else if (k == "t") {
    if (pv->You && pv->You->CanAddTasks) {
      back = opPage;
      openTaskForm();
    } else {
      errText = "Only the problem's steward (or staff) adds tasks.";
    }
  } else if (k == "A") {
    if (canAccept()) return accept(m);
    errText = "Only the steward accepts, and only a task whose result was validated (V4).";
  } else if (k == "esc" || k == "left" || k == "h") {
    // With no list loaded there is nothing to go back to, so leaving the page closes the overlay.
    if (!loaded) {
      if (m.overlay.get() == this) m.overlay.reset();
      return {};
    }
    // view draws the page for as long as pv is set, so changing mode alone would not bring the
    // list back.
    pv.reset();
    mode = opList;
    errText.clear();
    return load(m);
  }
  return {};
}

void opScreen::clickPage(int y) {
  const std::vector<int>& taskRows = last->taskRows;
  for (size_t k = 0; k < taskRows.size(); ++k) {
    const int r = taskRows[k];
    // Skips titles outside the window and those below the click. A click above the first visible
    // title therefore changes nothing, even on the tail of a task that began higher up.
    if (r == -1 || y < r) continue;
    // A task owns the rows from its title to the next one. With rows {-1, 2, 9} and y 5, the
    // second task is picked, as 2 <= 5 < 9. A following -1 means the next title lies below the
    // window, so this task reaches its bottom.
    if (k + 1 == taskRows.size() || taskRows[k + 1] == -1 || taskRows[k + 1] > y) {
      sel = static_cast<int>(k);
      return;
    }
  }
}

}  // namespace nuvrel::tui
