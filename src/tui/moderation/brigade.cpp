// The words of the tools against pile-ons: slow mode, debate places, moved threads and branches.
#include <algorithm>

#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/span.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/moderation/state.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// Together these bound the moved threads in a list to 9 lines, however many there are or however
// long their notes.
constexpr size_t kPointers = 3;
constexpr size_t kPointerLines = 3;

// Every value but "staff" reads as the author.
std::string mover(const client::MovePointer& p) { return p.By == "staff" ? "staff" : "its author"; }

std::string pointerText(const client::MovePointer& p) {
  std::string out = "\u2192 \"" + placeWord(p.Title) + "\" moved to " + placeWord(p.To) + " by " + mover(p);
  if (std::string note = placeWord(p.Note); !note.empty()) out += ": " + note;
  return out;
}

// Empty text adds no line, so callers can pass the result of slowLine without testing it.
void add(lines& out, const std::string& text, int w, const term::Style& st) {
  if (text.empty()) return;
  auto wrapped = wrapStyled(text, w, st);
  out.insert(out.end(), wrapped.begin(), wrapped.end());
}

}  // namespace

std::string placeWord(std::string_view text) { return oneLine(cleanTitle(text)); }

// Null when there is no brigade view or no debate in it. The pointer reaches into the reader's
// state, so do not keep it across a setBrigade on that view.
const client::ThreadDebate* readerDebate(const readerState& r) {
  const Box<brigadeView>& b = readerBrigade(r);
  return b && b->debate ? &*b->debate : nullptr;
}

// The static empty list gives the reference something to point to when the reader has no brigade
// view.
const std::vector<client::MovePointer>& readerBranches(const readerState& r) {
  static const std::vector<client::MovePointer> none;
  const Box<brigadeView>& b = readerBrigade(r);
  return b ? b->branches : none;
}

// A missing slow mode and an interval of zero or less both count as off and give an empty string.
std::string slowLine(const std::optional<client::SlowMode>& s) {
  if (!s || s->IntervalSeconds <= 0) return {};
  return "Slow mode: one post every " + spanText(s->IntervalSeconds) + ", until " + utcText(unixMs(s->Until));
}

// The whole view is replaced, so a debate, branch or slow mode the thread no longer has does not
// linger from the load before.
void setBrigade(Box<brigadeView>& box, const client::Thread& t) {
  brigadeView& b = box ? *box : box.emplace();
  b = brigadeView{.debate = t.Debate, .branches = t.MovedBranches, .slow = t.SlowMode};
}

// Slow mode applies to any thread and comes first. The lines about the debate place follow only
// when the thread is in one; a debate that merely exists adds nothing here.
lines brigadeHead(const Model& m, const Box<brigadeView>& box, int w) {
  lines out;
  if (!box) return out;
  const Theme& th = modelTheme(m);
  const brigadeView& b = *box;
  add(out, slowLine(b.slow), w, th.Warning);
  if (!b.debate || !b.debate->InDebatePlace) return out;
  const client::ThreadDebate& d = *b.debate;
  std::string place = "Debate place for " + placeWord(d.For) + ". " + placeWord(d.Premise);
  if (d.Closed) place += " Turned off: read-only.";
  add(out, place, w, th.Accent);
  if (const auto& f = d.MovedFrom) {
    std::string moved = "Moved here from " + placeWord(f->From) + " by " + mover(*f);
    if (std::string note = placeWord(f->Note); !note.empty()) moved += ": " + note;
    if (f->CanUndo) moved += " (d moves it back)";
    add(out, moved, w, th.Dim);
  }
  return out;
}

