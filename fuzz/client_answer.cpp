// fuzz-deps: nuvrel_client
// fuzz-max-len: 4096
// Refused answers, ban answers, the sign-in exchange's nonces and tokens, the board document's sign-in
// versions and server addresses all come from outside: reading them must never crash, and what is
// accepted must hold together. A refused answer always gives an error with its code: the envelope's,
// or "http_<status>" without one; of the keys of the codes with their own handling only the answer's
// own code's are read, and the wait and reset time stay in their bounds. The seeds hold one envelope
// per such code, and client_answer.dict the envelope's keys.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "check.hpp"
#include "client/apierror.hpp"
#include "client/baseurl.hpp"
#include "client/errors.hpp"
#include "client/signmsg.hpp"
#include "client/wire.hpp"

using namespace nuvrel::client;

namespace {

constexpr int64_t nowMs = 1'800'000'000'000;
constexpr int64_t yearMs = 366LL * 24 * 3600 * 1000;

void refusal(int status, const std::string& body) {
  auto err = buildAPIError({.status = status, .body = body, .retryAfter = body, .clientMinimum = "9.9.9"}, nowMs);
  const APIError* api = AsAPIError(err);
  check(api != nullptr && api->Status == status, "a refusal that is no APIError of its status");
  wire::Envelope env;
  const bool enveloped = wire::DecodeEnvelope(body, env) && !env.Code.empty();
  const std::string& code = enveloped ? env.Code : "http_" + std::to_string(status);
  check(api->Code == code, "a refusal without its code");
  check(api->Message == (enveloped ? env.Message : std::string(reasonPhrase(status))), "a refusal without its words");
  check(api->RetryAfter >= std::chrono::milliseconds(0) && api->RetryAfter <= std::chrono::hours(1),
        "a wait past an hour");
  check(api->ResetAt >= 0 && api->ResetAt <= nowMs + yearMs, "a reset time past a year");
  check(api->Counter == (code == "quota_exceeded" ? env.Counter : ""), "another code's counter");
  check(api->Reasons == (code == "not_eligible" ? env.Reasons : std::vector<EligibilityReason>{}),
        "another code's reasons");
  check(api->Similar == (code == "similar_subnuvrels" ? env.Similar : std::vector<SimilarName>{}),
        "another code's names");
  check(api->AckKind == (code == "marketplace_ack_required" ? env.AckKind : ""), "another code's acknowledgement");
  check(api->Pacing == (code == "newcomer_pacing" ? env.Pacing : ""), "another code's pacing");
  check(api->Nuvrel == (code == "nuvrel_suspended" ? env.Nuvrel : ""), "another code's nuvrel");
  check(api->IntervalSeconds == (code == "slow_mode" ? env.IntervalSeconds : 0), "another code's interval");
  if (code == "client_too_old") {
    check(api->Minimum == (env.Minimum.empty() ? "9.9.9" : env.Minimum), "the minimum version lost");
  } else {
    check(api->Minimum.empty() && api->DownloadBase.empty(), "another code's minimum version");
  }

  // The live handshake reads the same envelope for its code and words.
  const auto handshake = buildHandshakeError(status, body, body);
  const APIError* live = AsAPIError(handshake);
  check(live != nullptr && live->Code == code && live->Message == api->Message, "the handshake reads another code");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int status = 300 + data[0] % 300;
  std::string body(reinterpret_cast<const char*>(data + 1), size - 1);

  refusal(status, body);

  (void)wire::DecodeBanStatus(body);
  (void)decodeNonce(body);
  // The sign-in exchange: a nonce or a token is never empty, and the board document's versions read or refuse.
  if (auto n = wire::NonceOf(body)) check(!n->empty(), "an empty nonce");
  if (auto t = wire::TokenOf(body)) check(!t->empty(), "an empty token");
  (void)wire::AuthVersions(body);

  if (auto base = ValidateBaseURL(body)) {
    // An accepted address reads back as itself.
    auto again = ValidateBaseURL(base->String());
    if (!again || again->String() != base->String()) std::abort();
    (void)Audience(*base);
  }
  return 0;
}
