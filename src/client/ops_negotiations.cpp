// Negotiations about marketplace listings: starting one, the member's list, one read, and the
// writes in one (a message, withdrawing, the ready mark). Every write answers the negotiation as
// it now stands.
#include "client/client.hpp"
#include "client/decode.hpp"
#include "client/ops_body.hpp"
#include "client/records_negotiations.hpp"

namespace nuvrel::client {

namespace {

// The writes append "/messages", "/withdraw" or "/ready" to this path, and the read uses it bare.
std::string negPath(int64_t id) { return idPath("/v1/negotiations/", id); }

// A write in one negotiation, answered with the negotiation.
Result<Negotiation> negWrite(Client& c, const Context& ctx, std::string_view path, std::string body) {
  // The body is taken by value and moved into the request. The path is only a view, but the
  // temporary string a caller builds for it lives until this call has returned.
  Negotiation out;
  return answer(c.authedS(ctx, "POST", path, nullptr, std::move(body), Into(out)), out);
}

}  // namespace

Result<Negotiation> Client::StartNegotiation(const Context& ctx, int64_t listingThreadID, const NegotiationInput& in,
                                             std::string_view ackVersion) {
  // The opening message is nested under "message" with the acknowledgement beside it.
  // SendNegotiation encodes the same input type as the whole body, without this wrapper.
  auto body = Body().Raw("message", json::Encode(in)).Str("ack_version", ackVersion).Done();
  return negWrite(*this, ctx, threadPath(listingThreadID) + "/negotiations", std::move(body));
}

Result<NegotiationPage> Client::Negotiations(const Context& ctx, int64_t listingThreadID, std::string_view status,
                                             std::string_view cursor) {
  Query q;
  // 0 stands for no listing filter and adds no key; any other id, even a negative one, is sent.
  if (listingThreadID != 0) q["listing"] = {std::to_string(listingThreadID)};
  url::SetText(q, "status", status);
  url::SetText(q, "cursor", cursor);
  NegotiationPage out;
  return answer(authedS(ctx, "GET", "/v1/negotiations", &q, std::nullopt, Into(out)), out);
}

Result<Negotiation> Client::Negotiation(const Context& ctx, int64_t negotiationID) {
  // The qualified name is needed because the method hides the record of the same name.
  client::Negotiation out;
  return answer(authedS(ctx, "GET", negPath(negotiationID), nullptr, std::nullopt, Into(out)), out);
}

Result<Negotiation> Client::SendNegotiation(const Context& ctx, int64_t negotiationID, const NegotiationInput& in) {
  return negWrite(*this, ctx, negPath(negotiationID) + "/messages", json::Encode(in));
}

Result<Negotiation> Client::WithdrawNegotiation(const Context& ctx, int64_t negotiationID, std::string_view note) {
  // An empty note is written as "" and not left out.
  return negWrite(*this, ctx, negPath(negotiationID) + "/withdraw", Body().Str("note", note).Done());
}

Result<Negotiation> Client::MarkNegotiationReady(const Context& ctx, int64_t negotiationID, int64_t offerID,
                                                 bool ready) {
  // The offer id ties the mark to one offer, and false is written as a value, so the same call can
  // state ready or not ready.
  auto body = Body().Int("offer_id", offerID).Bool("ready", ready).Done();
  return negWrite(*this, ctx, negPath(negotiationID) + "/ready", std::move(body));
}

}  // namespace nuvrel::client
