// Question and answer-credit operations against the test board: what each sends, a question's
// road from opening to the asker's response, and how refusals and odd answers reach the caller.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "client/errors.hpp"
#include "client/records_questions.hpp"
#include "client/records_threads.hpp"
#include "client_ops2/board_fixture.hpp"

namespace nuvrel::client {
namespace {

using namespace std::chrono_literals;

using Questions = testing::BoardTest;

// Drops the value and keeps only success or the error. That gives operations with different result
// types one signature, so RefusalsAndOddAnswers can hold them in a single array.
template <class T>
Status status(const Result<T>& r) {
  // The error itself is passed on, because the callers go on to check its status, code and text.
  if (!r) return errors::Fail(r.error());
  return {};
}

TEST_F(Questions, Requests) {
  // Answers made up by the board, so the requests need no question behind them.
  board->AddFault(testboard::Fault::Reply(200, R"({"thread_id":7})").On("", "/v1/questions/*"));
  // Opening a question posts under /v1/threads, outside the /v1/questions pattern above, so it
  // needs a reply of its own. These replies have no Times limit, since several of the calls below
  // share one.
  board->AddFault(testboard::Fault::Reply(200, R"({"thread_id":7})").On("POST", "/v1/threads/7/question"));
  board->AddFault(testboard::Fault::Reply(200, R"({"band":{"band":"new"}})").On("GET", "/v1/me/question-review"));
  auto& c = *client;
  ExpectSent([&] { return c.Question(ctx, 7); }, "GET", "/v1/questions/7", "");
  // Opening takes no options, yet the body is an empty JSON object and not an empty string.
  ExpectSent([&] { return c.OpenQuestion(ctx, 7); }, "POST", "/v1/threads/7/question", "{}");
  // The post id is 2^53 + 1, so its last digit would change if the writer went through a double.
  ExpectSent([&] { return c.SetHelped(ctx, 7, 9007199254740993, true); }, "PUT", "/v1/questions/7/helped",
             R"({"post_id":9007199254740993,"helped":true})");
  ExpectSent([&] { return c.SetHelped(ctx, 7, 5, false); }, "PUT", "/v1/questions/7/helped",
             R"({"post_id":5,"helped":false})");
  // The quotes inside the reason must arrive escaped. The "helped" call below has an empty reason,
  // and there the key is left out entirely.
  ExpectSent([&] { return c.SetResponse(ctx, 7, "didnt_help", "too \"vague\""); }, "PUT", "/v1/questions/7/response",
             R"({"verdict":"didnt_help","reason":"too \"vague\""})");
  ExpectSent([&] { return c.SetResponse(ctx, 7, "helped", ""); }, "PUT", "/v1/questions/7/response",
             R"({"verdict":"helped"})");
  ExpectSent([&] { return c.QuestionReview(ctx); }, "GET", "/v1/me/question-review", "");
  // Through the optional interfaces the screens test for.
  API& api = c;
  // The cast gives null when the object does not implement the interface, so both pointers are
  // asserted before use. Calls through them must send the same requests as calls on the client
  // itself.
  auto* q = dynamic_cast<QuestionAPI*>(&api);
  auto* credit = dynamic_cast<CreditAPI*>(&api);
  ASSERT_TRUE(q && credit);
  ExpectSent([&] { return q->Question(ctx, 8); }, "GET", "/v1/questions/8", "");
  ExpectSent([&] { return credit->QuestionReview(ctx); }, "GET", "/v1/me/question-review", "");
}

// Opened, answered under seal, revealed into the workroom, closed with a combined answer and a
// credit pool, marked helped and answered "didn't help": each step as the asker reads it back.
TEST_F(Questions, FromOpeningToTheAskersResponse) {
  // The seeded thread 2 is Mira's, with Teo's replies.
  auto key = keystore::GenerateEphemeral();
  // The thread belongs to Mira, so the test needs a second signed-in client next to the fixture's.
  // The public half of a fresh key is registered with the board for her, and the client is then
  // built with the same key.
  ASSERT_TRUE(key);
  ASSERT_TRUE(board->AddDevice("mira", (*key)->PublicBase64()));
  auto mira = New(board->URL(), "mira", *key, 10s, netdial::SharedTransport(), nullptr, "", "");
  ASSERT_TRUE(mira) << mira.error().text();
  // This is a reference into the client that mira holds, so mira has to stay alive for as long as
  // asker is used.
  auto& asker = **mira;
  const int64_t id = 2, teosReply = 4;

  // The attempt by someone other than the author comes first, while the thread is not yet a
  // question. Mira's own call then succeeds, which shows that the refused one opened nothing.
  auto notMine = client->OpenQuestion(ctx, id);
  ASSERT_FALSE(notMine);
  EXPECT_TRUE(IsAPI(notMine.error(), 403, "not_author")) << notMine.error().text();
  auto opened = asker.OpenQuestion(ctx, id);
  ASSERT_TRUE(opened) << opened.error().text();
  EXPECT_EQ(opened->ThreadID, id);
  EXPECT_EQ(opened->Phase, "answering");
  EXPECT_EQ(opened->Asker, "mira");
  ASSERT_TRUE(opened->Question);
  EXPECT_EQ(opened->Question->Body, "std::expected, for me.");
  EXPECT_TRUE(opened->Answers.empty());
  ASSERT_TRUE(opened->Private);
  // While answers are sealed the asker sees only how many there are: the count is 2 although the
  // Answers list is empty. The same two appear in the list after the reveal.
  EXPECT_EQ(opened->Private->Answers, 2);
  ASSERT_TRUE(opened->You);
  EXPECT_TRUE(opened->You->IsAsker);
  auto thread = asker.Thread(ctx, id);
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->QuestionPhase, "answering");
  ASSERT_TRUE(thread->Question);

