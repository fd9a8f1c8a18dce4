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

namespace nuvrel::client::wire {

// The members of {"error": {...}}; a missing or null key reads as the zero value.
struct Envelope {
  std::string code, message;
  int64_t lastEventID = 0, blockedUntil = 0, suspendedUntil = 0, ruleID = 0;
  std::string ruleKey, ackKind, ackVersion, ackText, ackAgree, counter;
  int64_t limit = 0, used = 0, resetAt = 0, retryAfterSeconds = 0;
  std::string reasons, similar;  // raw JSON lists
  int64_t nextAt = 0;
  std::string minimum, downloadBase, pacing;
  int64_t days = 0, retryAt = 0, intervalSeconds = 0;
  std::string nuvrel;
  int64_t until = 0;
};

// False when the body is not an error envelope of the expected shape.
bool DecodeEnvelope(std::string_view body, Envelope& out);

// A JSON object of string members, in the order given.
std::string EncodeStrings(const std::vector<std::pair<std::string_view, std::string_view>>& members);

// The string member `key` of a JSON object; absent when the body is no object, the member is
// missing or null, or it is not a string.
Result<std::optional<std::string>> StringMember(std::string_view body, std::string_view key);

// "auth"."versions" of the board document; an error when the body or its "auth" does not decode.
Result<std::vector<std::string>> AuthVersions(std::string_view body);

Result<BanStatus> DecodeBanStatus(std::string_view body);

}  // namespace nuvrel::client::wire
