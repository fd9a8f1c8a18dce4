// Taking pages: cached and fresh answers, generations, rollback and live pages.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "tui/core/status.hpp"
#include "tui_list/list_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using client::testkit::FakeAPI;

// Both ends are included: rowIDs(1, 3) gives 1, 2, 3, and a from above to gives an empty vector.
std::vector<int64_t> rowIDs(int64_t from, int64_t to) {
  std::vector<int64_t> v;
  for (int64_t i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// The cursor on the thread with this identifier.
void select(threadList& l, int64_t id) {
  // The cursor is a position in vis, and vis holds indices into rows, so the search goes through
  // vis and stores i, not the row index. An identifier that is not visible leaves the cursor where
  // it was.
  for (size_t i = 0; i < l.vis.size(); ++i) {
    if (l.rows[static_cast<size_t>(l.vis[i])].ID == id) l.cursor = static_cast<int>(i);
  }
}

TEST(ListUpdate, CachedThenFreshKeepsTheSelection) {
  rig r;
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  l->reload(m);
  // The cached page comes first within the same load: it fills the rows and sets loaded, while
  // loading stays on until the service answers.
  l->update(m, page(*l, pageOf(1, 5), false));
  EXPECT_TRUE(l->loaded);
  EXPECT_TRUE(l->loading) << "a cached page does not end the load";
  EXPECT_TRUE(l->emptyText(m).empty()) << "rows show at once, no Loading…";
  select(*l, 3);
  client::ThreadPage fresh = pageOf(1, 5);
  std::swap(fresh.Threads[0], fresh.Threads[4]);  // 5 2 3 4 1
  // With 9 in front, thread 3 moves from index 2 to index 3. A cursor kept by position would now
  // stand on thread 2, so the check on selected() proves that it follows the identifier.
  fresh.Threads.insert(fresh.Threads.begin(), summary(9));
  l->update(m, page(*l, fresh, true));
  EXPECT_FALSE(l->loading);
  EXPECT_THAT(ids(*l), ElementsAre(9, 5, 2, 3, 4, 1));
  EXPECT_EQ(l->selected()->ID, 3) << "the same thread stays selected";

  // A cached answer of the same generation after the fresh one: dropped.
  l->update(m, page(*l, pageOf(40, 41), false));
  EXPECT_THAT(ids(*l), ElementsAre(9, 5, 2, 3, 4, 1));
}

TEST(ListUpdate, InitOnALoadedListTakesOnlyTheServiceAnswer) {
  rig r;
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  l->reload(m);
  l->update(m, page(*l, pageOf(1, 3), true));
  l->vocabLoaded = true;
  l->fresh = false;  // as after a query change that was later undone
  // fresh was cleared by hand so that the cached page below cannot be refused merely because that
  // flag is still set from the first answer.
  l->init(m);
  l->update(m, page(*l, pageOf(7, 8), false));
  EXPECT_THAT(ids(*l), ElementsAre(1, 2, 3)) << "shown again: the cached answer is ignored";
  // These are the rows that were just ignored, now sent as the service's answer; the fresh flag
  // alone makes the difference.
  l->update(m, page(*l, pageOf(7, 8), true));
  EXPECT_THAT(ids(*l), ElementsAre(7, 8));
}

TEST(ListUpdate, AnswersOfOtherListsAndOlderGenerationsAreDropped) {
  rig r;
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  l->reload(m);
  l->update(m, page(*l, pageOf(1, 20, "20"), true));
  l->fetchMore(m);
  // Built before toggleSort so that it carries the generation of that moment. Built afterwards it
  // would belong to the new load and prove nothing.
  listMsg late = page(*l, pageOf(21, 25), true, true);
  l->toggleSort(m);  // a reload: new generation
  EXPECT_FALSE(l->loadingMore) << "the reload clears the next-page load";
  l->update(m, late);
  // The count also shows that a reload leaves the old rows in place until its own answer comes.
  EXPECT_EQ(l->rows.size(), 20u) << "the old generation's next page is dropped";
  listMsg other = page(*l, pageOf(50, 51), true);
  // Only the uid differs here; the generation is the current one, so the drop must come from the
  // check on the list's identity.
  other.uid = l->uid + 1;
  l->update(m, other);
  EXPECT_EQ(l->rows.size(), 20u);
  // A next page of this generation is appended, repeats left out.
  l->update(m, page(*l, pageOf(1, 20), true));
  l->fetchMore(m);
  // Threads 19 and 20 are already held, so seven rows arrive and five are added: 20 + 5 = 25.
  l->update(m, page(*l, pageOf(19, 25), true, true));
  EXPECT_THAT(ids(*l), ElementsAreArray(rowIDs(1, 25)));
  EXPECT_EQ(l->next, "");
}

TEST(ListUpdate, AFailedQueryChangeRollsBackToTheLastGoodRows) {
  // The two runs differ in what the failure finds. Without a cached page the old rows are still in
  // place; with one they have been replaced by 30 and 31, so the rollback has to restore a kept
  // copy.
  for (bool cachedFirst : {false, true}) {
    SCOPED_TRACE(cachedFirst ? "with a cached page" : "without a cached page");
    rig r;
    Model& m = r.m();
    auto l = newDistrictList(m, "garden", "Garden");
    l->reload(m);
    l->update(m, page(*l, pageOf(1, 4, "4"), true));
    std::string before = l->location(m);
    EXPECT_EQ(before, "Garden \u00b7 hot");
    l->toggleSort(m);
    EXPECT_EQ(l->location(m), "Garden \u00b7 recent");
    if (cachedFirst) {
      l->update(m, page(*l, pageOf(30, 31), false));
      EXPECT_THAT(ids(*l), ElementsAre(30, 31));
    }
    // Built after toggleSort, so the failure belongs to the current load and is not dropped as an
    // old one.
    listMsg failed = page(*l, {}, true);
    failed.err = client::testkit::Unreachable("DistrictThreads");
    l->update(m, failed);
    // The default sort is stored as an empty string, though location shows it as "hot".
    EXPECT_EQ(l->sort, "");
    EXPECT_EQ(l->location(m), before);
    EXPECT_THAT(ids(*l), ElementsAre(1, 2, 3, 4)) << "the rows are the last good query's";
    // The next-page cursor has to return together with the rows; one from another sort would
    // continue a different list.
    EXPECT_EQ(l->next, "4");
    EXPECT_FALSE(l->loading);
    EXPECT_FALSE(l->failed) << "rows were shown";
    // Only the first 28 characters are compared, which leaves the rest of the message free to
    // vary.
    EXPECT_EQ(m.status.text.substr(0, 28), "Could not load the thread li");
  }
}

TEST(ListUpdate, AFirstPageThatFailsBeforeAnyRowsSaysSo) {
  rig r;
  Model& m = r.m();
  auto l = newThreadList(m, listHome, "", "Home");
  l->reload(m);
  // The cached answer fails first and must leave the load running, since the service can still
  // deliver. Only the fresh failure below ends it and marks the list as failed.
  listMsg cachedFail = page(*l, {}, false);
  cachedFail.err = errors::New("no saved copy");
  l->update(m, cachedFail);
  EXPECT_TRUE(l->loading) << "a failed cached answer is dropped without a word";
  listMsg failed = page(*l, {}, true);
  failed.err = errors::New("boom");
  l->update(m, failed);
  EXPECT_TRUE(l->failed);
  EXPECT_THAT(l->emptyText(m), ElementsAre("Could not load this list."));
  // rfind with position 0 can match only at the start, so this tests for a prefix; the error's own
  // text may follow it.
  EXPECT_EQ(m.status.text.rfind("Could not load the feed: ", 0), 0u) << m.status.text;
}

// Copies the list's identity and query into the message, so that it matches the list as it stands.
// Tests then change a single field to see that field checked.
liveListMsg live(const threadList& l, Model& m, client::ThreadPage p, bool replace) {
  return liveListMsg{.uid = l.uid, .gen = l.gen, .sort = l.curSort(m), .tag = l.tag, .nuvrel = l.nuvrel,
                     .page = std::move(p), .replace = replace};
}

TEST(ListUpdate, ALiveFirstPageMergesOverTheHeldRows) {
  rig r;
  Model& m = r.m();
  // Each case gets its own list of 120 rows with thread 70 selected, because an update changes the
  // list it is given. An offset of 60 means that thread 61 is drawn first.
  auto setUp = [&](int offset) {
    auto l = newDistrictList(m, "garden", "Garden");
    l->reload(m);
    l->update(m, page(*l, pageOf(1, 120, "120"), true));
    l->offset = offset;
    select(*l, 70);
    return l;
  };
  // 50 rows: 200, then 1..49 (50 dropped out of the first page).
  client::ThreadPage p = pageOf(1, 49, "50");
  p.Threads.insert(p.Threads.begin(), summary(200));

  auto scrolled = setUp(60);
  scrolled->update(m, live(*scrolled, m, p, false));
  std::vector<int64_t> want{200};
  for (int64_t i = 1; i <= 49; ++i) want.push_back(i);
  // Thread 50 is missing from the live page but stays in the list, because without replace the
  // page is merged over the held rows: 1 + 49 + 71 = 121.
  for (int64_t i = 50; i <= 120; ++i) want.push_back(i);
  EXPECT_THAT(ids(*scrolled), ElementsAreArray(want));
  EXPECT_EQ(scrolled->next, "120") << "the list keeps its own cursor";
  EXPECT_EQ(scrolled->selected()->ID, 70);
  // Thread 200 pushes every held row down by one, so thread 61 is now at index 61 and the offset
  // has to grow from 60 to 61 for the view to stand still.
  EXPECT_EQ(scrolled->rows[static_cast<size_t>(scrolled->vis[static_cast<size_t>(scrolled->offset)])].ID, 61)
      << "the row drawn first stays first";

  auto atTop = setUp(0);
  atTop->update(m, live(*atTop, m, p, false));
  EXPECT_EQ(atTop->offset, 0) << "a list at the top stays at the top";

  // With replace set nothing is merged: the 120 held rows give way to the page's 50, and the
  // next-page cursor is the page's own.
  auto replaced = setUp(0);
  replaced->update(m, live(*replaced, m, p, true));
  EXPECT_EQ(replaced->rows.size(), 50u);
  EXPECT_EQ(replaced->next, "50");

  auto stale = setUp(0);
  liveListMsg old = live(*stale, m, p, true);
  old.sort = "recent";
  stale->update(m, old);
  EXPECT_EQ(stale->rows.size(), 120u) << "a live page of another sort is dropped";
  liveListMsg failed = live(*stale, m, p, true);
  failed.err = errors::New("down");
  stale->update(m, failed);
  EXPECT_EQ(stale->rows.size(), 120u);
  // The model is shared by all the lists in this test, so the empty status also shows that none of
  // the earlier updates left a message.
  EXPECT_EQ(m.status.text, "") << "a failed live refresh shows nothing";
}

TEST(ListUpdate, AFreshPageOnAStaleListStartsItsLiveRefresh) {
  auto api = std::make_shared<FakeAPI>();
  rig r({}, api);
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  m.stack.push_back(l);
  l->reload(m);
  l->stale = true;
  // The update clears stale itself but only returns the refresh as a command; the service is asked
  // once that command runs.
  term::Cmd cmd = l->update(m, page(*l, pageOf(1, 3), true));
  EXPECT_FALSE(l->stale);
  ASSERT_TRUE(cmd);
  r.run->run(cmd);
  EXPECT_THAT(api->calls(), ::testing::Contains("DistrictThreads"));
}

TEST(ListUpdate, VocabularyAndItsFailure) {
  rig r;
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  l->update(m, vocabMsg{.uid = l->uid, .err = errors::New("nope")});
  EXPECT_FALSE(l->vocabLoaded);
  EXPECT_EQ(m.status.text.rfind("Could not load the tags: ", 0), 0u) << m.status.text;
  client::District d;
  // The middle tag is a terminal colour sequence. It must be left out of the vocabulary
  // altogether, not kept as an empty entry.
  d.Tags = {"roses", "\x1b[31m", "soil"};
  l->update(m, vocabMsg{.uid = l->uid + 1, .d = d});
  EXPECT_FALSE(l->vocabLoaded) << "another list's vocabulary";
  l->update(m, vocabMsg{.uid = l->uid, .d = d});
  EXPECT_TRUE(l->vocabLoaded);
  EXPECT_THAT(l->vocab, ElementsAre("roses", "soil"));
}

TEST(ListUpdate, MoreAtTheFourthRowFromTheEnd) {
  auto api = std::make_shared<FakeAPI>();
  rig r({}, api);
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  l->reload(m);
  l->update(m, page(*l, pageOf(1, 20, "20"), true));
  l->loadingMore = false;
  // The cursor counts from 0, so with 20 rows index 15 leaves 19 - 15 = 4 rows below it, and index
  // 16 leaves 3.
  l->cursor = 15;  // 4 rows below
  EXPECT_FALSE(l->maybeMore(m));
  l->cursor = 16;  // 3 rows below
  EXPECT_TRUE(l->maybeMore(m));
  // Cleared so that the refusal below is the filter's doing and not that of a load already under
  // way.
  l->loadingMore = false;
  l->filter = "x";
  EXPECT_FALSE(l->maybeMore(m)) << "never with a filter";
}

}  // namespace
}  // namespace nuvrel::tui::testing
