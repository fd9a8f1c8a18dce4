// The words of slow mode, debate places and moves: reader head, branch pointers, district list lines,
// notice details and the mod log.
#include <gtest/gtest.h>

#include "client/json.hpp"
#include "client/records_moderation.hpp"
#include "tui/core/screen.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/rows_modlog.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/moderation/state.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/runner.hpp"
#include "tui_list/list_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

// The end time is fixed at 1772355900000 ms, which is 2026-03-01 09:05 UTC, so a test varies just
// the interval and can still spell out the whole expected line.
client::SlowMode slow(int64_t seconds) {
  client::SlowMode s;
  s.IntervalSeconds = seconds;
  s.Until = client::Time(std::chrono::milliseconds(1772355900000));
  return s;
}

// The route garden to garden-debate and the title are fixed. Parent 0 means no post to hang under,
// and thread 0 stands for a pointer without a thread number; the defaults give parent 0 and thread
// 31.
client::MovePointer pointer(int64_t count, std::string by, std::string note = {}, int64_t parent = 0, int64_t thread = 31) {
  client::MovePointer p;
  p.Count = count;
  p.By = std::move(by);
  p.Note = std::move(note);
  p.ParentPost = parent;
  p.ThreadID = thread;
  p.From = "garden";
  p.To = "garden-debate";
  p.Title = "Fence wars";
  return p;
}

// The thread goes straight into the reader's brig through setBrigade, without loading posts, so
// these tests draw heads and pointers alone. The reference is tied to the model, so use it only
// while the rig lives.
readerState& readerWith(Model& m, const client::Thread& t) {
  readerState& r = newReader(m, threadRow{});
  setBrigade(r.brig, t);
  return r;
}

TEST(Brigade, SlowLine) {
  // 90 seconds is split into units, 1m 30s, rather than shown as a bare number.
  EXPECT_EQ(slowLine(slow(90)), "Slow mode: one post every 1m 30s, until 2026-03-01 09:05 UTC");
  // An interval of 0 means no slow mode even though Until is still set, so it reads the same as a
  // missing value: an empty line.
  EXPECT_EQ(slowLine(slow(0)), "");
  EXPECT_EQ(slowLine(std::nullopt), "");
}

TEST(Brigade, ReaderHead) {
  client::ThreadDebate open{.InDebatePlace = true, .For = "garden", .Premise = "Argue here."};
  client::ThreadDebate closed = open;
  closed.Closed = true;
  // Both arguments are taken by value, so each table row gets its own copy and the shared open
  // debate stays without a MovedFrom.
  auto moved = [](client::ThreadDebate d, client::MovePointer p) {
    d.MovedFrom = std::move(p);
    return d;
  };
  // CanUndo is what adds the "(d moves it back)" hint; the other moved rows leave it unset and
  // must end without it.
  client::MovePointer undo = pointer(1, "staff", "too hot");
  undo.CanUndo = true;
  struct tc {
    std::string name;
    std::optional<client::SlowMode> slow;
    std::optional<client::ThreadDebate> debate;
    std::vector<std::string> want;
  };
  // The debate line comes before the moved line. A thread outside a debate place gives no lines at
  // all, even with For and MovedFrom set. By "staff" is worded as staff, while a user's name such
  // as "ana" becomes "its author".
  for (const tc& c : std::vector<tc>{
           {"slow interval 0", slow(0), std::nullopt, {}},
           {"slow", slow(90), std::nullopt, {"Slow mode: one post every 1m 30s, until 2026-03-01 09:05 UTC"}},
           {"closed", std::nullopt, closed, {"Debate place for garden. Argue here. Turned off: read-only."}},
           {"not a debate place", std::nullopt,
            moved(client::ThreadDebate{.InDebatePlace = false, .For = "garden"}, pointer(1, "staff")), {}},
           {"moved, no note", std::nullopt, moved(open, pointer(1, "ana")),
            {"Debate place for garden. Argue here.", "Moved here from garden by its author"}},
           {"moved by staff, undo", std::nullopt, moved(open, undo),
            {"Debate place for garden. Argue here.", "Moved here from garden by staff: too hot (d moves it back)"}},
       }) {
    // A new rig for each row keeps one row's reader from reaching the next.
    rig r;
    client::Thread t;
    t.SlowMode = c.slow;
    t.Debate = c.debate;
    // A width of 200 is wide enough that no sentence wraps, so the wanted vectors hold one string
    // per sentence.
    EXPECT_EQ(tuikit::PlainLines(brigadeHead(r.m(), readerWith(r.m(), t).brig, 200)), c.want) << c.name;
  }
}

