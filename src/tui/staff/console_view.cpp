// How the staff console draws: the tab bar, the tab bodies, the preview beside the list and the
// opened item in its place.
#include <algorithm>

#include "base/vecutil.hpp"
#include "tui/core/density.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/staff/console.hpp"

namespace nuvrel::tui {

namespace {

constexpr const char* loadingText = "Loading\u2026";

// Two-line rows from the list's offset, with the gap between them, as many as fit.
template <class Row, class Draw>
lines twoLineRows(const std::vector<Row>& list, const listNav& nv, int w, const Theme& th, Draw draw) {
  lines out;
  const int end = std::min(nv.offset + nv.fit, static_cast<int>(list.size()));
  for (int i = nv.offset; i < end; ++i) {
    if (i > nv.offset) out.insert(out.end(), static_cast<size_t>(nv.gap), "");
    const bool sel = i == nv.cursor;
    auto [one, two] = draw(list[static_cast<size_t>(i)]);
    one.insert(one.begin(), plain(sel ? "> " : "  "));
    two.insert(two.begin(), plain("  "));
    out.push_back(row(w, sel, fitPieces(std::move(one), w), {}, th.Selected));
    out.push_back(row(w, sel, fitPieces(std::move(two), w), {}, th.Selected));
  }
  return out;
}

using segPair = std::pair<std::vector<seg>, std::vector<seg>>;

// "<district title> / <nuvrel title>", the district's title as the model knows it.
std::string placeOf(Model& m, const subnuvrelRow& r) {
  std::string place = placeText(m, r.District, "");
  if (!r.NuvrelTitle.empty()) place += " / " + r.NuvrelTitle;
  return place;
}

}  // namespace

std::string sysopScreen::tabBar(Model& m, int w) const {
  const Theme& th = modelTheme(m);
  auto labels = sysopTabNames();
  auto fullWidth = [&] {
    int n = 0;
    for (const auto& l : labels) n += widthOf(l) + 2;
    return n;
  };
  const std::pair<int, const char*> shorter[] = {{tabPosting, "AGENTS"}, {tabAfter, "AFTER"}, {tabSubs, "SUBS"}};
  for (const auto& [i, s] : shorter) {
    if (w >= fullWidth()) break;
    labels[static_cast<size_t>(i)] = s;
  }
  // Cells of the tabs k..j, with the markers that say tabs lie beyond on the left and on the right.
  const int lastTab = sysopTabCount - 1;
  auto need = [&](int k, int j) {
    int n = 2 + (k > 0 ? 2 : 0) + (j < lastTab ? 2 : 0);
    for (int i = k; i <= j; ++i) n += widthOf(labels[static_cast<size_t>(i)]) + (i > k ? 2 : 0);
    return n;
  };
  int k = 0;
  int j = lastTab;
  if (w < fullWidth()) {
    while (k < tab && need(k, lastTab) > w && need(k, tab) > w) ++k;
    while (j > tab && need(k, j) > w) --j;
  }
  std::vector<seg> segs;
  if (k > 0) segs.push_back(styled("\u2039 ", th.Dim));
  for (int i = k; i <= j; ++i) {
    if (i > k) segs.push_back(plain("  "));
    const std::string& l = labels[static_cast<size_t>(i)];
    segs.push_back(i == tab ? styled(" " + l + " ", th.Selected) : styled(l, th.Dim));
  }
  std::vector<seg> beyond;
  if (j < lastTab) beyond.push_back(styled(" \u203a", th.Dim));
  return row(w, false, segs, beyond, th.Selected);
}

bool sysopScreen::itemBeside(Model& m) const { return m.geo.readerW > 0; }

void sysopScreen::sync(Model& m, int width, int height) {
  listW_ = width;
  bodyH_ = height;
  const int gap = threadGap(m);
  const int h = std::max(height - 1, 1);
  qnav.sync(static_cast<int>(queue.size()), 2, gap, h);
  anav.sync(static_cast<int>(appeals.size()), 2, gap, h);
  fnav.sync(static_cast<int>(after.size()), 2, gap, h);
  snav.sync(static_cast<int>(subs.size()), 2, gap, h);
  if (!item) return;
  const bool beside = itemBeside(m);
  const int w = beside ? m.geo.readerW : width;
  if (w != item->lw || item->built.empty()) {
    item->built = item->build(m, w);
    item->lw = w;
  }
  item->fit = beside ? std::max(height, 1) : std::max(height - 1, 1);
  item->scroll = std::clamp(item->scroll, 0, std::max(static_cast<int>(item->built.size()) - item->fit, 0));
}

namespace {

// The item's lines from its scroll, built again when the width differs from the last build.
lines itemLines(Model& m, sysopItem& it, int w, int h) {
  if (w != it.lw || it.built.empty()) {
    it.built = it.build(m, w);
    it.lw = w;
  }
  const int n = static_cast<int>(it.built.size());
  const int from = std::clamp(it.scroll, 0, std::max(n - h, 0));
  lines out(it.built.begin() + std::min(from, n), it.built.begin() + std::min(from + std::max(h, 0), n));
  return fillLines(std::move(out), h);
}

}  // namespace

lines sysopScreen::view(Model& m, int w, int h) {
  lines out{tabBar(m, w)};
  const int body = std::max(h - 1, 0);
  if (item && !itemBeside(m)) {
    vecutil::Append(out, itemLines(m, *item, w, body));
  } else {
    vecutil::Append(out, tabBody(m, w, body));
  }
  return fillLines(std::move(out), h);
}

lines sysopScreen::detail(Model& m, int w, int h) {
  if (item) return itemLines(m, *item, w, h);
  return fillLines(preview(m, w), h);
}

lines sysopScreen::tabBody(Model& m, int w, int h) const {
  const Theme& th = modelTheme(m);
  const auto at = shownNow(m);
  auto loading = [&] { return lines{textLine(w, loadingText, th.Dim)}; };
  lines out;
  switch (tab) {
    case tabQueue:
      if (!queueLoaded) return loading();
      if (queue.empty()) {
        out = wrapStyled("The queue is empty.", w, th.Dim);
        if (const std::string a = afterWaiting(); !a.empty()) {
          out.emplace_back();
          vecutil::Append(out, wrapStyled(a, w, th.Warning));
        }
        return out;
      }
      return twoLineRows(queue, qnav, w, th, [&](const reviewRow& r) -> segPair {
        const bool state = r.State == "escalated" || r.State == "claimed";
        return {{styled("#" + std::to_string(r.ID) + " " + reviewTarget(r), th.Text),
                 styled(dot + reviewRule(m, r), th.Dim)},
                {styled(joinDot({r.Source, state ? r.State : "", r.AuthorDeleted ? "author deleted" : "",
                                 age(r.Opened, at), r.Note},
                                w - 2),
                        th.Dim)}};
      });
    case tabAppeals:
      if (!appealsLoaded) return loading();
      if (appeals.empty()) return wrapStyled("There are no pending appeals.", w, th.Dim);
      return twoLineRows(appeals, anav, w, th, [&](const sysopAppealRow& r) -> segPair {
        const std::string st = oneLine(r.Statement);
        return {{styled("#" + std::to_string(r.ID) + " " + r.Appellant, th.Text), styled(dot + age(r.Created, at), th.Dim)},
                {styled(modLogWords(r.Action) + dot + (blankText(st) ? "(no statement)" : st), th.Dim)}};
      });
    case tabAfter:
      if (!afterLoaded) return loading();
      if (after.empty()) return wrapStyled("No moderation-agent action is waiting for after-review.", w, th.Dim);
      return twoLineRows(after, fnav, w, th, [&](const afterRow& r) -> segPair {
        return {{styled("#" + std::to_string(r.ID) + " " + modLogWords(r.Action), th.Text),
                 styled(" \u00b7 rule " + std::to_string(r.Action.RuleID), th.Dim)},
                {styled(joinDot({r.Source, r.InForce ? "in force" : "no longer in force", age(r.Created, at),
                                 oneLine(r.Reason)},
                                w - 2),
                        th.Dim)}};
      });
    case tabSubs: return subsView(m, w, h);
    case tabUsers: return usersBody(m, w);
    case tabPosting:
      if (!postingLoaded) return loading();
      if (posting) {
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
  return out;
}

lines sysopScreen::usersBody(Model& m, int w) const {
  const Theme& th = modelTheme(m);
  lines out{textLine(w, "Handle", th.Dim)};
  if (editing && handleEd) {
    editor ed = *handleEd;  // drawing moves its scroll, which this view does not own
    vecutil::Append(out, indentLines(ed.view(std::max(w - 2, 2), 1, true, lookOf(th)), w));
    vecutil::Append(out, wrapStyled("Enter a handle and press enter. esc stops typing.", w, th.Dim));
  } else {
    out.push_back(row(w, false, {plain("  "), styled(cleanHandle(handleEd ? handleEd->text() : ""), th.Text)}, {},
                      th.Selected));
  }
  out.emplace_back();
  if (userLoading) {
    out.push_back(textLine(w, loadingText, th.Dim));
  } else if (!userErr.empty()) {
    vecutil::Append(out, wrapStyled(userErr, w, th.Error));
  } else if (user) {
    std::vector<seg> head{styled(user->shown, th.Primary)};
    if (user->p.Bot) vecutil::Append(head, {plain(" "), styled("[AGENT]", th.BotBadge)});
    out.push_back(row(w, false, head, {}, th.Selected));
    out.push_back(textLine(w, "Member since " + dateText(user->p.Created), th.Dim));
    if (user->p.Bot && !user->p.Sponsor.empty()) {
      out.push_back(textLine(w, "Sponsored by " + user->p.Sponsor, th.Text));
    }
    if (user->p.Revoked) out.push_back(textLine(w, "revoked", th.Warning));
    if (!user->p.Bio.empty()) vecutil::Append(out, wrapStyled(user->p.Bio, w, th.Text));
    out.emplace_back();
    vecutil::Append(out, wrapStyled("Press a to suspend, unsuspend, ban, unban or set trust.", w, th.Dim));
  }
  return out;
}

lines sysopScreen::preview(Model& m, int w) const {
  const Theme& th = modelTheme(m);
  lines out;
  auto waiting = [&] {
    if (const std::string a = afterWaiting(); !a.empty()) {
      out.emplace_back();
      vecutil::Append(out, wrapStyled(a, w, th.Warning));
    }
  };
  const auto cur = [](const auto& list, const listNav& nv) {
    return nv.cursor < static_cast<int>(list.size()) ? &list[static_cast<size_t>(nv.cursor)] : nullptr;
  };
  if (tab == tabQueue) {
    if (const reviewRow* r = cur(queue, qnav)) {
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
      waiting();
      return out;
    }
  } else if (tab == tabAppeals) {
    if (const sysopAppealRow* r = cur(appeals, anav)) {
      out = wrapStyled("Appeal by " + r->Appellant, w, th.Primary);
      vecutil::Append(out, wrapStyled("Action: " + modLogWords(r->Action), w, th.Text));
      out.emplace_back();
      vecutil::Append(out, wrapStyled(blankText(r->Statement) ? "(no statement)" : r->Statement, w, th.Text));
      return out;
    }
  } else if (tab == tabAfter) {
    if (const afterRow* r = cur(after, fnav)) {
      out = wrapStyled(r->Action.Actor + " " + modLogWords(r->Action), w, th.Primary);
      out.push_back(textLine(w, "source: " + r->Source + dot + utcText(r->Created), th.Dim));
      if (!blankText(r->Reason)) {
        out.emplace_back();
        vecutil::Append(out, wrapStyled("Agent's reason: " + oneLine(r->Reason), w, th.Text));
      }
      out.emplace_back();
      vecutil::Append(out, wrapStyled("enter opens it.", w, th.Dim));
      return out;
    }
  } else if (tab == tabSubs && snav.cursor < static_cast<int>(subs.size())) {
    return subsDetail(m, w);
  }
  out = wrapStyled("Sysop actions are logged in public, with the rule cited.", w, th.Dim);
  if (tab == tabQueue) waiting();
  return out;
}

lines sysopScreen::subsView(Model& m, int w, int) const {
  const Theme& th = modelTheme(m);
  if (!subsLoaded) return {textLine(w, loadingText, th.Dim)};
  if (subs.empty()) return wrapStyled("No subnuvrel is waiting for review.", w, th.Dim);
  const auto at = shownNow(m);
  return twoLineRows(subs, snav, w, th, [&](const subQueueRow& r) -> segPair {
    std::string place = placeOf(m, r.Row);
    std::string state = r.State;
    if (!r.Screen.empty() && r.Screen != "ok") state += " \u00b7 screening: " + r.Screen;
    return {{styled(r.Row.shown(), th.Text), styled(dot + r.Row.Title, th.Dim)},
            {styled(joinDot({place, r.Creator.empty() ? "" : "by " + r.Creator, state, age(r.Queued, at)}, w - 2),
                    th.Dim)}};
  });
}

lines sysopScreen::subsDetail(Model& m, int w) const {
  const Theme& th = modelTheme(m);
  if (snav.cursor >= static_cast<int>(subs.size())) return {};
  const subQueueRow& r = subs[static_cast<size_t>(snav.cursor)];
  lines out = wrapStyled(r.Row.shown() + dot + r.Row.Title, w, th.Primary);
  out.push_back(textLine(w, "in " + placeOf(m, r.Row), th.Dim));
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

}  // namespace nuvrel::tui
