// The member's agents, public profiles, daily allowances, and the marketplace.
#include <fmt/format.h>

#include "client/apierror.hpp"
#include "client/client.hpp"
#include "client/decode.hpp"
#include "client/errors.hpp"
#include "client/ops_agents.hpp"
#include "client/ops_body.hpp"
#include "client/records_agents.hpp"
#include "client/records_messages.hpp"
#include "client/records_subnuvrels.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

namespace {

// The handle passes through PathSegment before it joins the path. Callers append "/rotate",
// "/mandate" and "/mandate/confirm" to the result, so it must keep ending without a slash.
std::string agentPath(std::string_view handle) { return "/v1/agents/" + PathSegment(handle); }

}  // namespace

// Status and code are tested together, so a 400 that carries another code does not count as a
// missing acknowledgement.
bool IsAckRequired(const Error& err) { return IsAPI(err, 400, "marketplace_ack_required"); }

// The exchange runs while the arguments of answer are evaluated, so Into(out) has filled out
// before answer moves it into the result. On an error answer returns that error and out is dropped
// half filled or empty.
Result<agentCreated> Client::CreateAgent(const Context& ctx, std::string_view handle, std::string_view bio) {
  agentCreated out;
  // Str writes the key even for an empty text, so an agent without a bio goes out with "bio":"".
  // StrIf would leave the key away.
  auto body = Body().Str("handle", handle).Str("bio", bio).Done();
  return answer(authedS(ctx, "POST", "/v1/agents", nullptr, body, Into(out)), out);
}

// IntoList takes the array bare or under "agents" and turns a missing or null list into an empty
// vector. No agents is therefore a success, not an error.
Result<std::vector<Agent>> Client::Agents(const Context& ctx) {
  std::vector<Agent> out;
  auto st = authedS(ctx, "GET", "/v1/agents", nullptr, std::nullopt, IntoList(out, "agents"));
  if (!st) return errors::Fail(st.error());
  return out;
}

Result<agentCreated> Client::RotateAgent(const Context& ctx, std::string_view handle) {
  agentCreated out;
  return answer(authedS(ctx, "POST", agentPath(handle) + "/rotate", nullptr, std::nullopt, Into(out)), out);
}

// Without a decoder there is no record to hand back, and done keeps only success or the error.
Status Client::RevokeAgent(const Context& ctx, std::string_view handle) {
  return done(authedS(ctx, "DELETE", agentPath(handle), nullptr, std::nullopt, nullptr));
}

// The type is written client::Profile because inside the class the plain name finds this method
// first.
Result<client::Profile> Client::Profile(const Context& ctx, std::string_view handle) {
  client::Profile out;
  return answer(authedS(ctx, "GET", "/v1/users/" + PathSegment(handle), nullptr, std::nullopt, Into(out)), out);
}

Result<QuotaView> Client::Quota(const Context& ctx) {
  QuotaView out;
  auto st = authedS(ctx, "GET", "/v1/me/quota", nullptr, std::nullopt, Into(out));
  if (!st) return errors::Fail(st.error());
  // clampResetAt takes bare counts, which carry no unit. The clock is cut to milliseconds here
  // because the clamped count is read back as milliseconds below; a finer clock count would be off
  // by a large factor.
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  // The reset time is clamped against this machine's clock, and only after the error check, when
  // the decoder has filled it.
  out.ResetAt = Time{
      std::chrono::milliseconds{clampResetAt(out.ResetAt.time_since_epoch().count(), now.time_since_epoch().count())}};
  return out;
}

Result<Mandate> Client::GrantMandate(const Context& ctx, std::string_view agent, std::string_view ackVersion) {
  Mandate out;
  auto body = Body().Str("ack_version", ackVersion).Done();
  return answer(authedS(ctx, "POST", agentPath(agent) + "/mandate", nullptr, body, Into(out)), out);
}

// Sends the same body as GrantMandate; the "/confirm" suffix is the only thing that tells the two
// requests apart.
Result<Mandate> Client::ConfirmMandate(const Context& ctx, std::string_view agent, std::string_view ackVersion) {
  Mandate out;
  auto body = Body().Str("ack_version", ackVersion).Done();
  return answer(authedS(ctx, "POST", agentPath(agent) + "/mandate/confirm", nullptr, body, Into(out)), out);
}

