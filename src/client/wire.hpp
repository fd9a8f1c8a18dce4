// The few JSON bodies of the request pipeline itself: the error envelope, the sign-in exchange and
// the login methods of the board document. Internal to the client.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/banstatus.hpp"
#include "client/fields.hpp"
#include "client/records_board.hpp"
#include "client/records_subnuvrels.hpp"

namespace nuvrel::client::wire {

// The members of {"error": {...}}; a missing or null key reads as the zero value.
struct Envelope {
  std::string Code, Message;
  int64_t LastEventID = 0, BlockedUntil = 0, SuspendedUntil = 0, RuleID = 0;
  std::string RuleKey, AckKind, AckVersion, AckText, AckAgree, Counter;
  int64_t Limit = 0, Used = 0, ResetAt = 0, RetryAfterSeconds = 0;
  std::vector<EligibilityReason> Reasons;
  int64_t NextAt = 0;
  std::vector<SimilarName> Similar;
  std::string Minimum, DownloadBase, Pacing;
  int64_t Days = 0, RetryAt = 0, IntervalSeconds = 0;
  std::string Nuvrel;
  int64_t Until = 0;
};

// False when the body is not an error envelope of the expected shape.
bool DecodeEnvelope(std::string_view body, Envelope& out);

// The signed proof as the verify, ban and appeal requests carry it.
struct Proof {
  std::string Handle;
  std::string Nonce;                    // exactly as received
  std::optional<std::string> Audience;  // "v2" only
  std::string Signature;
  std::optional<std::string> Statement;  // the appeal only
};

std::string ChallengeBody(std::string_view handle);
std::string ProofBody(const Proof& proof);

// The "nonce" of a challenge answer and the "token" of a verify answer; absent when missing or
// not a string.
std::optional<std::string> NonceOf(std::string_view body);
std::optional<std::string> TokenOf(std::string_view body);

// "auth"."versions" of the board document; an error when the body or its "auth" does not decode.
Result<std::vector<std::string>> AuthVersions(std::string_view body);

Result<BanStatus> DecodeBanStatus(std::string_view body);

}  // namespace nuvrel::client::wire
