// Turning a refused answer (status 300 or more) into an APIError. Internal to the client.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::client {

// The Retry-After header in whole seconds, 1 to 3600; 0 for anything else (the HTTP-date form too).
std::chrono::seconds parseRetryAfter(std::string_view header);

// A reset time no further than 366 days from now; values below 1 give 0. Unix milliseconds.
int64_t clampResetAt(int64_t resetAt, int64_t nowMs);

// The standard reason phrase of an HTTP status; empty for a status without one.
std::string_view reasonPhrase(int status);

struct refusedAnswer {
  int status = 0;
  std::string_view body;
  std::string_view retryAfter;     // the Retry-After header
  std::string_view clientMinimum;  // the X-Nuvrel-Client-Minimum header
};

Error buildAPIError(const refusedAnswer& answer, int64_t nowMs);

// The APIError of a refused live handshake: of the envelope only the code, the message and the
// block details (blocked_until, suspended_until, rule_id, rule_key); the wait asked for comes from
// the Retry-After header alone.
Error buildHandshakeError(int status, std::string_view body, std::string_view retryAfter);

}  // namespace nuvrel::client
