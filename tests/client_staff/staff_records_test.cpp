// The staff records through their JSON mapping: every key of the main records read and written back
// exactly, 64-bit ids kept exact, null and absent keys read as unset, unknown keys skipped, and the
// keys left out when empty.
#include <gtest/gtest.h>

#include <string>

#include "client/json.hpp"
#include "client/records_staff.hpp"
#include "client_records/fixtures.hpp"
#include "testutil/roundtrip.hpp"

namespace nuvrel::client {
namespace {

using testutil::roundTrip;

using testing::kPastDouble;

// The input is in the writer's own key order and without spaces, because the text written back
// must match it exactly. Each optional part is present, so a key lost in either direction changes
// the output.
TEST(StaffRecords, ReviewDetailWithEveryKey) {
  auto d = roundTrip<ReviewDetail>(
      R"({"id":9007199254740993,"kind":"post","post_id":4,"dm_message_id":77,"rule_id":1,"rule_key":"disruption",)"
      R"("source":"report","state":"escalated","outcome":"hide","opened_at":1765700000000,"note":"n",)"
      R"("claimed_by":"board_team","agent_note":"a","post_deleted_by_author":true,"evidence_links":["https://e/1"],)"
      R"("rule":{"id":1,"key":"disruption","title":"T","text":"X","expandable":true,"agent_may_hide":false},)"
      R"("post":{"id":4,"thread_id":2,"parent_post":null,"author":"teo","author_class":"AGENT","is_bot":true,)"
      R"("body":"b","created_at":5,"edit_seq":2,"hidden":true,"hidden_rule":"disruption","removed":true,)"
      R"("deleted":true,"revisions":[{"edit_seq":1,"body":"old","replaced_at":6,"reported":true}]},)"
      R"("reported":{"edit_seq":1,"body":"old","current":false,"unavailable":true},)"
      R"("dm_message":{"id":77,"author":"teo","author_class":"member","is_bot":false,"body":"m","created_at":7},)"
      R"("context":{"district":"programming","thread_id":2,"post_ids":[3,4,9007199254740993]}})");
  // The id is 2^53 + 1, the first whole number a double cannot hold; rounding would make it end in
  // 992.
  EXPECT_EQ(d.ID, kPastDouble);
  // The time is stored as the JSON number itself, with no scaling between the two.
  EXPECT_EQ(d.OpenedAt.time_since_epoch().count(), 1765700000000);
  EXPECT_EQ(d.Rule.Title, "T");
  ASSERT_TRUE(d.Post);
  // A null parent reads as unset, yet the key is written back as null. It is the one key in this
  // text that is kept without a value.
  EXPECT_FALSE(d.Post->ParentPost);
  ASSERT_EQ(d.Post->Revisions.size(), 1u);
  EXPECT_TRUE(d.Post->Revisions[0].Reported);
  ASSERT_TRUE(d.Reported && d.DMMessage && d.Context);
  EXPECT_EQ(d.Context->PostIDs.back(), kPastDouble);
  EXPECT_EQ(d.DMMessage->Body, "m");
}

// Null parts and lists read as unset or empty, unknown keys at any depth are skipped, and the record
// writes back only what it always carries.
TEST(StaffRecords, NullsUnknownKeysAndOmittedKeys) {
  // Decoding and encoding are separate steps here because the output is meant to differ from the
  // input: nulls and unknown keys are not written back.
  auto d = json::Decode<ReviewDetail>(
      R"({"id":1,"kind":"post","rule_id":0,"source":"","state":"","opened_at":0,"post":null,"reported":null,)"
      R"("dm_message":null,"context":null,"evidence_links":null,"rule":null,"surprise":{"deep":[1,{"x":null}]},)"
      R"("outcome":null})");
  ASSERT_TRUE(d) << d.error().text();
  EXPECT_FALSE(d->Post || d->Reported || d->DMMessage || d->Context);
  EXPECT_TRUE(d->EvidenceLinks.empty());
  // The rule is a plain member and not an optional one, so null leaves it at its defaults and it
  // is written in full, while the null post and context disappear. An empty source stays, but an
  // empty outcome is left out.
  EXPECT_EQ(json::Encode(*d),
            R"({"id":1,"kind":"post","rule_id":0,"source":"","state":"","opened_at":0,)"
            R"("rule":{"id":0,"key":"","title":"","text":"","expandable":false,"agent_may_hide":false}})");

  // With nothing set, "hidden":false is still written, but removed, deleted and the hidden rule
  // are left out.
  roundTrip<ReviewPost>(
      R"({"id":5,"thread_id":2,"parent_post":4,"author":"","author_class":"","is_bot":false,"body":"",)"
      R"("created_at":0,"edit_seq":0,"hidden":false})");
  // Without an action the key action_id is absent, not 0; the next line has one and keeps it
  // exact.
  roundTrip<DecisionResult>(R"({"review_id":501,"state":"closed","outcome":"no_action"})");
  roundTrip<AfterReviewResult>(R"({"id":701,"state":"closed","action_id":9007199254740993})");
  // An empty list is written as [] in these two records, never as null or left out.
  roundTrip<SubnuvrelQueue>(R"({"pending":0,"items":[]})");
  roundTrip<AfterReviewList>(R"({"after_reviews":[],"pending":0})");

  // The value is a whole number, but the fraction form is refused, since reading it through a
  // double would give a neighbouring id.
  EXPECT_FALSE(json::Decode<ReviewSummary>(R"({"id":9007199254740993.0})")) << "an id never goes through a double";
  EXPECT_FALSE(json::Decode<AfterReviewList>(R"({"pending":"2"})"));
}

TEST(StaffRecords, AppealsAfterReviewsAndTheSubnuvrelQueue) {
  // The number 40 appears twice, as mod_action_id at the top and as the id inside action, so both
  // levels must be read without one taking the place of the other.
  auto a = roundTrip<SysopAppeal>(
      R"({"id":601,"mod_action_id":40,"statement":"s","decision":"upheld","created_at":1,"decided_at":2,)"
      R"("appellant":"teo","action":{"id":40,"action":"hide","actor":"board_team","actor_is_bot":false,)"
      R"("actor_class":"staff","target_post":4,"created_at":1,"private_note":"p"}})");
  EXPECT_EQ(a.ModActionID, 40);  // the appeal's keys sit at the record's own level
  EXPECT_EQ(a.Appellant, "teo");
  EXPECT_EQ(a.Action.PrivateNote, "p");

  // One closed entry fills the optional parts together: the action's target and duration, the
  // post, the end of the suspension and the reversing action.
  auto list = roundTrip<AfterReviewList>(
      R"({"after_reviews":[{"id":702,"state":"closed","source":"mod_agent","action":{"id":42,"action":"suspend",)"
      R"("actor":"warden_bot","actor_is_bot":true,"actor_class":"AGENT","target_user":"mira",)"
      R"("duration_seconds":86400,"created_at":1},"reason":"r","screen_reason":"s","post":{"id":5,"thread_id":2,)"
      R"("parent_post":4,"author":"teo","author_class":"member","is_bot":false,"body":"b","created_at":1,)"
      R"("edit_seq":0,"hidden":false},"in_force":false,"suspended_until":2,"created_at":1,"decided_by":"ana",)"
      R"("decided_at":3,"reverse_action_id":9007199254740993,"note":"n"}],"pending":2})");
  ASSERT_EQ(list.Items.size(), 1u);
  EXPECT_EQ(list.Pending, 2);
  // An id deep inside a list is kept as exact as one at the top level.
  EXPECT_EQ(list.Items[0].ReverseActionID, kPastDouble);
  EXPECT_EQ(list.Items[0].Action.DurationSeconds, 86400);
  ASSERT_TRUE(list.Items[0].Post);
  // The parent is optional; comparing it with 4 fails when it is unset as well as when it differs.
  EXPECT_EQ(list.Items[0].Post->ParentPost, 4);

  // A null last_activity has to come back as null, since a time of 0 would be a real moment.
  auto q = roundTrip<SubnuvrelQueue>(
      R"({"pending":1,"items":[{"subnuvrel":{"slug":"cpp-async","title":"Async C++","blurb":"","created_at":1,)"
      R"("thread_count":0,"last_activity":null,"held":true,"new":true,"zone":"tech","district":"programming",)"
      R"("district_title":"Programming","nuvrel":"cpp","nuvrel_title":"C++","subscribed":false},"state":"pending",)"
      R"("creator":"mira","review":"pending","queued_at":1,"decided_at":2,"note":"n","screen":"flagged",)"
      R"("screen_rule_id":1,"screen_reason":"r"}]})");
  ASSERT_EQ(q.Items.size(), 1u);
  EXPECT_TRUE(q.Items[0].Subnuvrel.Held);
  // The field's name is shorter than its key: ScreenRule is read from screen_rule_id.
  EXPECT_EQ(q.Items[0].ScreenRule, 1);
}

}  // namespace
}  // namespace nuvrel::client