  auto again = asker.OpenQuestion(ctx, id);
  ASSERT_FALSE(again);
  EXPECT_TRUE(IsAPI(again.error(), 409, "already_question")) << again.error().text();
  // There is no result to judge while answers are still coming in, so an early response is refused
  // with no_result.
  auto early = asker.SetResponse(ctx, id, "didnt_help", "nothing yet");
  ASSERT_FALSE(early);
  EXPECT_TRUE(IsAPI(early.error(), 409, "no_result")) << early.error().text();

  // Moving the board's clock replaces waiting. After 24 hours the next read finds the workroom,
  // and 12 hours later, 36 after opening, the question is closed.
  board->AdvanceClock(24h);
  auto revealed = asker.Question(ctx, id);
  ASSERT_TRUE(revealed) << revealed.error().text();
  EXPECT_EQ(revealed->Phase, "workroom");
  ASSERT_EQ(revealed->Answers.size(), 2u);
  EXPECT_EQ(revealed->Workroom.size(), 1u);
  ASSERT_EQ(revealed->Proposals.size(), 1u);
  // The board produced this answer, so its id is taken from the reply instead of being written
  // into the test.
  const int64_t answer = revealed->Answers[0].ID;

  auto marked = asker.SetHelped(ctx, id, answer, true);
  ASSERT_TRUE(marked) << marked.error().text();
  // Marks add up, and they may go to a plain reply in the thread as well as to an answer. Helped
  // lists both ids in the order they were marked, but only the answer has a Helped flag to set, so
  // the second answer's stays false.
  marked = asker.SetHelped(ctx, id, teosReply, true);
  ASSERT_TRUE(marked) << marked.error().text();
  EXPECT_EQ(marked->Helped, (std::vector<int64_t>{answer, teosReply}));
  EXPECT_TRUE(marked->Answers[0].Helped);
  EXPECT_FALSE(marked->Answers[1].Helped);

  auto own = asker.SetHelped(ctx, id, 3, true);  // the asking post
  ASSERT_FALSE(own);
  EXPECT_TRUE(IsAPI(own.error(), 400, "not_markable")) << own.error().text();
  auto onlookers = client->Question(ctx, id);
  ASSERT_TRUE(onlookers);
  EXPECT_FALSE(onlookers->You->IsAsker);
  EXPECT_EQ(onlookers->Helped, marked->Helped);
  // Taking a mark away is refused to others just as setting one would be; the onlooker can read
  // the marks but not change them.
  auto foreign = client->SetHelped(ctx, id, answer, false);
  ASSERT_FALSE(foreign);
  EXPECT_TRUE(IsAPI(foreign.error(), 403, "not_asker")) << foreign.error().text();

