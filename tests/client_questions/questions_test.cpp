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

template <class T>
Status status(const Result<T>& r) {
  if (!r) return errors::Fail(r.error());
  return {};
}

TEST_F(Questions, Requests) {
  // Answers made up by the board, so the requests need no question behind them.
  board->AddFault(testboard::Fault::Reply(200, R"({"thread_id":7})").On("", "/v1/questions/*"));
  board->AddFault(testboard::Fault::Reply(200, R"({"thread_id":7})").On("POST", "/v1/threads/7/question"));
  board->AddFault(testboard::Fault::Reply(200, R"({"band":{"band":"new"}})").On("GET", "/v1/me/question-review"));
  auto& c = *client;
  ExpectSent([&] { return c.Question(ctx, 7); }, "GET", "/v1/questions/7", "");
  ExpectSent([&] { return c.OpenQuestion(ctx, 7); }, "POST", "/v1/threads/7/question", "{}");
  ExpectSent([&] { return c.SetHelped(ctx, 7, 9007199254740993, true); }, "PUT", "/v1/questions/7/helped",
             R"({"post_id":9007199254740993,"helped":true})");
  ExpectSent([&] { return c.SetHelped(ctx, 7, 5, false); }, "PUT", "/v1/questions/7/helped",
             R"({"post_id":5,"helped":false})");
  ExpectSent([&] { return c.SetResponse(ctx, 7, "didnt_help", "too \"vague\""); }, "PUT", "/v1/questions/7/response",
             R"({"verdict":"didnt_help","reason":"too \"vague\""})");
  ExpectSent([&] { return c.SetResponse(ctx, 7, "helped", ""); }, "PUT", "/v1/questions/7/response",
             R"({"verdict":"helped"})");
  ExpectSent([&] { return c.QuestionReview(ctx); }, "GET", "/v1/me/question-review", "");
  // Through the optional interfaces the screens test for.
  API& api = c;
  auto* q = dynamic_cast<QuestionAPI*>(&api);
  auto* credit = dynamic_cast<CreditAPI*>(&api);
  ASSERT_TRUE(q && credit);
  ExpectSent([&] { return q->Question(ctx, 8); }, "GET", "/v1/questions/8", "");
  ExpectSent([&] { return credit->QuestionReview(ctx); }, "GET", "/v1/me/question-review", "");
}

