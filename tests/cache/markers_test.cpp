/*
 * Checks the small single-value records a Cache keeps: live position, seen marks, home feed text
 * and update notice. Each test sets a value and reads it back from the same store, so the order of
 * its lines matters. Most run in memory; the last opens a folder to compare the bytes on disk and
 * plant a damaged item.
 */
#include <gtest/gtest.h>

#include "cache/fixture.hpp"
#include "cache/store.hpp"

namespace nuvrel::cache {
namespace {

using namespace testing;

TEST(Markers, LivePosition) {
  auto c = Cache::NewMemory(0);
  EXPECT_EQ(c->LastEventID(), std::make_pair(int64_t{0}, false));
  // Zero is a real position, so the flag and not the number tells a kept 0 from nothing kept.
  ASSERT_TRUE(c->SetLastEventID(0));
  EXPECT_EQ(c->LastEventID(), std::make_pair(int64_t{0}, true));
  ASSERT_TRUE(c->SetLastEventID(9007199254740993));  // beyond a double's exact range
  EXPECT_EQ(c->LastEventID(), std::make_pair(int64_t{9007199254740993}, true));
  // A negative id is accepted but reads back as no position at all.
  ASSERT_TRUE(c->SetLastEventID(-1));
  EXPECT_EQ(c->LastEventID(), std::make_pair(int64_t{0}, false));
}

TEST(Markers, SeenMarks) {
  auto c = Cache::NewMemory(0);
  EXPECT_EQ(c->NoticesSeen(), 0);
  ASSERT_TRUE(c->SetNoticesSeen(12));
  // The two marks are separate: -3 reads back as 0 here and leaves the other mark at 12.
  ASSERT_TRUE(c->SetQuestionNoticesSeen(-3));
  EXPECT_EQ(c->NoticesSeen(), 12);
  EXPECT_EQ(c->QuestionNoticesSeen(), 0);

  EXPECT_FALSE(c->WelcomeSeen());
  ASSERT_TRUE(c->SetWelcomeSeen());
  EXPECT_TRUE(c->WelcomeSeen());
  EXPECT_FALSE(c->AgentOfferSeen());
  // The item exists but holds false, so finding it is not enough to count as seen.
  ASSERT_TRUE(c->PutJSON("agent-offer-seen.json", R"({"seen":false})"));
  EXPECT_FALSE(c->AgentOfferSeen());
  ASSERT_TRUE(c->SetAgentOfferSeen());
  EXPECT_TRUE(c->AgentOfferSeen());
}

TEST(Markers, HomeFeedAndUpdateNotice) {
  auto c = Cache::NewMemory(0);
  EXPECT_EQ(c->HomeFeed(), "");
  ASSERT_TRUE(c->SetHomeFeed("  any \"text\" é "));
  EXPECT_EQ(c->HomeFeed(), "  any \"text\" é ");

  EXPECT_FALSE(c->UpdateNoticeShown("1.2.0", "2026-12-14"));
  ASSERT_TRUE(c->SetUpdateNoticeShown("1.2.0", "2026-12-14"));
  EXPECT_TRUE(c->UpdateNoticeShown("1.2.0", "2026-12-14"));
  // Version and day must both match, so a new day or a new version makes the notice due again.
  EXPECT_FALSE(c->UpdateNoticeShown("1.2.0", "2026-12-15"));
  EXPECT_FALSE(c->UpdateNoticeShown("1.2.1", "2026-12-14"));
}

TEST(Markers, WrittenExactlyAndGoneAfterDestroy) {
  ScratchHome home;
  auto c = Cache::Open((home.path / "root").string(), "https://b.example", "ann", 0).value();
  c->SetClock([] { return SavedTime(std::chrono::milliseconds(5)); });
  ASSERT_TRUE(c->SetWelcomeSeen());
  ASSERT_TRUE(c->SetUpdateNoticeShown("1.2.0", "2026-12-14"));
  ASSERT_TRUE(c->SetLastEventID(77));
  EXPECT_EQ(ReadFile(c->Dir() / "welcome-seen.json"), R"({"v":2,"saved_at":5,"data":{"seen":true}})");
  EXPECT_EQ(ReadFile(c->Dir() / "update-notice.json"),
            R"({"v":2,"saved_at":5,"data":{"version":"1.2.0","day":"2026-12-14"}})");
  EXPECT_EQ(ReadFile(c->Dir() / "live-position.json"), R"({"v":2,"saved_at":5,"data":{"last_event_id":77}})");

  // The envelope is sound but up_to is text, which makes the item damaged: it reads as 0 and is
  // deleted.
  WriteFile(c->Dir() / "notices-seen.json", R"({"v":2,"saved_at":5,"data":{"up_to":"x"}})");
  EXPECT_EQ(c->NoticesSeen(), 0);
  EXPECT_FALSE(fs::exists(c->Dir() / "notices-seen.json"));

  ASSERT_TRUE(c->Destroy());
  EXPECT_FALSE(c->WelcomeSeen());
  EXPECT_FALSE(c->UpdateNoticeShown("1.2.0", "2026-12-14"));
  EXPECT_EQ(c->LastEventID(), std::make_pair(int64_t{0}, false));
}

}  // namespace
}  // namespace nuvrel::cache
