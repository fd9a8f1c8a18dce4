// The review of answers: one quiet request per run for the questions whose results wait for the
// asker, the banner over the body, REVIEW, and the credit entries of the palette.
#include "tui/agents/review.hpp"

#include <algorithm>
#include <utility>

#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "term/messages.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/span.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/problems/problems.hpp"

namespace nuvrel::tui {

namespace {

// Creates the marketplace state on first use, so writers can call it at any time. The const
// overload creates nothing and gives null instead, which its callers must handle.
reviewState& rvOf(Model& m) { return (m.mand ? *m.mand : m.mand.emplace()).rv; }
const reviewState* rvOf(const Model& m) { return m.mand ? &m.mand->rv : nullptr; }
// The review as drawn: an empty one before the first answer.
const reviewState& rvShown(const Model& m) {
  static const reviewState none{};
  const reviewState* rv = rvOf(m);
  return rv != nullptr ? *rv : none;
}

// Signed, because callers subtract from it: with no items, count - 1 is -1, which update lifts to
// 0, where an unsigned size would wrap round.
int itemCount(const reviewState& rv) { return static_cast<int>(rv.items.size()); }

}  // namespace

// Sets asking before the command runs, so maybeReview starts no second request meanwhile. A
// request with open set does not look at that mark and may overlap a quiet one. The command holds
// its own copies and leaves the model alone; open travels in the message, so onReview knows
// whether the member is waiting for the list.
term::Cmd cmdReview(Model& m, bool open) {
  if (!creditOn(m)) return {};
  rvOf(m).asking = true;
  return [api = std::dynamic_pointer_cast<client::creditor>(m.d.API), c = ctx(m.d), open]() -> term::Msg {
    reviewMsg out{.open = open};
    takeAnswer(api->QuestionReview(c), out.r, out.err);
    return out;
  };
}

term::Cmd maybeReview(Model& m) {
  // A failed request leaves asked false, so a later call tries again; a successful one, even with
  // an empty list, ends the quiet requests. as_const picks the overload that creates no state.
  if (const reviewState* rv = rvOf(std::as_const(m)); rv != nullptr && (rv->asked || rv->asking)) return {};
  return cmdReview(m, false);
}

// On an error the earlier band and items stay, and only a request the member made reports the
// failure. On success the items are rebuilt from nothing, so answered questions drop out.
term::Cmd onReview(Model& m, const reviewMsg& msg) {
  reviewState& rv = rvOf(m);
  rv.asking = false;
  if (msg.err) {
    if (msg.open) fail(m, "load your answers to review", msg.err);
    return {};
  }
  rv.asked = true;
  rv.band = msg.r.Band;
  rv.items.clear();
  for (const auto& it : msg.r.Awaiting) {
    // The id is what enter opens later, so an entry without a positive one is left out.
    if (it.ThreadID <= 0) continue;
    std::string title = oneLine(cleanTitle(it.Title));
    // Cleaning can leave nothing of a title; thread 42 is then listed as "Thread #42".
    if (title.empty()) title = "Thread #" + std::to_string(it.ThreadID);
    rv.items.push_back({it.ThreadID, std::move(title), unixMs(it.RespondBy)});
  }
  if (msg.open) {
    rv.seen = true;
    m.overlay = std::make_shared<reviewList>();
  }
  return {};
}

std::string reviewBannerLine(const Model& m) {
  const reviewState* rv = rvOf(m);
  if (rv == nullptr || rv->seen || rv->items.empty() || !answersOn(m)) return {};
  const int64_t n = itemCount(*rv);
  const std::string tail = " \u00b7 : review answers";
  const std::string candidates[] = {
      n == 1 ? "1 of your questions has answers to review" + tail
             : std::to_string(n) + " of your questions have answers to review" + tail,
      plural(n, "question", "questions") + " with answers to review" + tail,
      plural(n, "answer", "answers") + " to review",
  };
  // The wordings are tried in the order written and the first that fits the screen wins. The short
  // text after the loop is returned unmeasured, so it can still be wider than a very narrow
  // screen.
  for (const auto& c : candidates) {
    if (widthOf(c) <= m.w) return c;
  }
  return "Answers to review";
}

term::Cmd reviewBannerClick(Model& m) { return cmdReview(m, true); }

// "new" has a line of its own without counts. For "usually" with 4 responded of 5 results, the
// line ends "usually (4 of 5 answered questions responded to in time)". Negative counts are shown
// as 0. The note is not used here; head draws it as a separate line.
std::string bandText(const std::string& band, int64_t results, int64_t responded, const std::string&) {
  if (band == "new") return "Your follow-through: new (fewer than 3 answered questions so far)";
  if (band != "rarely" && band != "sometimes" && band != "usually") return {};
  return "Your follow-through: " + band + " (" + std::to_string(std::max<int64_t>(responded, 0)) + " of " +
         plural(std::max<int64_t>(results, 0), "answered question", "answered questions") + " responded to in time)";
}

std::vector<paletteCmd> creditCommands(Model& m) {
  if (!creditOn(m)) return {};
  std::vector<paletteCmd> out{
      {.name = "review answers",
       .note = "Your questions with answers awaiting your response (helped or didn't help), and your follow-through.",
       .run = [](Model& mm) { return cmdReview(mm, true); }},
      {.name = "didn't help",
       .note = "The asker: the agents' result didn't help. Asks for a one-line reason (staff see it, members do not).",
       .applies = responseRefusal,
       .run = [](Model& mm) -> term::Cmd {
         askDidntHelp(mm);
         return {};
       }},
  };
  // Asks the banner's own test, so the entry is offered just while there is a line to hide.
  if (!reviewBannerLine(m).empty()) {
    out.push_back({.name = "dismiss review notice",
                   .note = "Hide the \u201canswers to review\u201d line for this session.",
                   .run = [](Model& mm) -> term::Cmd {
                     rvOf(mm).seen = true;
                     return {};
                   }});
  }
  return out;
}

// The number of lines depends on the width, the band and the note, so view and click both call
// this to learn where the items begin.
lines reviewList::head(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  const reviewState& rv = rvShown(m);
  lines out;
  if (std::string b = bandText(rv.band.Band, rv.band.Results, rv.band.Responded, rv.band.Note); !b.empty()) {
    vecutil::Append(out, wrapStyled(b, w, th.Text));
    vecutil::Append(out, wrapStyled("Respond to answered questions within 7 days \u2014 helped or didn't help \u2014 to "
                                    "raise it.",
                                    w, th.Dim));
  }
  if (std::string note = oneLine(cleanBody(rv.band.Note)); !note.empty()) vecutil::Append(out, wrapStyled(note, w, th.Dim));
  vecutil::Append(out, wrapStyled("For each: y on the result if it helped, or : didn't help with a reason.", w, th.Dim));
  out.emplace_back();
  return out;
}

lines reviewList::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const reviewState& rv = rvShown(m);
  lines out = head(m, w);
  const int n = itemCount(rv);
  if (n == 0) {
    vecutil::Append(out, wrapStyled("Nothing awaits your response.", w, th.Dim));
  } else {
    // The items may have gone since the cursor was set: it stands on the last, as the keys find it.
    const int cur = std::clamp(this->cur, 0, n - 1);
    // At least 1: with no room the clamp below would get a lower bound of cur + 1 above its upper
    // bound cur, which std::clamp does not allow.
    const int room = std::max(h - static_cast<int>(out.size()), 1);
    int& off = this->off.in(dc);
    // Scrolls no further than the cursor needs. With room for 5 and the cursor on 7, the offset
    // must lie in 3 to 7: an old offset of 0 becomes 3, while 5 stays.
    off = std::clamp(off, std::max(cur - room + 1, 0), cur);
    const Time at = dc.shownNow();
    for (int i = off; i < n && i < off + room; ++i) {
      const awaitRow& it = rv.items[static_cast<size_t>(i)];
      std::vector<seg> right;
      if (const auto left = untilMs(it.respondBy, at); left.count() > 0) {
        // Whole hours, rounded down: 90 minutes left counts as 1 hour. Once the deadline has
        // passed, the row carries no time at all.
        const int64_t hours = std::chrono::duration_cast<std::chrono::hours>(left).count();
        right.push_back(styled(" " + spanText(hours * 3600) + " left", th.Dim));
      }
      out.push_back(headRow(w, {plain(i == cur ? "> " : "  "), styled(it.title, th.Text)}, right, th.Selected));
    }
  }
  return fillLines(std::move(out), h);
}

