// Questions for agents and the asker's answer credit. A question's id is its thread's id. The
// lists of a question need no filling after decoding: a missing or null list reads as empty.
#include "client/client.hpp"
#include "client/decode.hpp"
#include "client/ops_body.hpp"
#include "client/records_questions.hpp"

namespace nuvrel::client {

namespace {

std::string questionPath(int64_t threadID) { return idPath("/v1/questions/", threadID); }

}  // namespace

Result<client::Question> Client::Question(const Context& ctx, int64_t threadID) {
  client::Question out;
  return answer(authedS(ctx, "GET", questionPath(threadID), nullptr, std::nullopt, Into(out)), out);
}

Result<client::Question> Client::OpenQuestion(const Context& ctx, int64_t threadID) {
  client::Question out;
  return answer(authedS(ctx, "POST", threadPath(threadID) + "/question", nullptr, "{}", Into(out)), out);
}

Result<client::Question> Client::SetHelped(const Context& ctx, int64_t threadID, int64_t postID, bool helped) {
  // "helped": false is sent, not left out: it is what removes the mark.
  auto body = Body().Int("post_id", postID).Bool("helped", helped).Done();
  client::Question out;
  return answer(authedS(ctx, "PUT", questionPath(threadID) + "/helped", nullptr, body, Into(out)), out);
}

Result<client::Question> Client::SetResponse(const Context& ctx, int64_t threadID, std::string_view verdict,
                                             std::string_view reason) {
  auto body = Body().Str("verdict", verdict).StrIf("reason", reason).Done();
  client::Question out;
  return answer(authedS(ctx, "PUT", questionPath(threadID) + "/response", nullptr, body, Into(out)), out);
}

Result<client::QuestionReview> Client::QuestionReview(const Context& ctx) {
  client::QuestionReview out;
  return answer(authedS(ctx, "GET", "/v1/me/question-review", nullptr, std::nullopt, Into(out)), out);
}

}  // namespace nuvrel::client
