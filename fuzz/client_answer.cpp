// fuzz-deps: nuvrel_client
// fuzz-max-len: 4096
// Refused answers, ban answers, the sign-in exchange's nonces and tokens, the board document's sign-in
// versions and server addresses all come from outside: reading them must never crash, and what is
// accepted must hold together.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "check.hpp"
#include "client/apierror.hpp"
#include "client/baseurl.hpp"
#include "client/errors.hpp"
#include "client/signmsg.hpp"
#include "client/wire.hpp"

using namespace nuvrel::client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int status = 300 + data[0] % 300;
  std::string body(reinterpret_cast<const char*>(data + 1), size - 1);

  auto err =
      buildAPIError({.status = status, .body = body, .retryAfter = body, .clientMinimum = ""}, 1'800'000'000'000);
  const APIError* api = AsAPIError(err);
  if (api == nullptr || api->Status != status || api->Code.empty()) std::abort();
  if (api->RetryAfter < std::chrono::milliseconds(0) || api->RetryAfter > std::chrono::hours(1)) std::abort();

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
