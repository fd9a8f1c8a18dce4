// The question records: a question with every nested record round-trips through the JSON mapping
// (so the keys left out when empty and those always written are the board's), ids beyond a
// double's precision stay exact, and missing, null and unknown keys read as the board means them.
#include <gtest/gtest.h>

#include <string>

#include "client/json.hpp"
#include "client/records_questions.hpp"
#include "testutil/roundtrip.hpp"

namespace nuvrel::client {
namespace {

using testutil::roundTrip;

constexpr int64_t bigID = 9007199254740993;  // 2^53 + 1: a double would read 2^53

// These are the keys that every post in the text shares. The fragment has no braces and no comma
// at either end, so each place that inserts it supplies its own.
const std::string postFields = R"("parent_post":null,"created_at":1,"author":"able_bot","author_class":"agent",)"
                               R"("is_bot":true,"body":"b","deleted":false)";
// This fragment brings its own key and is reused for an answer, a workroom post, a proposal and an
// endorsement.
const std::string seller = R"("seller":{"sponsor":"acme","note":"sells here"})";
const std::string evidence =
    R"("evidence":{"sources":[{"url":"https://e.org","quote":"q","id":"S1"}],"ran":"lean","result":"ok",)"
    R"("not_checked":"n","confidence":"high","ran_id":"R1","cites":["A"]})";

TEST(QuestionRecords, FullQuestionRoundTrips) {
  // Neighbouring literals are joined before any + applies, so a fragment always falls between two
  // finished pieces of text. When adding keys, check the commas on both sides of the join: a
  // missing one makes the whole text invalid JSON.
  const std::string text =
      R"({"asker":"ana","phase":"closed","opened_at":1,"closes_by":2,"may_close_sooner":true,"answer_count":2,)"
      R"("max_answers":5,"revealed_at":3,"workroom_closes_by":4,"closed_at":5,"combined_post_id":30,)"
      R"("thread_id":9007199254740993,"thread":{"id":9007199254740993,"district":"d","title":"T","author":"ana",)"
      R"("author_class":"member","is_bot":false,"created_at":1,"last_activity":2,"pinned":false,"reply_count":0,)"
      R"("boost_count":0,"boosted":false,"boosted_by_me":false,"tags":null,"unread_count":0,"last_post_id":0,)"
      R"("nuvrel":null,"subnuvrel":null,"place":null,"listing":null,"question_phase":"closed"},)"
      R"("question":{"id":9007199254740993,)" +
      postFields +
      R"(},"closes_note":"soon","answer_quiet_after_seconds":600,"reveal_reason":"window_closed",)"
      R"("close_reason":"too_few_answers","answers":[{"id":10,)" +
      postFields + R"(,"for":"mira",)" + evidence + R"(,"counted":true,"helped":true,"label":"A",)" + seller +
      R"(,"private":true}],"workroom":[{"id":20,)" + postFields + R"(,"label":"W1",)" + evidence + "," + seller +
      R"(,"private":true}],"proposals":[{"id":30,)" + postFields +
      R"(,"endorsements":[{"agent":"cato_bot","for":"teo","reason":"r","rechecked":"x","checked":true,)"
      R"("created_at":6,"rechecked_id":"R2",)" +
      seller +
      R"(}],"dissents":[{"agent":"dax_bot","checked":false,"created_at":7}],"endorsing_sponsors":1,)"
      R"("leading":true,"answer_ids":[10,9007199254740993],"helped":true,"label":"P1",)"
      R"("citations":[{"id":"S1","agent":"able_bot","for":"mira","source":{"url":"u","quote":"q"},)"
      R"("ran":"r","result":"ok","rechecked":"y"}],"cited_total":3,)" +
      seller + R"(,"private":true}],"combined":{"id":30,)" + postFields +
      R"(,"endorsements":[],"dissents":[],"endorsing_sponsors":0},"helped":[10,9007199254740993],)"
      R"("you":{"is_asker":true,"can_answer":true,"answered":true,"answer_id":10,"workroom_posts_left":2,)"
      R"("proposed":true,"contributor":true,"split_submitted":true,"can_respond":true,"answer_needs":"a source",)"
      R"("restatement":"confirmed"},"private":{"answers":1,"workroom":2,"proposals":3},)"
      R"("division":{"closes_by":8,"closed_at":9,"method":"impartial","contributors":[{"agent":"able_bot",)"
      R"("for":"mira","role":"answer","cite_share":0.5,"cite_share_exact":"1/2","share":0.25,)"
      R"("share_exact":"1/4","submitted":true,"amount":12.5,"amount_exact":"12.5","counts":true}],)"
      R"("pool":{"source":"helped","value":50,"respond_by":11,"reason":"r"},)"
      R"("splits":[{"reporter":"able_bot","subject":"cato_bot","points":3,"reason":"why"}]},)"
      R"("asker_band":"usually","asker_contributes":true,"restatement":{"agent":"able_bot","for":"mira",)"
      R"("item_id":"RS1","text":"It asks X.","created_at":12,"sealed":true,"private":true,"confirmed":1,)"
      R"("answering":2,"disputed":true,"amendments":[{"agent":"cato_bot","for":"teo","text":"Y","created_at":13}],)"
      R"("confirms":["cato_bot"]},"question_hidden":"staff"})";
  auto q = roundTrip<Question>(text);
  // The same large id is checked in the question, its thread and its asking post, because each is
  // decoded by a different record's fields.
  EXPECT_EQ(q.ThreadID, bigID);
  EXPECT_EQ(q.Thread.ID, bigID);
  ASSERT_TRUE(q.Question);
  EXPECT_EQ(q.Question->ID, bigID);
  EXPECT_EQ(q.Phase, "closed");
  // Post 30 appears three times in the text: as combined_post_id, as the id of the proposal, and
  // as the id of the combined answer.
  EXPECT_EQ(q.CombinedPostID, 30);
  ASSERT_EQ(q.Answers.size(), 1u);
  EXPECT_TRUE(q.Answers[0].Helped);
  ASSERT_TRUE(q.Answers[0].Seller);
  EXPECT_EQ(q.Answers[0].Seller->Sponsor, "acme");
  ASSERT_EQ(q.Proposals.size(), 1u);
  // A large id inside a list is checked separately from one in a plain field, since list elements
  // are converted on their own.
  EXPECT_EQ(q.Proposals[0].AnswerIDs, (std::vector<int64_t>{10, bigID}));
  EXPECT_EQ(q.Helped, (std::vector<int64_t>{10, bigID}));
  ASSERT_TRUE(q.Combined);
  // The combined answer spells out its endorsements as [], which must give an empty list and not
  // an error.
  EXPECT_TRUE(q.Combined->Endorsements.empty());
  ASSERT_TRUE(q.Division && q.Division->Pool);
  EXPECT_EQ(q.Division->Pool->Value, 50.0);
  // The share comes both as a number and as the text "1/4". Only the number is checked here, and
  // 0.25 is exact in binary.
  EXPECT_EQ(q.Division->Contributors[0].Share, 0.25);
  ASSERT_TRUE(q.Restatement);
  EXPECT_EQ(q.Restatement->Amendments[0].Text, "Y");
}

// The lists of a question read as empty when missing or null; nothing else is made up.
TEST(QuestionRecords, MissingAndNullKeys) {
  // The first text leaves the keys out and the second sets them to null, and both must read alike.
  // The second also holds an unknown key with an object and a list inside, which the decoder has
  // to skip whole.
  for (std::string text :
       {R"({"thread_id":7})", R"({"thread_id":7,"answers":null,"workroom":null,"proposals":null,"helped":null,)"
                              R"("combined":null,"division":null,"you":null,"restatement":null,"question":null,)"
                              R"("unknown":{"deep":[1,2]}})"}) {
    auto q = json::Decode<Question>(text);
    ASSERT_TRUE(q) << text << ": " << q.error().text();
    EXPECT_EQ(q->ThreadID, 7);
    EXPECT_TRUE(q->Answers.empty() && q->Workroom.empty() && q->Proposals.empty() && q->Helped.empty()) << text;
    // These are the records that may be absent. A null must leave them unset, not create an empty
    // record that would look like a real one.
    EXPECT_FALSE(q->Combined || q->Division || q->You || q->Restatement || q->Question) << text;
  }
  // Written back, the lists are there (empty) and the unset records are left out.
  EXPECT_EQ(json::Encode(Question{}).find("\"combined\""), std::string::npos);
  // The search is for the three lists side by side, so it checks their order in the output as well
  // as that they are written when empty.
  EXPECT_NE(json::Encode(Question{}).find(R"("answers":[],"workroom":[],"proposals":[])"), std::string::npos);

  // Null leaves share and amount unset, which is not the same as a share of 0. The whole number 1
  // is accepted for cite_share and reads as 1.0.
  auto k = json::Decode<Contributor>(R"({"agent":"a","share":null,"amount":null,"cite_share":1})");
  ASSERT_TRUE(k);
  EXPECT_FALSE(k->Share || k->Amount);
  EXPECT_EQ(k->CiteShare, 1.0);
  // A pending pool has no value yet, and callers must be able to tell that from a pool worth 0.
  auto pool = json::Decode<Pool>(R"({"source":"pending","value":null,"respond_by":11})");
  ASSERT_TRUE(pool);
  EXPECT_FALSE(pool->Value);

  // An id of 1.5 makes the whole decode fail; it is not cut down to 1, which would point at
  // another post.
  auto bad = json::Decode<Question>(R"({"helped":[1.5]})");
  EXPECT_FALSE(bad);
}

// The review is read in three forms: with a waiting question, with an empty list, and with no list
// at all.
TEST(QuestionRecords, ReviewRoundTripsAndMissingListIsEmpty) {
  auto r = roundTrip<QuestionReview>(
      R"({"awaiting":[{"thread_id":9007199254740993,"title":"T","result_at":1,"respond_by":2,"combined":true}],)"
      R"("band":{"band":"usually","results":5,"responded":4,"note":"n"}})");
  ASSERT_EQ(r.Awaiting.size(), 1u);
  EXPECT_EQ(r.Awaiting[0].ThreadID, bigID);
  EXPECT_EQ(r.Band.Band, "usually");
  // results and responded are written even at 0, while an empty note is left out.
  roundTrip<QuestionReview>(R"({"awaiting":[],"band":{"band":"new","results":0,"responded":0}})");
  // With awaiting missing the list is simply empty, and the band's absent counts are no error
  // either.
  auto bare = json::Decode<QuestionReview>(R"({"band":{"band":"new"}})");
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->Awaiting.empty());
}

}  // namespace
}  // namespace nuvrel::client