term::Cmd reviewList::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  const std::string s = keyName(*k);
  const int last = std::max(itemCount(rvOf(m)) - 1, 0);
  // A newer answer may have shortened the list since the last key, so the cursor is brought back
  // in range before it moves.
  cur = std::clamp(cur, 0, last);
  if (s == "j" || s == "down") {
    cur = std::clamp(cur + 1, 0, last);
  } else if (s == "k" || s == "up") {
    cur = std::clamp(cur - 1, 0, last);
  } else if (s == "enter") {
    return open(m);
  } else if ((s == "q" || s == "esc") && m.overlay.get() == this) {
    m.overlay.reset();
  }
  return {};
}

term::Cmd reviewList::open(Model& m) {
  const reviewState& rv = rvOf(m);
  if (rv.items.empty()) return {};
  // Read before the reset, which may destroy this list and its cursor with it.
  const int64_t thread = rv.items[static_cast<size_t>(std::clamp(cur, 0, itemCount(rv) - 1))].thread;
  m.overlay.reset();
  return openThreadAt(m, thread, 0);
}

term::Cmd reviewList::click(Model& m, int, int y, int w, int) {
  const int i = y - static_cast<int>(head(m, w).size()) + *off;
  if (y < static_cast<int>(head(m, w).size()) || i < 0 || i >= itemCount(rvOf(m))) return {};
  cur = i;
  return open(m);
}

}  // namespace nuvrel::tui
