// Moving threads and branches to an area's debate place, and switching debate places.
#include <fmt/format.h>

#include "client/client.hpp"
#include "client/decode.hpp"
#include "client/ops_body.hpp"
#include "client/records_debate.hpp"

namespace nuvrel::client {

// Keys without a value are left out: PostID 0, RuleID 3 and empty texts give {"rule_id":3}, and an
// input with nothing set gives {}. A PostID of -1 is sent.
Result<MoveResult> Client::MoveToDebate(const Context& ctx, int64_t threadID, const MoveInput& in) {
  // Only 0 means "the whole thread": any other post id is the board's to judge.
  std::string body = Body()
                         .IntIfSet("post_id", in.PostID)
                         .StrIf("title", in.Title)
                         .IntIfSet("rule_id", in.RuleID)
                         .StrIf("note", in.Note)
                         .Done();
  MoveResult out;
  return answer(authedS(ctx, "POST", threadPath(threadID) + "/debate", nullptr, body, Into(out)), out);
}

// The note is written even when empty, unlike the one in MoveToDebate.
Result<MoveResult> Client::UndoMove(const Context& ctx, int64_t moveID, std::string_view note) {
  MoveResult out;
  return answer(authedS(ctx, "POST", fmt::format("/v1/moves/{}/undo", moveID), nullptr, Body().Str("note", note).Done(),
                    Into(out)), out);
}

// For a postID of 0 the body is {}, not absent. No decoder is passed, so only success or the error
// comes back.
Status Client::SuggestMove(const Context& ctx, int64_t threadID, int64_t postID) {
  return authed(ctx, "POST", threadPath(threadID) + "/debate/suggest", nullptr,
                Body().IntIfSet("post_id", postID).Done(), nullptr);
}

Result<DebatePlace> Client::SetDebatePlace(const Context& ctx, const DebatePlaceInput& in) {
  Body b;
  b.Bool("enabled", in.Enabled);
  // A named subnuvrel wins, and District and Nuvrel are then ignored. Otherwise both of those are
  // written, even if one is empty.
  if (!in.Subnuvrel.empty()) {
    b.Str("subnuvrel", in.Subnuvrel);
  } else {
    b.Str("district", in.District).Str("nuvrel", in.Nuvrel);
  }
  b.StrIf("note", in.Note);
  DebatePlace out;
  return answer(authedS(ctx, "PUT", "/v1/debate-places", nullptr, b.Done(), Into(out)), out);
}

}  // namespace nuvrel::client