TEST(Brigade, BranchPointers) {
  rig r;
  Model& m = r.m();
  client::Thread t;
  // The pointers hang under no post, under post 7 and under post 99. The last one is never asked
  // for below, so its three replies must not turn up in the result for post 5 or 7.
  t.MovedBranches = {pointer(1, "staff", "", 0), pointer(0, "ana", "", 7, 0), pointer(3, "ana", "", 99)};
  readerState& rd = readerWith(m, t);
  // At width 30 the sentence breaks over three lines, and the continuation lines keep the same
  // three columns of indent as the arrow's line. A count of 1 takes the singular "reply".
  const std::vector<std::string> first{"   \u21b3 1 reply moved to", "   garden-debate by staff \u00b7",
                                       "   thread #31"};
  // Post 5 has no pointer of its own. The flag true marks it as the first post, and that is what
  // brings in the pointer with parent 0.
  EXPECT_EQ(tuikit::PlainLines(branchLines(m, rd.brig, 5, 0, true, 30)), first)
      << "parent 0 hangs under the first post; indent 2 at width 30";
  // The same post without the first-post flag gets nothing, so a pointer with parent 0 is not
  // repeated under later posts.
  EXPECT_TRUE(branchLines(m, rd.brig, 5, 0, false, 200).empty());
  // Depth 3 pushes the arrow further right than depth 0 does. Zero replies take the plural, and
  // thread 0 leaves "thread" without a number.
  const std::vector<std::string> deep{"         \u21b3 0 replies moved to garden-debate by its author \u00b7 thread"};
  EXPECT_EQ(tuikit::PlainLines(branchLines(m, rd.brig, 7, 3, false, 200)), deep);
  // The arrow, a space and "0 replies moved to" take exactly 20 columns, so the next word has to
  // go to a second line.
  auto at22 = tuikit::PlainLines(branchLines(m, rd.brig, 7, 0, false, 22));
  ASSERT_FALSE(at22.empty());
  EXPECT_EQ(at22[0], " \u21b3 0 replies moved to") << "no indent at width 22; wrapped at 20";
}

TEST(Brigade, DistrictListCutsPointersAndKeepsClicks) {
  rig r;
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  client::ThreadPage p = pageOf(1, 3);
  p.SlowMode = slow(90);
  // Five pointers are given but three are drawn. The 120-letter note alone would fill three lines
  // of 40, so the test also shows that a pointer is held to three lines whatever its note.
  for (int i = 0; i < 5; ++i) {
    client::MovePointer ptr = pointer(1, "staff", std::string(120, 'n'));
    ptr.Title = "Moved " + std::to_string(i);
    p.Moved.push_back(ptr);
  }
  l->update(m, page(*l, p, true));
  EXPECT_EQ(l->brigN, 0) << "nothing counted before the first sync";
  // Wrapping depends on the width, so the number of brigade lines can be counted only once sync
  // has been given one.
  l->sync(m, 40, 30);
  auto lines = tuikit::PlainLines(brigadeListLines(l->slow, l->moved, 40, modelTheme(m)));
  ASSERT_EQ(lines.size(), 2u + 3 * 3) << "the slow line wraps to two; three pointers of three lines";
  EXPECT_EQ(lines[2], "\u2192 \"Moved 0\" moved to garden-debate by");
  // brigN has to match what brigadeListLines draws, here 2 + 3 * 3 = 11, because the threads start
  // below those lines. A count that is off would make a click land on the wrong thread.
  EXPECT_EQ(l->brigN, static_cast<int>(lines.size()));

  auto view = tuikit::PlainLines(l->view(drawCtx(m), 40, 30));
  // top is the screen row where the first thread starts, and itemAt turns a row into an item
  // index. The checks below compare this click map with the drawn view: row top must answer item 0
  // and also show "Thread 1".
  auto items = l->listItems(drawCtx(m), 40, 30);
  ASSERT_TRUE(items);
  ASSERT_TRUE(items->itemAt(items->top).has_value());
  EXPECT_EQ(*items->itemAt(items->top), 0);
  ASSERT_GT(view.size(), static_cast<size_t>(items->top));
  EXPECT_NE(view[static_cast<size_t>(items->top)].find("Thread 1"), std::string::npos) << view[items->top];

  // The hot list belongs to no district, so slow mode set on it by hand must still take up no
  // lines.
  auto hot = newThreadList(m, listHot, "", "Hot");
  hot->slow = slow(90);
  hot->sync(m, 40, 30);
  EXPECT_EQ(hot->brigN, 0);
}

