/*
 * Turns the pipeline's JSON bodies into structs and structs into request bodies. The field tables
 * tie struct members to their wire keys, and the functions at the end are thin wrappers around the
 * generic encode and decode calls. Bodies with a single member go through small private structs,
 * so callers handle just the string or list inside. No state is kept between calls.
 */
#include "client/wire.hpp"

#include "client/json_codec.hpp"

namespace nuvrel::client {

// The strings are the protocol and the member pointers are local: a member can be renamed freely,
// but changing a key changes what is read from the board. A member added to Envelope needs a row
// here to be filled.
template <>
inline constexpr auto json::Fields<wire::Envelope> = json::Table{
    json::Field{&wire::Envelope::Code, "code"},
    json::Field{&wire::Envelope::Message, "message"},
    json::Field{&wire::Envelope::LastEventID, "last_event_id"},
    json::Field{&wire::Envelope::BlockedUntil, "blocked_until"},
    json::Field{&wire::Envelope::SuspendedUntil, "suspended_until"},
    json::Field{&wire::Envelope::RuleID, "rule_id"},
    json::Field{&wire::Envelope::RuleKey, "rule_key"},
    json::Field{&wire::Envelope::AckKind, "ack_kind"},
    json::Field{&wire::Envelope::AckVersion, "ack_version"},
    json::Field{&wire::Envelope::AckText, "ack_text"},
    json::Field{&wire::Envelope::AckAgree, "ack_agree"},
    json::Field{&wire::Envelope::Counter, "counter"},
    json::Field{&wire::Envelope::Limit, "limit"},
    json::Field{&wire::Envelope::Used, "used"},
    json::Field{&wire::Envelope::ResetAt, "reset_at"},
    json::Field{&wire::Envelope::RetryAfterSeconds, "retry_after_seconds"},
    json::Field{&wire::Envelope::Reasons, "reasons"},
    json::Field{&wire::Envelope::NextAt, "next_at"},
    json::Field{&wire::Envelope::Similar, "similar"},
    json::Field{&wire::Envelope::Minimum, "minimum"},
    json::Field{&wire::Envelope::DownloadBase, "download_base"},
    json::Field{&wire::Envelope::Pacing, "pacing"},
    json::Field{&wire::Envelope::Days, "days"},
    json::Field{&wire::Envelope::RetryAt, "retry_at"},
    json::Field{&wire::Envelope::IntervalSeconds, "interval_seconds"},
    json::Field{&wire::Envelope::Nuvrel, "nuvrel"},
    json::Field{&wire::Envelope::Until, "until"},
};

// The two optional members are marked OmitEmpty because a v1 proof has no audience and only an
// appeal has a statement.
template <>
inline constexpr auto json::Fields<wire::Proof> = json::Table{
    json::Field{&wire::Proof::Handle, "handle"},
    json::Field{&wire::Proof::Nonce, "nonce"},
    json::Field{&wire::Proof::Audience, "audience", json::OmitEmpty},
    json::Field{&wire::Proof::Signature, "signature"},
    json::Field{&wire::Proof::Statement, "statement", json::OmitEmpty},
};

namespace wire {

// The one-member bodies of the exchange.
struct handleOnly {
  std::string Handle;
};
struct nonceOnly {
  std::string Nonce;
};
struct tokenOnly {
  std::string Token;
};
struct authOnly {
  BoardAuth Auth;
};

}  // namespace wire

// These specialisations must stand before the first code that would instantiate Fields for the
// same type, so they come ahead of the codec lines and the functions below.
template <>
inline constexpr auto json::Fields<wire::handleOnly> = json::Table{json::Field{&wire::handleOnly::Handle, "handle"}};
template <>
inline constexpr auto json::Fields<wire::nonceOnly> = json::Table{json::Field{&wire::nonceOnly::Nonce, "nonce"}};
template <>
inline constexpr auto json::Fields<wire::tokenOnly> = json::Table{json::Field{&wire::tokenOnly::Token, "token"}};
template <>
inline constexpr auto json::Fields<wire::authOnly> = json::Table{json::Field{&wire::authOnly::Auth, "auth"}};

NUVREL_JSON_CODEC(wire::Envelope)
NUVREL_JSON_CODEC(wire::Proof)
NUVREL_JSON_CODEC(wire::handleOnly)
NUVREL_JSON_CODEC(wire::nonceOnly)
NUVREL_JSON_CODEC(wire::tokenOnly)
NUVREL_JSON_CODEC(wire::authOnly)
NUVREL_JSON_CODEC(AppealStatus)
NUVREL_JSON_CODEC(BanStatus)

namespace wire {

// The caller's envelope is assigned only after a successful decode, so on false it still holds
// what it held before. The reason for the failure is dropped.
bool DecodeEnvelope(std::string_view body, Envelope& out) {
  auto env = json::DecodeMember<Envelope>(body, "error");
  if (!env) return false;
  out = std::move(*env);
  return true;
}

std::string ChallengeBody(std::string_view handle) { return json::Encode(handleOnly{std::string(handle)}); }

std::string ProofBody(const Proof& proof) { return json::Encode(proof); }

// An empty string counts as absent: {"nonce": ""} and a body that does not decode both give
// nullopt.
std::optional<std::string> NonceOf(std::string_view body) {
  auto got = json::Decode<nonceOnly>(body);
  if (!got || got->Nonce.empty()) return std::nullopt;
  return std::move(got->Nonce);
}

// Treats an empty token as absent, as NonceOf does for the nonce.
std::optional<std::string> TokenOf(std::string_view body) {
  auto got = json::Decode<tokenOnly>(body);
  if (!got || got->Token.empty()) return std::nullopt;
  return std::move(got->Token);
}

// Unlike the two lookups above, this passes the decode error on. Success does not mean the list
// has entries; an empty one is returned as it is.
Result<std::vector<std::string>> AuthVersions(std::string_view body) {
  auto got = json::Decode<authOnly>(body);
  if (!got) return errors::Fail(got.error());
  return std::move(got->Auth.Versions);
}

Result<BanStatus> DecodeBanStatus(std::string_view body) { return json::Decode<BanStatus>(body); }

}  // namespace wire
}  // namespace nuvrel::client
