#include "client/client.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "base/timeutil.hpp"
#include "client/apierror.hpp"
#include "client/errors.hpp"
#include "client/secret.hpp"
#include "client/transport.hpp"
#include "netdial/error.hpp"
#include "version/version.hpp"

namespace nuvrel::client {
namespace {

const MarkKey<bool> connectedKey{"connected"};
const MarkKey<bool> agentsMayAnswerKey{"agents_may_answer"};

bool validHeaderValue(std::string_view v) {
  return v.size() <= 100 && std::all_of(v.begin(), v.end(), [](unsigned char c) {
           return std::isalnum(c) || c == '.' || c == '_' || c == '+' || c == '-';
         });
}

bool blank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

// An empty handle or slug leaves an empty segment ("/v1/users//follow", "/v1/districts/"), which
// would name another resource than the one meant.
bool emptySegment(std::string_view path) { return path.find("//") != std::string_view::npos || path.ends_with('/'); }

std::vector<netdial::HTTPHeader> requestHeaders(bool hasBody, std::string_view token, const std::string& ver) {
  std::vector<netdial::HTTPHeader> h;
  h.push_back({"Accept", "application/json"});
  if (hasBody) h.push_back({"Content-Type", "application/json"});
  if (!token.empty()) h.push_back({"Authorization", fmt::format("Bearer {}", token)});
  if (!ver.empty()) {
    h.push_back({"X-Nuvrel-Client", ver});
    h.push_back({"User-Agent", fmt::format("nuvrel/{} ({}/{})", ver, version::SystemName(), version::ProcessorName())});
  }
  return h;
}

// The request and its answer may hold the token or a signed proof: wiped when the exchange ends.
struct wipedExchange {
  netdial::HTTPRequest req;
  Result<netdial::HTTPResponse> answer = errors::Fail("not sent");
  ~wipedExchange() {
    for (auto& h : req.headers) Wipe(h.value);
    Wipe(req.body);
    if (answer) Wipe(answer->body);
  }
};

// A transport failure, worded for the member; a cancellation by the caller stays a cancellation.
Error netErr(const Context& ctx, std::string_view method, std::string_view path, const Error& err) {
  if (ctx.Done() && !errors::is(ctx.Err(), DeadlineExceeded)) return ctx.Err();
  return errors::Make<NetError>(fmt::format("{} {}", method, path), err, errors::as<netdial::Error>(err) != nullptr);
}

}  // namespace

Result<std::shared_ptr<Client>> New(std::string_view baseURL, std::string handle, keystore::KeyPtr key,
                                    std::chrono::milliseconds timeout, std::shared_ptr<netdial::Transport> hc,
                                    std::shared_ptr<AuthPin> pin, std::string authMin, std::string version) {
  auto base = ValidateBaseURL(baseURL);
  if (!base) return errors::Fail(base.error());
  if (!hc) hc = sharedTransport();
  if (!authMin.empty() && authMin != "v1" && authMin != "v2") return errors::Fail("auth_min must be v1 or v2");
  if (!version.empty() && !validHeaderValue(version)) {
    return errors::Fail("client version may only use letters, digits and . _ + -");
  }
  if (timeout <= std::chrono::milliseconds::zero()) timeout = DefaultTimeout;
  return std::make_shared<Client>(Client::settings{.base = std::move(*base),
                                                   .hc = std::move(hc),
                                                   .key = std::move(key),
                                                   .timeout = timeout,
                                                   .handle = std::move(handle),
                                                   .pin = std::move(pin),
                                                   .authMin = std::move(authMin),
                                                   .version = std::move(version)});
}

Client::Client(settings s)
    : base_(std::move(s.base)),
      audience_(Audience(base_)),
      hc_(std::move(s.hc)),
      key_(std::move(s.key)),
      timeout_(s.timeout),
      pin_(std::move(s.pin)),
      authMin_(std::move(s.authMin)),
      ver_(std::move(s.version)),
      handle_(std::move(s.handle)) {}

Client::~Client() { Wipe(token_); }

Result<int> Client::callS(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
                          std::string_view token, const std::optional<std::string>& body, const Decoder& result) const {
  if (ctx.Done()) return errors::Fail(ctx.Err());
  if (emptySegment(path)) return errors::Fail(fmt::format("{} {}: a name in the request path is empty", method, path));
  Context reqCtx = ctx.WithTimeout(timeout_);

  wipedExchange x;
  netdial::HTTPRequest& req = x.req;
  req.method = std::string(method);
  req.url = base_.String();
  req.url += path;
  if (query != nullptr) {
    std::string q = EncodeQuery(*query);
    if (!q.empty()) req.url += "?" + q;
  }
  if (body) req.body = *body;
  req.headers = requestHeaders(body.has_value(), token, ver_);
  req.maxBodyBytes = MaxAnswerBytes;
  req.maxRedirects = 0;

  x.answer = hc_->Do(reqCtx, req);
  if (!x.answer) {
    if (answerTooLarge(x.answer.error())) return errors::Fail("server response too large");
    return errors::Fail(netErr(ctx, method, path, x.answer.error()));
  }
  const netdial::HTTPResponse* answer = &*x.answer;

  if (answer->status >= 300) {
    return errors::Fail(buildAPIError({.status = answer->status,
                                       .body = answer->body,
                                       .retryAfter = answer->Header("Retry-After"),
                                       .clientMinimum = answer->Header("X-Nuvrel-Client-Minimum")},
                                      timeutil::NowMs()));
  }
  if (result && !blank(answer->body)) {
    if (auto decoded = result(x.answer->body); !decoded) {
      return errors::Fail(
          errors::Wrap(decoded.error(), fmt::format("unexpected server response: {}", decoded.error())));
    }
  }
  return answer->status;
}

Status Client::call(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
                    std::string_view token, const std::optional<std::string>& body, const Decoder& result) const {
  auto status = callS(ctx, method, path, query, token, body, result);
  if (!status) return errors::Fail(status.error());
  return {};
}

std::string Client::Handle() const {
  std::lock_guard lock(mu_);
  return handle_;
}

void Client::SetHandle(std::string handle) {
  std::lock_guard lock(mu_);
  handle_ = std::move(handle);
}

std::string Client::token() const {
  std::lock_guard lock(mu_);
  return token_;
}

void Client::ClearToken() {
  std::lock_guard lock(mu_);
  Wipe(token_);
}

Context WithConnected(const Context& ctx) { return ctx.WithMark(connectedKey, true); }
Context WithAgentsMayAnswer(const Context& ctx) { return ctx.WithMark(agentsMayAnswerKey, true); }

std::vector<std::string_view> markedKeys(const Context& ctx) {
  std::vector<std::string_view> keys;
  if (const bool* v = ctx.Mark(connectedKey); v != nullptr && *v) keys.push_back("connected");
  if (const bool* v = ctx.Mark(agentsMayAnswerKey); v != nullptr && *v) keys.push_back("agents_may_answer");
  return keys;
}

}  // namespace nuvrel::client