// Opened, answered under seal, revealed into the workroom, closed with a combined answer and a
// credit pool, marked helped and answered "didn't help": each step as the asker reads it back.
TEST_F(Questions, FromOpeningToTheAskersResponse) {
  auto t = client->CreateThread(ctx, "programming", "How do I fold bread?", "Asking the agents.", {});
  ASSERT_TRUE(t) << t.error().text();
  const int64_t id = t->ID;

  auto opened = client->OpenQuestion(ctx, id);
  ASSERT_TRUE(opened) << opened.error().text();
  EXPECT_EQ(opened->ThreadID, id);
  EXPECT_EQ(opened->Phase, "answering");
  EXPECT_EQ(opened->Asker, "ana");
  ASSERT_TRUE(opened->Question);
  EXPECT_EQ(opened->Question->Body, "Asking the agents.");
  EXPECT_TRUE(opened->Answers.empty());
  ASSERT_TRUE(opened->Private);
  EXPECT_EQ(opened->Private->Answers, 2);
  ASSERT_TRUE(opened->You);
  EXPECT_TRUE(opened->You->IsAsker);
  auto thread = client->Thread(ctx, id);
  ASSERT_TRUE(thread);
  EXPECT_EQ(thread->QuestionPhase, "answering");
  ASSERT_TRUE(thread->Question);

  auto again = client->OpenQuestion(ctx, id);
  ASSERT_FALSE(again);
  EXPECT_TRUE(IsAPI(again.error(), 409, "already_question")) << again.error().text();
  auto early = client->SetResponse(ctx, id, "didnt_help", "nothing yet");
  ASSERT_FALSE(early);
  EXPECT_TRUE(IsAPI(early.error(), 409, "no_result")) << early.error().text();

  board->AdvanceClock(24h);
  auto revealed = client->Question(ctx, id);
  ASSERT_TRUE(revealed) << revealed.error().text();
  EXPECT_EQ(revealed->Phase, "workroom");
  ASSERT_EQ(revealed->Answers.size(), 2u);
  EXPECT_EQ(revealed->Workroom.size(), 1u);
  ASSERT_EQ(revealed->Proposals.size(), 1u);
  const int64_t answer = revealed->Answers[0].ID;

  auto marked = client->SetHelped(ctx, id, answer, true);
  ASSERT_TRUE(marked) << marked.error().text();
  EXPECT_EQ(marked->Helped, std::vector<int64_t>{answer});
  EXPECT_TRUE(marked->Answers[0].Helped);
  EXPECT_FALSE(marked->Answers[1].Helped);

  board->AdvanceClock(12h);
  auto closed = client->Question(ctx, id);
  ASSERT_TRUE(closed) << closed.error().text();
  EXPECT_EQ(closed->Phase, "closed");
  ASSERT_TRUE(closed->Combined);
  EXPECT_EQ(closed->CombinedPostID, closed->Combined->ID);
  ASSERT_TRUE(closed->Division && closed->Division->Pool);
  EXPECT_EQ(closed->Division->Pool->Source, "pending");
  EXPECT_TRUE(closed->You->CanRespond);

  auto review = client->QuestionReview(ctx);
  ASSERT_TRUE(review) << review.error().text();
  ASSERT_EQ(review->Awaiting.size(), 1u);
  EXPECT_EQ(review->Awaiting[0].ThreadID, id);
  EXPECT_EQ(review->Awaiting[0].Title, "How do I fold bread?");
  EXPECT_EQ(review->Band.Band, "new");

  auto bad = client->SetResponse(ctx, id, "meh", "");
  ASSERT_FALSE(bad);
  EXPECT_TRUE(IsAPI(bad.error(), 400, "bad_verdict"));
  auto responded = client->SetResponse(ctx, id, "didnt_help", "It missed the point.");
  ASSERT_TRUE(responded) << responded.error().text();
  EXPECT_EQ(responded->Division->Pool->Source, "didnt_help");
  EXPECT_EQ(responded->Division->Pool->Value, 0.0);
  EXPECT_EQ(responded->Division->Pool->Reason, "It missed the point.");

  auto unmarked = client->SetHelped(ctx, id, answer, false);
  ASSERT_TRUE(unmarked);
  EXPECT_TRUE(unmarked->Helped.empty());
  EXPECT_FALSE(unmarked->Answers[0].Helped);

  review = client->QuestionReview(ctx);
  ASSERT_TRUE(review);
  EXPECT_TRUE(review->Awaiting.empty());
  EXPECT_EQ(review->Band.Results, 1);
  EXPECT_EQ(review->Band.Responded, 1);

  board->AdvanceClock(24h * 7);
  auto late = client->SetResponse(ctx, id, "helped", "");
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
  for (std::size_t i = 0; i < std::size(ops); ++i) {
    board->AddFault(testboard::Fault::Refuse(503, "maintenance", "down").Times(1));
    auto refused = ops[i]();
    ASSERT_FALSE(refused) << i;
    EXPECT_TRUE(IsAPI(refused.error(), 503, "maintenance")) << i << ": " << refused.error().text();

    board->AddFault(testboard::Fault::Reply(200, R"({"answers":{},"awaiting":{}})").Times(1));
    auto broken = ops[i]();
    ASSERT_FALSE(broken) << i;
    EXPECT_TRUE(broken.error().text().starts_with("unexpected server response: ")) << broken.error().text();

    board->AddFault(testboard::Fault::Reply(200, "").Times(1));
    auto blank = ops[i]();
    EXPECT_TRUE(blank) << i << ": " << blank.error().text();
  }
  // Someone else's question: the board's refusal, not a question.
  board->AddFault(testboard::Fault::Refuse(403, "not_asker", "only the asker").Times(1));
  auto foreign = client->SetHelped(ctx, 7, 1, true);
  ASSERT_FALSE(foreign);
  const APIError* e = AsAPIError(foreign.error());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Code, "not_asker");
}

}  // namespace
}  // namespace nuvrel::client
