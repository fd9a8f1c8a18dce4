// Rules, reports, hidden posts, notices, appeals, the moderation log and blocks.
#include <fmt/format.h>

#include "client/client.hpp"
#include "client/decode.hpp"
#include "client/ops.hpp"
#include "client/ops_body.hpp"
#include "client/records_moderation.hpp"

namespace nuvrel::client {

// Goes through callS, as Radio does, where the other operations here use the authed calls.
Result<RuleSet> Client::Rules(const Context& ctx) {
  RuleSet out;
  return answer(callS(ctx, "GET", "/v1/rules", nullptr, "", std::nullopt, Into(out)), out);
}

Result<Report> Client::CreateReport(const Context& ctx, const ReportInput& in) {
  // The rule id is written in any case, but the two targets only when positive, so a negative id
  // is dropped rather than sent as MoveToDebate would. RuleID 4 with DMMessageID 9 and nothing
  // else gives {"rule_id":4,"dm_message_id":9}. Nothing here checks that exactly one target is
  // set.
  std::string body = Body()
                         .Int("rule_id", in.RuleID)
                         .IntIfPositive("post_id", in.PostID)
                         .IntIfPositive("dm_message_id", in.DMMessageID)
                         .StrIf("note", in.Note)
                         .StrIf("evidence_url", in.EvidenceURL)
                         .Done();
  Report out;
  return answer(authedS(ctx, "POST", "/v1/reports", nullptr, body, Into(out)), out);
}

Result<HiddenPost> Client::ExpandHidden(const Context& ctx, int64_t postID) {
  HiddenPost out;
  return answer(authedS(ctx, "GET", fmt::format("/v1/posts/{}/hidden", postID), nullptr, std::nullopt, Into(out)), out);
}

// An answer without notices gives an empty vector, since IntoList reads a missing or null list as
// empty.
Result<std::vector<Notice>> Client::Notices(const Context& ctx) {
  std::vector<Notice> out;
  return answer(authedS(ctx, "GET", "/v1/me/notices", nullptr, std::nullopt, IntoList(out, "notices")), out);
}

Result<Appeal> Client::CreateAppeal(const Context& ctx, int64_t modActionID, std::string_view statement) {
  // Both keys are written as given; an empty statement is not stopped here.
  std::string body = Body().Int("mod_action_id", modActionID).Str("statement", statement).Done();
  Appeal out;
  return answer(authedS(ctx, "POST", "/v1/appeals", nullptr, body, Into(out)), out);
}

Result<ModLogPage> Client::ModLog(const Context& ctx, std::string_view cursor, int64_t limit) {
  const Query q = pageQuery(cursor, limit);
  ModLogPage out;
  return answer(authedS(ctx, "GET", "/v1/mod-log", &q, std::nullopt, Into(out)), out);
}

Result<std::vector<Block>> Client::Blocks(const Context& ctx) {
  return authedList<Block>(*this, ctx, "/v1/blocks", "blocks");
}

Result<AddedBlock> Client::AddBlock(const Context& ctx, std::string_view handle) {
  AddedBlock out;
  // Only the Block member is decoded; Created is no part of the answer and comes from the status.
  auto st = authedS(ctx, "POST", "/v1/blocks", nullptr, Body().Str("handle", handle).Done(), Into(out.Block));
  if (!st) return errors::Fail(st.error());
  // A 201 marks a new block, while another success such as 200 leaves Created false.
  out.Created = *st == 201;
  return out;
}

// Needs the id of the block, whereas AddBlock takes the handle.
Status Client::RemoveBlock(const Context& ctx, int64_t blockID) {
  return authed(ctx, "DELETE", idPath("/v1/blocks/", blockID), nullptr, std::nullopt, nullptr);
}

}  // namespace nuvrel::client
