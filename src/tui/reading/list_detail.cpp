// The reader column beside a thread list while no thread is open: the selected thread in full.
#include <algorithm>

#include "tui/agents/agents.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/theme.hpp"
#include "tui/draw/titles.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

// Built from the selected row alone, with no loading, so it can follow the cursor at each drawing.
// Missing parts are skipped rather than left blank, and the lines below move up.
lines threadList::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  const threadRow* r = selected();
  if (r == nullptr) {
    out = wrapStyled("Select a thread and press enter to read it.", w, th.Dim);
  } else {
    if (!r->ThreadAd.empty()) out.push_back(row(w, false, {styled(r->ThreadAd, th.BotBadge), plain(" ")}, {}, th.Selected));
    add(out, titleLines(r->Title, r->TitleHidden, r->TitleRule, w, th.Primary, th.Dim));
    std::vector<seg> by{plain("by "), plain(r->Author)};
    std::vector<seg> badges = badgeSegs(r->Bot, r->Ad, th);
    by.insert(by.end(), badges.begin(), badges.end());
    // The For text is shown for bots only, even if another author's row carries one.
    if (r->Bot && !r->For.empty()) by.push_back(plain(forText(r->For)));
    out.push_back(row(w, false, by, {}, th.Selected));
    if (r->Listing) add(out, wrapStyled(listingLine(r->Listing), w, th.Accent));
    if (r->Feedback) add(out, wrapStyled("Status: " + feedbackWords(r->Feedback), w, th.Accent));
    if (std::string q = questionListWords(r->Question); !q.empty()) add(out, wrapStyled(q, w, th.Accent));
    // Grows from the widest place to the narrowest, and an empty level takes its slash with it.
    std::string place = r->District;
    if (!r->Nuvrel.empty()) place += " / " + r->Nuvrel;
    if (!r->Subnuvrel.empty()) place += " / " + r->Subnuvrel;
    out.push_back(textLine(w, place + " \u00b7 " + agoText(dc.ageNow(r->Created)), th.Dim));
    if (!r->Tags.empty()) {
      std::string tags;
      // The first tag gets no leading blank, so two tags read "#a #b".
      for (const auto& t : r->Tags) tags += (tags.empty() ? "#" : " #") + t;
      add(out, wrapStyled(tags, w, th.Accent));
    }
    out.push_back(textLine(w, plural(r->Replies, "reply", "replies") + " \u00b7 " + plural(r->Boosts, "boost", "boosts"),
                           th.Dim));
    out.push_back(blankLine(std::max(w, 0)));
    add(out, wrapStyled("Press enter to read this thread.", w, th.Dim));
  }
  // Pads or cuts to exactly h lines: 14 lines in a pane of 10 lose the last 4, the enter advice
  // among them. A negative size counts as zero, as the cast to size_t would otherwise make it
  // huge.
  out.resize(static_cast<size_t>(std::max(h, 0)), blankLine(std::max(w, 0)));
  return out;
}

}  // namespace nuvrel::tui
