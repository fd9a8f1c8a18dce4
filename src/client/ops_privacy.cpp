// The member's privacy and account actions, and the board's radio stations.
#include <fmt/format.h>

#include "client/client.hpp"
#include "client/decode.hpp"
#include "client/ops_body.hpp"
#include "client/records_privacy.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

// Sends no body; the post id in the path says everything, and the answer is the post itself.
Result<Post> Client::UnhidePost(const Context& ctx, int64_t postID) {
  Post out;
  return answer(authedS(ctx, "POST", fmt::format("/v1/posts/{}/unhide", postID), nullptr, std::nullopt, Into(out)),
                out);
}

Result<CloseResult> Client::CloseAccount(const Context& ctx) {
  // The caller has asked the member already; the board wants this exact word as well.
  CloseResult out;
  return answer(authedS(ctx, "POST", "/v1/me/close", nullptr, Body().Str("confirm", "close").Done(), Into(out)), out);
}

Result<client::Licensing> Client::Licensing(const Context& ctx) {
  client::Licensing out;
  return answer(authedS(ctx, "GET", "/v1/me/licensing", nullptr, std::nullopt, Into(out)), out);
}

// Writes to the path Licensing reads and answers with the same record, so no second read is
// needed. The flag is an opt-out: true declines, false is written out and takes part.
Result<client::Licensing> Client::SetLicensing(const Context& ctx, bool optOut, std::string_view source) {
  std::string body = Body().Bool("opt_out", optOut).Str("source", source).Done();
  client::Licensing out;
  return answer(authedS(ctx, "PUT", "/v1/me/licensing", nullptr, body, Into(out)), out);
}

// The "messages" segment sets this apart from hiding a conversation: message 7 gives
// /v1/dms/messages/7/hide, conversation 7 gives /v1/dms/7/hide. Mixing up the ids would name a
// different thing.
Status Client::HideMessageForMe(const Context& ctx, int64_t messageID) {
  return authed(ctx, "POST", fmt::format("/v1/dms/messages/{}/hide", messageID), nullptr, std::nullopt, nullptr);
}

Status Client::HideConversationForMe(const Context& ctx, int64_t conversationID) {
  return authed(ctx, "POST", fmt::format("/v1/dms/{}/hide", conversationID), nullptr, std::nullopt, nullptr);
}

Status Client::ReportNegotiationMessage(const Context& ctx, int64_t messageID, int64_t ruleID, std::string_view note) {
  // Rule and note are both written, even when 0 or empty, whereas CreateReport leaves an empty
  // note out.
  std::string body = Body().Int("rule_id", ruleID).Str("note", note).Done();
  return authed(ctx, "POST", fmt::format("/v1/negotiations/messages/{}/report", messageID), nullptr, body, nullptr);
}

Result<client::AnswersLicence> Client::AnswersLicence(const Context& ctx) {
  client::AnswersLicence out;
  return answer(authedS(ctx, "GET", "/v1/me/answers-licence", nullptr, std::nullopt, Into(out)), out);
}

// The version goes under "licence_version", not the "ack_version" of the marketplace writes. The
// path is the one AnswersLicence reads, and the answer has the same type.
Result<client::AnswersLicence> Client::ConfirmAnswersLicence(const Context& ctx, std::string_view version) {
  client::AnswersLicence out;
  return answer(
      authedS(ctx, "POST", "/v1/me/answers-licence", nullptr, Body().Str("licence_version", version).Done(), Into(out)),
      out);
}

Result<std::vector<RadioStation>> Client::Radio(const Context& ctx) {
  std::vector<RadioStation> out;
  // The stations may come bare or under "stations"; a missing or null list gives an empty vector.
  return answer(callS(ctx, "GET", "/v1/radio", nullptr, "", std::nullopt, IntoList(out, "stations")), out);
}

}  // namespace nuvrel::client