// Draws the pointers left where replies were moved away, under the post they hung from. The caller
// asks once per post and passes its depth, which sets the indent.
lines branchLines(const Model& m, const Box<brigadeView>& b, int64_t postID, int64_t depth, bool first, int w) {
  lines out;
  if (!b) return out;
  const Theme& th = modelTheme(m);
  for (const auto& p : b->branches) {
    // A branch with parent 0 names no post, so it goes under the one the caller marks as first.
    if (p.ParentPost != postID && !(p.ParentPost == 0 && first)) continue;
    const int64_t want = depth * 2 + 2;
    // The indent grows by 2 per level but stops at w - 22, which keeps a readable column for deep
    // replies. At width 80, depth 3 gives 8, while depth 40 wants 82 and gets 58, leaving 80 - 58
    // - 1 = 21 columns for text. The minimum is taken in 64 bits, before the cast to int.
    const int indent = want < 0 ? 0 : static_cast<int>(std::min<int64_t>(std::max(w - 22, 0), want));
    std::string text = "\u21b3 " + std::to_string(p.Count) + (p.Count == 1 ? " reply" : " replies") + " moved to " +
                       placeWord(p.To) + " by " + mover(p) + " \u00b7 thread";
    if (p.ThreadID > 0) text += " #" + std::to_string(p.ThreadID);
    for (auto& l : wrapStyled(text, std::max(w - indent - 1, 20), th.Dim)) out.push_back(blankLine(1 + indent) + l);
  }
  return out;
}

lines brigadeListLines(const std::optional<client::SlowMode>& slow, const std::vector<client::MovePointer>& moved,
                       int width, const Theme& th) {
  lines out;
  int w = std::max(width, 1);
  add(out, slowLine(slow), w, th.Warning);
  // Takes the first entries in the order given; the rest are dropped without a line to say so.
  for (size_t i = 0; i < moved.size() && i < kPointers; ++i) {
    auto wrapped = wrapStyled(pointerText(moved[i]), w, th.Dim);
    // Cuts after wrapping, so the limit holds at any width; a long note loses its end.
    if (wrapped.size() > kPointerLines) wrapped.resize(kPointerLines);
    out.insert(out.end(), wrapped.begin(), wrapped.end());
  }
  return out;
}

// Empty for a kind that is not listed, so this covers only the notices of these tools. Without a
// positive thread number the sentence ends where the number would stand.
std::string brigadeNoticeWords(const noticeRow& n) {
  const std::string thread = n.Thread > 0 ? "#" + std::to_string(n.Thread) : "";
  const std::string& k = n.Kind;
  if (k == "debate_move") return "Staff moved your post to a debate place " + thread;
  if (k == "debate_moved") return "Your reply moved with a branch to a debate place " + thread;
  if (k == "debate_move_back") return "Staff moved your post back " + thread;
  if (k == "debate_moved_back") return "Staff moved your post back from the debate place " + thread;
  if (k == "debate_suggested") return "A member suggests your post belongs in its debate place " + thread;
  if (k == "nuvrel_suspend") return "You were suspended from posting in " + orWord(n.Place, "one nuvrel") + " only";
  if (k == "nuvrel_unsuspend") return "Your suspension in " + orWord(n.Place, "a nuvrel") + " was lifted";
  return {};
}

// Adds the explanation under the notice's sentence. Both kinds of move to a debate place share the
// reassurance, but the line about appealing depends on LowerBar.
lines brigadeNoticeDetail(const noticeRow& n, const Theme& th, int w) {
  lines out;
  if (n.Kind == "debate_move" || n.Kind == "debate_moved") {
    add(out,
        "Nothing was hidden or deleted: the posts keep their authors and times, and links to them keep working. A "
        "move is not a penalty.",
        w, th.Dim);
    if (n.LowerBar) add(out, "You can appeal (A): say if it was on topic, not an argument about the place.", w, th.Dim);
  }
  if (n.Kind == "nuvrel_suspend") add(out, "You can still read " + orWord(n.Place, "it") + " and post everywhere else.", w, th.Dim);
  // A suggestion shows its instructions in place of the note, even when a note is present; for
  // other kinds the note is shown if there is one.
  if (n.Kind == "debate_suggested") {
    add(out,
        "Open the thread and press d to move it yourself, or leave it: ignoring a suggestion is never held against you.",
        w, th.Dim);
  } else if (!n.Note.empty()) {
    add(out, "Note: " + n.Note, w, th.Text);
  }
  return out;
}

}  // namespace nuvrel::tui
