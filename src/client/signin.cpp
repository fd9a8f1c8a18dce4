// Device-key sign-in: a fresh nonce from the board, signed with the device key in the message of the
// chosen login method, exchanged for a token. A server known to speak "v2" is never signed in to
// with "v1" again.
#include <sodium.h>

#include <algorithm>

#include <fmt/format.h>

#include "base/strutil.hpp"
#include "client/client.hpp"
#include "client/errors.hpp"
#include "client/secret.hpp"
#include "client/signmsg.hpp"
#include "client/wire.hpp"
#include "sanitize/sanitize.hpp"

namespace nuvrel::client {

// The signed proof of one exchange, wiped when dropped.
struct Client::proof {
  proof() = default;
  // The destructor below suppresses the implicit move, so it is asked for here. Declaring it also
  // removes the copy: buildProof can return a proof, but nothing can duplicate one.
  proof(proof&&) = default;
  ~proof() {
    Wipe(fields.Nonce);
    Wipe(fields.Signature);
  }
  wire::Proof fields;
  std::string method;

  // Works on a copy, so the statement never stays in the proof. The copy is outside the reach of
  // ~proof, hence its own wipes. The returned text still holds the nonce and signature and belongs
  // to the caller.
  std::string body(std::optional<std::string_view> statement = std::nullopt) const {
    wire::Proof with = fields;
    if (statement) with.Statement = std::string(*statement);
    std::string out = wire::ProofBody(with);
    Wipe(with.Nonce);
    Wipe(with.Signature);
    return out;
  }
};

namespace {

// The decoder holds a reference, so out must outlive the call it is passed to. It accepts any body
// and leaves the parsing to the caller, which then reports a bad answer in its own words.
Decoder keepBody(std::string& out) {
  return [&out](std::string_view body) -> Status {
    out = std::string(body);
    return {};
  };
}

// The board refused the token (any code): sign in again, or count a logout as done.
bool refusedToken(const Error& err) {
  const APIError* api = AsAPIError(err);
  return api != nullptr && api->Status == 401;
}

}  // namespace

// Pins are read and written under the lowercased handle, so "Alice" and "alice" share one pin.
std::string Client::pinKeyHandle(const std::string& handle) const { return strutil::AsciiLower(handle); }

// Sends with the stored token, signing in first when there is none. A 401 leads to one new sign-in
// and one repeat; a second 401 goes back to the caller as an error.
Result<int> Client::authedS(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
                            const std::optional<std::string>& body, const Decoder& result) {
  std::string token;
  {
    // The block ends the lock before login takes mu_ itself, and the request then runs on a
    // private copy of the token.
    std::lock_guard lock(mu_);
    token = token_;
  }
  if (token.empty()) {
    auto fresh = login(ctx, "");
    if (!fresh) return errors::Fail(fresh.error());
    token = std::move(*fresh);
  }
  auto status = callS(ctx, method, path, query, token, body, result);
  if (!status && refusedToken(status.error())) {
    // The refused token tells login which one to replace, so it is wiped only after that call.
    auto fresh = login(ctx, token);
    Wipe(token);
    if (!fresh) return errors::Fail(fresh.error());
    token = std::move(*fresh);
    status = callS(ctx, method, path, query, token, body, result);
  }
  Wipe(token);
  return status;
}

Status Client::authed(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
                      const std::optional<std::string>& body, const Decoder& result) {
  auto status = authedS(ctx, method, path, query, body, result);
  if (!status) return errors::Fail(status.error());
  return {};
}

// Holds mu_ through the whole exchange (challenge, board document, verify), so sign-ins run one
// after another. If two tasks have token A refused, the first stores B and the second, still
// passing A, gets B without a request. An empty refused always starts a new exchange.
Result<std::string> Client::login(const Context& ctx, const std::string& refused) {
  std::lock_guard lock(mu_);
  // Another task signed in since this token was refused: its token serves.
  if (!refused.empty() && !token_.empty() && token_ != refused) return token_;
  if (key_ == nullptr) return errors::Fail("no key available");
  if (handle_.empty()) return errors::Fail("no handle configured");

  auto p = buildProof(ctx, handle_);
  if (!p) return errors::Fail(p.error());

  std::string answer;
  auto verified = callS(ctx, "POST", "/v1/auth/verify", nullptr, "", p->body(), keepBody(answer));
  if (!verified) {
    // A failed verify drops the old token; a failure in buildProof has already returned and left
    // it in place.
    Wipe(token_);
    return errors::Fail(verified.error());
  }
  auto token = wire::TokenOf(answer);
  Wipe(answer);
  Wipe(token_);
  if (!token) return errors::Fail("unexpected server response: no token");
  token_ = std::move(*token);
  method_ = "v1";
  // Cleared before rememberV2, which may set it again, so a warning from an earlier sign-in does
  // not linger.
  pinWarn_.clear();
  if (p->method == "v2") {
    method_ = "v2";
    // Pinned only after the server accepted a "v2" proof; a board document that merely lists "v2"
    // is not enough.
    rememberV2(handle_);
  }
  return token_;
}

Status Client::Login(const Context& ctx) {
  auto token = login(ctx, "");
  if (!token) return errors::Fail(token.error());
  Wipe(*token);
  return {};
}

// Callers hold mu_ and have checked that key_ is set. The nonce is used in two forms: its decoded
// bytes are signed, while its text goes back to the server in the proof.
Result<Client::proof> Client::buildProof(const Context& ctx, const std::string& handle) const {
  std::string answer;
  auto challenged =
      callS(ctx, "POST", "/v1/auth/challenge", nullptr, "", wire::ChallengeBody(handle), keepBody(answer));
  if (!challenged) return errors::Fail(challenged.error());
  auto nonceText = wire::NonceOf(answer);
  if (!nonceText) return errors::Fail("unexpected server response: bad nonce");
  auto nonce = decodeNonce(*nonceText);
  if (!nonce) return errors::Fail("unexpected server response: bad nonce");

  auto method = serverSpeaksV2(ctx);
  if (!method) return errors::Fail(method.error());
  // Checked before signing, so no "v1" signature is ever made for a server that must use "v2".
  if (*method == "v1") {
    if (auto allowed = checkMayDowngrade(handle); !allowed) return errors::Fail(allowed.error());
  }

  proof p;
  p.method = *method;
  p.fields.Handle = handle;
  p.fields.Nonce = std::move(*nonceText);
  if (*method == "v2") p.fields.Audience = audience_;
  auto message = *method == "v2" ? MessageV2(audience_, *nonce) : MessageV1(*nonce);
  p.fields.Signature = Base64(key_->Sign(message));
  return p;
}

// Gives "v2" when the board lists it, even beside "v1", and "v1" when a readable list lacks it. A
// failed or unreadable answer is an error and never counts as "v1", or an outage would look like
// an older server.
Result<std::string> Client::serverSpeaksV2(const Context& ctx) const {
  std::string body;
  auto status = callS(ctx, "GET", "/v1/board", nullptr, "", std::nullopt, keepBody(body));
  if (!status) {
    const Error& err = status.error();
    // Cancellation and being offline pass through unchanged, so callers can tell them from a board
    // that answered badly.
    if (ctx.Done() || IsOffline(err)) return errors::Fail(err);
    if (const APIError* api = AsAPIError(err)) {
      return errors::Fail(errors::Make<ServerUnavailableError>(fmt::format("the board answered HTTP {}", api->Status)));
    }
    return errors::Fail(errors::Make<ServerUnavailableError>("the board answer could not be understood"));
  }
  auto versions = *status == 200 && !body.empty() ? wire::AuthVersions(body) : errors::Fail("no board document");
  if (!versions) return errors::Fail(errors::Make<ServerUnavailableError>("the board answer could not be understood"));
  const bool v2 = std::find(versions->begin(), versions->end(), "v2") != versions->end();
  return std::string(v2 ? "v2" : "v1");
}

// An unreadable pin refuses just as a recorded "v2" does, since it cannot show that "v1" is still
// acceptable. Without a pin store only the configured minimum decides.
Status Client::checkMayDowngrade(const std::string& handle) const {
  if (pin_ != nullptr) {
    auto seen = pin_->V2Seen(audience_, pinKeyHandle(handle));
    if (!seen) return errors::Fail(errors::Make<DowngradeError>(false, pin_->Path(), true));
    if (*seen) return errors::Fail(errors::Make<DowngradeError>(false, pin_->Path(), false));
  }
  if (authMin_ == "v2") return errors::Fail(errors::Make<DowngradeError>(true, "", false));
  return {};
}

void Client::rememberV2(const std::string& handle) {
  if (pin_ == nullptr) return;
  const std::string h = pinKeyHandle(handle);
  // A failed read falls through to the write, and only a failed write sets the warning. The
  // sign-in succeeds either way.
  if (auto seen = pin_->V2Seen(audience_, h); seen && *seen) return;
  if (auto written = pin_->RememberV2(audience_, h); !written) {
    pinWarn_ = fmt::format(
        "Could not record on this machine that this server uses the newer login method. You are signed in, but "
        "this machine will not refuse the older method from this server until {} can be written: fix or delete "
        "that file.",
        sanitize::Line(pin_->Path(), sanitize::PathMax));
  }
}

std::string Client::LoginMethod() const {
  // Waits while a sign-in is running, because login keeps mu_ during its requests.
  std::lock_guard lock(mu_);
  return method_;
}

std::string Client::PinWarning() const {
  std::lock_guard lock(mu_);
  return pinWarn_;
}

Status Client::Logout(const Context& ctx) {
  std::string token;
  {
    std::lock_guard lock(mu_);
    token = token_;
  }
  if (token.empty()) return {};
  auto status = callS(ctx, "POST", "/v1/auth/logout", nullptr, token, std::nullopt, nullptr);
  // On any failure but a 401 the stored token stays, so the logout can be tried again.
  if (!status && !refusedToken(status.error())) {
    Wipe(token);
    return errors::Fail(status.error());
  }
  {
    std::lock_guard lock(mu_);
    // Another task may have signed in during the request; its newer token must survive.
    if (token_ == token) Wipe(token_);
  }
  Wipe(token);
  return {};
}

// Proves the key directly instead of using a token, and leaves token_ untouched. The lock covers
// building the proof, with its two requests, but not the final POST.
Result<client::BanStatus> Client::banRequest(const Context& ctx, std::string_view path,
                                             std::optional<std::string_view> statement) {
  std::string body;
  {
    std::lock_guard lock(mu_);
    if (key_ == nullptr) return errors::Fail("no key available");
    if (handle_.empty()) return errors::Fail("no handle configured");
    auto p = buildProof(ctx, handle_);
    if (!p) return errors::Fail(p.error());
    body = p->body(statement);
  }
  client::BanStatus ban;
  auto status = callS(ctx, "POST", path, nullptr, "", body, [&ban](std::string_view answer) -> Status {
    auto decoded = wire::DecodeBanStatus(answer);
    if (!decoded) return errors::Fail(decoded.error());
    ban = std::move(*decoded);
    return {};
  });
  Wipe(body);
  if (!status) return errors::Fail(status.error());
  return ban;
}

Result<client::BanStatus> Client::BanStatus(const Context& ctx) {
  return banRequest(ctx, "/v1/auth/ban", std::nullopt);
}

Result<client::BanStatus> Client::BanAppeal(const Context& ctx, std::string_view statement) {
  return banRequest(ctx, "/v1/auth/ban/appeal", statement);
}

}  // namespace nuvrel::client