TEST(Brigade, NoticeDetailAndLog) {
  const Theme& th = modelTheme(*rig().model);
  // Place defaults to empty, so a case names it only if it wants to.
  auto n = [](std::string kind, std::string note, std::string place = {}) {
    noticeRow r;
    r.Kind = std::move(kind);
    r.Note = std::move(note);
    r.Place = std::move(place);
    return r;
  };
  using lines = std::vector<std::string>;
  const lines suggested{
      "Open the thread and press d to move it yourself, or leave it: ignoring a suggestion is never "
      "held against you."};
  EXPECT_EQ(tuikit::PlainLines(brigadeNoticeDetail(n("debate_suggested", "secret"), th, 500)), suggested)
      << "a suggestion's note is never shown";
  // An ordinary kind shows its note behind "Note: ". Width 500 keeps each sentence on one line.
  EXPECT_EQ(tuikit::PlainLines(brigadeNoticeDetail(n("hide", "spam"), th, 500)), lines{"Note: spam"});
  // With an empty note there is no bare "Note:" line, just the sentence that belongs to the kind.
  EXPECT_EQ(tuikit::PlainLines(brigadeNoticeDetail(n("nuvrel_suspend", "", ""), th, 500)),
            lines{"You can still read it and post everywhere else."});
  // LowerBar adds a line of its own to the notice of a move. The test checks the count of two and
  // leaves the wording free.
  noticeRow lower = n("debate_moved", "");
  lower.LowerBar = true;
  EXPECT_EQ(tuikit::PlainLines(brigadeNoticeDetail(lower, th, 500)).size(), 2u);

  modLogRow row;
  row.Kind = "nuvrel_suspend";
  row.Place = "garden";
  // 604800 seconds is 7 * 86400, so it is worded as 7d. Zero below means a suspension without an
  // end, not one of no length.
  row.Seconds = 604800;
  EXPECT_EQ(brigadeLogWords("ana", row), "suspended ana from posting in garden only, for 7d");
  row.Seconds = 0;
  EXPECT_EQ(brigadeLogWords("ana", row), "suspended ana from posting in garden only, indefinitely");
}

// Entries as the service sends them: the brigade action in "action", no "kind".
TEST(Brigade, LogWordsFromTheWiresAction) {
  struct Case {
    std::string json, words;
  };
  // The place is worded as it was sent, whether a path or an s/ name, and the length of slow mode
  // is left out. In entry 5 both fields are filled: the brigade word in "kind" wins over the
  // action "hide". Entry 6 has no kind, so its action is worded as an ordinary hide.
  const std::vector<Case> cases = {
      {R"({"created_at":1767225600000,"id":1,"action":"slow_mode","place":"garden/tomatoes","duration_seconds":3600})", "set slow mode in garden/tomatoes"},
      {R"({"created_at":1767225600000,"id":2,"action":"slow_mode_off","place":"s/cpp-jobs"})", "ended slow mode in s/cpp-jobs"},
      {R"({"created_at":1767225600000,"id":3,"action":"debate_on","place":"garden"})", "turned on a debate place (garden)"},
      {R"({"created_at":1767225600000,"id":4,"action":"nuvrel_suspend","target_user":"ana","place":"garden","duration_seconds":604800})",
       "suspended ana from posting in garden only, for 7d"},
      {R"({"created_at":1767225600000,"id":5,"action":"hide","target_post":9,"kind":"slow_mode","place":"garden"})", "set slow mode in garden"},
      {R"({"created_at":1767225600000,"id":6,"action":"hide","target_post":9})", "hid post #9"},
  };
  for (const Case& c : cases) {
    // The words are reached by the full path, from JSON to entry to row to words, so a wrongly
    // mapped field name fails here too. The assert is needed because the result is dereferenced
    // next.
    auto e = client::json::Decode<client::ModLogEntry>(c.json);
    ASSERT_TRUE(e) << c.json;
    EXPECT_EQ(modLogWords(rowModLogEntry(*e)), c.words) << c.json;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
