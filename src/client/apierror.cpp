#include "client/apierror.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "client/errors.hpp"
#include "client/wire.hpp"

namespace nuvrel::client {
namespace {

constexpr int64_t maxRetrySeconds = 3600;
constexpr int64_t dayMs = 24LL * 3600 * 1000;

std::string_view trimSpace(std::string_view s) {
  constexpr std::string_view space = " \t\r\n\v\f";
  auto first = s.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Copies what the envelope says for the answer's own code; keys of other codes stay unread.
void copyPerCode(wire::Envelope& env, APIError& e, int64_t nowMs) {
  const std::string& code = env.Code;
  if (code == "marketplace_ack_required") {
    e.AckKind = env.AckKind;
    e.AckVersion = env.AckVersion;
    e.AckText = env.AckText;
    e.AckAgree = env.AckAgree;
  }
  if (code == "quota_exceeded") e.Counter = env.Counter;
  if (code == "quota_exceeded" || code == "newcomer_pacing") {
    e.Limit = env.Limit;
    e.Used = env.Used;
    e.ResetAt = clampResetAt(env.ResetAt, nowMs);
  }
  if (code == "not_eligible") {
    e.Reasons = std::move(env.Reasons);
    e.NextAt = env.NextAt;
  }
  if (code == "similar_subnuvrels") e.Similar = std::move(env.Similar);
  if (code == "client_too_old") {
    e.Minimum = env.Minimum;
    e.DownloadBase = env.DownloadBase;
  }
  if (code == "newcomer_pacing") {
    e.Pacing = env.Pacing;
    e.NewcomerDays = env.Days;
  }
  if (code == "slow_mode") {
    e.RetryAt = env.RetryAt;
    e.IntervalSeconds = env.IntervalSeconds;
  }
  if (code == "nuvrel_suspended") e.Nuvrel = env.Nuvrel;
  if (code == "slow_mode" || code == "nuvrel_suspended") e.Until = env.Until;
}

}  // namespace

std::chrono::seconds parseRetryAfter(std::string_view header) {
  std::string_view s = trimSpace(header);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || n < 1) return std::chrono::seconds(0);
  return std::chrono::seconds(std::min(n, maxRetrySeconds));
}

int64_t clampResetAt(int64_t resetAt, int64_t nowMs) {
  if (resetAt < 1) return 0;
  return std::min(resetAt, nowMs + 366 * dayMs);
}

namespace {

// Status, Retry-After and the envelope's code, message and block details; false when the body holds
// no envelope with a code (the error then names the status alone).
bool fillCommon(APIError& e, wire::Envelope& env, int status, std::string_view body, std::string_view retryAfter) {
  e.Status = status;
  e.RetryAfter = parseRetryAfter(retryAfter);
  if (!wire::DecodeEnvelope(body, env) || env.Code.empty()) {
    e.Code = "http_" + std::to_string(status);
    e.Message = std::string(reasonPhrase(status));
    return false;
  }
  e.Code = env.Code;
  e.Message = env.Message;
  e.BlockedUntil = env.BlockedUntil;
  e.SuspendedUntil = env.SuspendedUntil;
  e.RuleID = env.RuleID;
  e.RuleKey = env.RuleKey;
  return true;
}

}  // namespace

Error buildHandshakeError(int status, std::string_view body, std::string_view retryAfter) {
  auto e = std::make_shared<APIError>();
  wire::Envelope env;
  fillCommon(*e, env, status, body, retryAfter);
  return Error(std::move(e));
}

Error buildAPIError(const refusedAnswer& answer, int64_t nowMs) {
  auto e = std::make_shared<APIError>();
  wire::Envelope env;
  if (!fillCommon(*e, env, answer.status, answer.body, answer.retryAfter)) return Error(std::move(e));
  e->LastEventID = env.LastEventID;
  copyPerCode(env, *e, nowMs);

  if (e->Code == "client_too_old" && e->Minimum.empty()) e->Minimum = std::string(answer.clientMinimum);
  if (e->RetryAfter.count() == 0 && e->Code == "rate_limited" && env.RetryAfterSeconds > 0) {
    e->RetryAfter = std::chrono::seconds(std::min(env.RetryAfterSeconds, maxRetrySeconds));
  }
  if (e->RetryAfter.count() == 0 && e->Code == "quota_exceeded" && e->ResetAt > 0) {
    int64_t waitMs = e->ResetAt - nowMs;
    if (waitMs > 0) e->RetryAfter = std::chrono::milliseconds(std::min(waitMs, maxRetrySeconds * 1000));
  }
  return Error(std::move(e));
}

std::string_view reasonPhrase(int status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 102:
      return "Processing";
    case 103:
      return "Early Hints";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 203:
      return "Non-Authoritative Information";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 207:
      return "Multi-Status";
    case 208:
      return "Already Reported";
    case 226:
      return "IM Used";
    case 300:
      return "Multiple Choices";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 305:
      return "Use Proxy";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 402:
      return "Payment Required";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 406:
      return "Not Acceptable";
    case 407:
      return "Proxy Authentication Required";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 411:
      return "Length Required";
    case 412:
      return "Precondition Failed";
    case 413:
      return "Request Entity Too Large";
    case 414:
      return "Request URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 416:
      return "Requested Range Not Satisfiable";
    case 417:
      return "Expectation Failed";
    case 418:
      return "I'm a teapot";
    case 421:
      return "Misdirected Request";
    case 422:
      return "Unprocessable Entity";
    case 423:
      return "Locked";
    case 424:
      return "Failed Dependency";
    case 425:
      return "Too Early";
    case 426:
      return "Upgrade Required";
    case 428:
      return "Precondition Required";
    case 429:
      return "Too Many Requests";
    case 431:
      return "Request Header Fields Too Large";
    case 451:
      return "Unavailable For Legal Reasons";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    case 505:
      return "HTTP Version Not Supported";
    case 506:
      return "Variant Also Negotiates";
    case 507:
      return "Insufficient Storage";
    case 508:
      return "Loop Detected";
    case 510:
      return "Not Extended";
    case 511:
      return "Network Authentication Required";
    default:
      return {};
  }
}

}  // namespace nuvrel::client