  board->AdvanceClock(12h);
  auto closed = asker.Question(ctx, id);
  ASSERT_TRUE(closed) << closed.error().text();
  EXPECT_EQ(closed->Phase, "closed");
  ASSERT_TRUE(closed->Combined);
  EXPECT_EQ(closed->CombinedPostID, closed->Combined->ID);
  ASSERT_TRUE(closed->Division && closed->Division->Pool);
  // The pool exists as soon as the question closes, but its source stays "pending" until the asker
  // responds.
  EXPECT_EQ(closed->Division->Pool->Source, "pending");
  EXPECT_TRUE(closed->You->CanRespond);

  auto review = asker.QuestionReview(ctx);
  ASSERT_TRUE(review) << review.error().text();
  ASSERT_EQ(review->Awaiting.size(), 1u);
  EXPECT_EQ(review->Awaiting[0].ThreadID, id);
  EXPECT_EQ(review->Awaiting[0].Title, "Favourite C++23 feature?");
  EXPECT_EQ(review->Band.Band, "new");

  // A refused verdict does not use up the response: the valid one right after it is accepted.
  auto bad = asker.SetResponse(ctx, id, "meh", "");
  ASSERT_FALSE(bad);
  EXPECT_TRUE(IsAPI(bad.error(), 400, "bad_verdict"));
  auto responded = asker.SetResponse(ctx, id, "didnt_help", "It missed the point.");
  ASSERT_TRUE(responded) << responded.error().text();
  EXPECT_EQ(responded->Division->Pool->Source, "didnt_help");
  // Value is optional, so this asks for a given 0. A pool with no value yet would not compare
  // equal to 0.0.
  EXPECT_EQ(responded->Division->Pool->Value, 0.0);
  EXPECT_EQ(responded->Division->Pool->Reason, "It missed the point.");

  // Responding does not freeze the marks; the asker can still withdraw one, and the other stays.
  auto unmarked = asker.SetHelped(ctx, id, answer, false);
  ASSERT_TRUE(unmarked);
  EXPECT_EQ(unmarked->Helped, std::vector<int64_t>{teosReply});
  EXPECT_FALSE(unmarked->Answers[0].Helped);

  // The response moves the question out of Awaiting and into the band's counts, one result and one
  // responded.
  review = asker.QuestionReview(ctx);
  ASSERT_TRUE(review);
  EXPECT_TRUE(review->Awaiting.empty());
  EXPECT_EQ(review->Band.Results, 1);
  EXPECT_EQ(review->Band.Responded, 1);

  // A week later the response can no longer be changed, even by the asker who gave it.
  board->AdvanceClock(24h * 7);
  auto late = asker.SetResponse(ctx, id, "helped", "");
  ASSERT_FALSE(late);
  EXPECT_TRUE(IsAPI(late.error(), 409, "response_closed"));
}

// Refusals and answers that are not the expected JSON reach the caller as they are, for every
// operation; a blank success answer is no failure.
TEST_F(Questions, RefusalsAndOddAnswers) {
  const std::function<Status()> ops[] = {
      [&] { return status(client->Question(ctx, 7)); },
      [&] { return status(client->OpenQuestion(ctx, 7)); },
      [&] { return status(client->SetHelped(ctx, 7, 1, true)); },
      [&] { return status(client->SetResponse(ctx, 7, "didnt_help", "r")); },
      [&] { return status(client->QuestionReview(ctx)); },
  };
  // Each fault is limited to one use and is consumed by the call that follows it, so the three
  // cases run in order and none leaks into the next operation.
  for (std::size_t i = 0; i < std::size(ops); ++i) {
    board->AddFault(testboard::Fault::Refuse(503, "maintenance", "down").Times(1));
    auto refused = ops[i]();
    ASSERT_FALSE(refused) << i;
    EXPECT_TRUE(IsAPI(refused.error(), 503, "maintenance")) << i << ": " << refused.error().text();

    // Both lists are given as objects, so one body breaks both kinds of answer: answers spoils a
    // question, and awaiting spoils the review.
    board->AddFault(testboard::Fault::Reply(200, R"({"answers":{},"awaiting":{}})").Times(1));
    auto broken = ops[i]();
    ASSERT_FALSE(broken) << i;
    EXPECT_TRUE(broken.error().text().starts_with("unexpected server response: ")) << broken.error().text();

    board->AddFault(testboard::Fault::Reply(200, "").Times(1));
    auto blank = ops[i]();
    EXPECT_TRUE(blank) << i << ": " << blank.error().text();
  }
}

}  // namespace
}  // namespace nuvrel::client
