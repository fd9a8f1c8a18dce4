// Opening the WebSocket, and what each way a connection ends means for the next one: reconnect after
// the usual wait, after the board's requested wait, at once after a new sign-in, or not at all.
#include <fmt/format.h>

#include "base/timeutil.hpp"
#include "client/apierror.hpp"
#include "client/errors.hpp"
#include "client/live_impl.hpp"
#include "netdial/error.hpp"

namespace nuvrel::client {
namespace {

// Opens the socket and sorts each end of a connection into a sessionResult. A failed sign-in goes
// to loginFailed, a failed dial to dialFailed, a failed hello to dropped, and later ends to
// sessionEnd. Refused tokens meet in authStrike, whether they show as status 401, close code 1008
// or close code 4401. It counts them in strikes, which outlives the connection.
Error apiErrorFromHandshake(const netdial::HandshakeError& h) {
  return buildHandshakeError(h.Status, h.Body, h.HeaderValue("Retry-After"));
}

bool status401(const Error& err) {
  const APIError* api = AsAPIError(err);
  return api != nullptr && api->Status == 401;
}

sessionResult ended(const Error& err, Duration liveFor = {}) {
  sessionResult r;
  r.err = err;
  r.liveFor = liveFor;
  return r;
}

// The plain reason stays in err; the copy wrapped in AuthError is what ends Run.
sessionResult fatal(const Error& err, Duration liveFor = {}) {
  sessionResult r = ended(err, liveFor);
  r.fatal = errors::Make<AuthError>(err);
  return r;
}

}  // namespace

Result<std::unique_ptr<netdial::LiveConn>> Live::impl::dial(const Context& ctx, const std::string& token) {
  auto [tracked, progress] = netdial::Track(ctx.WithTimeout(c->Timeout()));
  auto conn = o.Dial(tracked, wsURL, token);
  if (conn) return conn;
  const Error& err = conn.error();
  if (const auto* refused = errors::as<netdial::HandshakeError>(err)) {
    return errors::Fail(apiErrorFromHandshake(*refused));
  }
  // Tests the caller's ctx, not tracked: the dial's own timeout ends only tracked and must still
  // be reported as a NetError.
  if (ctx.Done()) return errors::Fail(ctx.Err());
  Error explained = netdial::Explain(progress.get(), host, err);
  return errors::Fail(
      errors::Make<NetError>("GET /v1/live", explained, errors::as<netdial::Error>(explained) != nullptr));
}

sessionResult Live::impl::sessionEnd(const Context& ctx, const connScope& scope, Error err, Duration liveFor,
                                     const std::string& token) {
  // When the inbox overflows, for example, err may be empty or a mere cancellation, while the
  // cause holds the real reason.
  if (Error cause = scope.cause()) err = cause;
  if (!err) err = errors::New("live: connection closed");
  // A catch-up read can fail with 401 too; dropped looks only at close codes and would retry with
  // the same token.
  if (status401(err)) return authStrike(ctx, token, err, liveFor);
  return dropped(ctx, err, liveFor, token);
}

sessionResult Live::impl::dropped(const Context& ctx, const Error& err, Duration liveFor, const std::string& token) {
  if (ctx.Done()) return ended(ctx.Err(), liveFor);
  if (const auto* closed = errors::as<netdial::CloseError>(err)) {
    if (closed->Code == 1008) return authStrike(ctx, token, err, liveFor);
    // These codes are an HTTP status plus 4000: 4401 becomes 401 and leads to a new sign-in, 4503
    // becomes 503 and is retried.
    if (closed->Code >= 4400 && closed->Code <= 4599) {
      auto api = std::make_shared<APIError>();
      api->Status = closed->Code - 4000;
      api->Code = closed->Reason;
      api->Message = closed->Reason;
      return dialFailed(ctx, Error(std::move(api)), liveFor, token);
    }
  }
  return ended(err, liveFor);
}

sessionResult Live::impl::dialFailed(const Context& ctx, const Error& err, Duration liveFor, const std::string& token) {
  if (ctx.Done()) return ended(ctx.Err(), liveFor);
  if (status401(err)) return authStrike(ctx, token, err, liveFor);
  sessionResult r = ended(err, liveFor);
  if (const APIError* api = AsAPIError(err)) r.wait = api->RetryAfter;
  return r;
}

sessionResult Live::impl::loginFailed(const Context& ctx, const Error& err) {
  if (ctx.Done()) return ended(ctx.Err());
  if (const APIError* api = AsAPIError(err)) {
    // These statuses may pass, so the sign-in is tried again later. A 403 goes on and, being no
    // NetError, ends in fatal.
    if (api->Status == 408 || api->Status == 429 || api->Status >= 500) {
      sessionResult r = ended(err);
      r.wait = api->RetryAfter;
      return r;
    }
  }
  if (errors::as<NetError>(err) != nullptr) return ended(err);
  return fatal(err);
}

sessionResult Live::impl::authStrike(const Context& ctx, const std::string& token, const Error& err, Duration liveFor) {
  // A connection that was live long enough clears earlier strikes before this one counts.
  if (liveFor >= o.StableAfter) strikes = 0;
  // The first strike signs in again, the second is fatal. With StableAfter at 30 s, a connection
  // that was live for 45 s resets the count, so its refusal is a first strike again.
  if (++strikes > 1) return fatal(err, liveFor);
  auto fresh = c->relogin(ctx, token);
  if (!fresh) return loginFailed(ctx, fresh.error());
  sessionResult r = ended(err, liveFor);
  // The new token is not handed on here: the next session reads it from c->token().
  r.now = true;
  return r;
}

}  // namespace nuvrel::client