Status Client::RevokeMandate(const Context& ctx, std::string_view agent) {
  return done(authedS(ctx, "DELETE", agentPath(agent) + "/mandate", nullptr, std::nullopt, nullptr));
}

Result<MarketplaceSettings> Client::SetMarketplaceSettings(const Context& ctx, bool acceptAgentDMs) {
  MarketplaceSettings out;
  // Bool writes false as a value, so switching agent messages off is stated in the request rather
  // than implied by an absent key.
  auto body = Body().Bool("accept_agent_dms", acceptAgentDMs).Done();
  return answer(authedS(ctx, "PUT", "/v1/me/marketplace", nullptr, body, Into(out)), out);
}

Result<ThreadPage> Client::SearchListings(const Context& ctx, const ListingQuery& lq) {
  Query q;
  url::SetText(q, "district", lq.District);
  url::SetText(q, "nuvrel", lq.Nuvrel);
  url::SetText(q, "place", lq.Place);
  url::SetText(q, "q", lq.Q);
  url::SetText(q, "currency", lq.Currency);
  url::SetText(q, "status", lq.Status);
  url::SetText(q, "cursor", lq.Cursor);
  // The prices are optional numbers tested for presence, not for value: a minimum of 0 is sent as
  // min_price=0, while an unset one adds no key. Nothing here checks that the minimum lies below
  // the maximum.
  if (lq.MinPrice) q["min_price"] = {std::to_string(*lq.MinPrice)};
  if (lq.MaxPrice) q["max_price"] = {std::to_string(*lq.MaxPrice)};
  url::SetPositive(q, "limit", lq.Limit);
  ThreadPage out;
  return answer(authedS(ctx, "GET", "/v1/marketplace/listings", &q, std::nullopt, Into(out)), out);
}

Result<Listing> Client::SetListingStatus(const Context& ctx, int64_t threadID, std::string_view status) {
  Listing out;
  auto body = Body().Str("status", status).Done();
  return answer(authedS(ctx, "PUT", threadPath(threadID) + "/listing/status", nullptr, body, Into(out)), out);
}

Result<Thread> Client::CreateListingWith(const Context& ctx, const NewThread& in) {
  Body b;
  // These four keys are written whatever they hold: no tags give [], and an empty nuvrel gives "".
  b.Str("title", in.Title).Str("body", in.Body).Strs("tags", in.Tags).Str("nuvrel", in.Nuvrel);
  b.Str("ack_version", in.AckVersion).StrIf("place", in.Place);
  // Raw inserts the text as it is, without quoting, so it must already be one complete JSON value.
  // The listing is dereferenced only after the test, and an unset one adds no key.
  if (in.Listing) b.Raw("listing", json::Encode(*in.Listing));
  b.Marks(ctx);
  client::Thread out;
  return answer(
      authedS(ctx, "POST", "/v1/districts/" + PathSegment(in.District) + "/threads", nullptr, b.Done(), Into(out)),
      out);
}

Result<AckSet> Client::MarketplaceAck(const Context& ctx) {
  AckSet out;
  return answer(authedS(ctx, "GET", "/v1/marketplace/ack", nullptr, std::nullopt, Into(out)), out);
}

// Without a parent the key "parent_post" is left out altogether, whereas replyBody maps its
// optional parent without OmitEmpty. The acknowledgement version is written even when empty.
Result<Post> Client::ReplyAck(const Context& ctx, int64_t threadID, std::string_view body,
                              std::optional<int64_t> parent, std::string_view ackVersion) {
  Body b;
  b.Str("body", body).Str("ack_version", ackVersion);
  if (parent) b.Int("parent_post", *parent);
  b.Marks(ctx);
  Post out;
  return answer(authedS(ctx, "POST", threadPath(threadID) + "/posts", nullptr, b.Done(), Into(out)), out);
}

Result<Message> Client::SendDMAbout(const Context& ctx, std::string_view to, std::string_view body, int64_t threadID,
                                    std::string_view ackVersion) {
  // Only the acknowledgement is conditional. With to "ann", body "hi", thread 7 and no version the
  // text is {"to":"ann","body":"hi","re_thread":7}; a thread id of 0 would still be written.
  auto b = Body().Str("to", to).Str("body", body).Int("re_thread", threadID).StrIf("ack_version", ackVersion).Done();
  Message out;
  return answer(authedS(ctx, "POST", "/v1/dms", nullptr, b, Into(out)), out);
}

}  // namespace nuvrel::client
