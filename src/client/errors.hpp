// The failure kinds the whole program branches on, and the classifiers that find them anywhere in a
// cause chain. Status and machine code of a refusal are always compared together.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records_board.hpp"
#include "client/records_subnuvrels.hpp"

namespace nuvrel::client {

// The board answered with an HTTP status of 300 or more.
class APIError final : public errors::Node {
 public:
  std::string text() const override;

  int Status = 0;
  std::string Code;     // machine code; "http_<status>" when the answer carried none
  std::string Message;  // the board's sentence, or the status's reason phrase
  int64_t LastEventID = 0;
  std::chrono::milliseconds RetryAfter{0};  // 0 when the answer gives no wait
  std::string Counter;
  int64_t Limit = 0;
  int64_t Used = 0;
  int64_t ResetAt = 0;  // Unix milliseconds
  int64_t BlockedUntil = 0;
  int64_t SuspendedUntil = 0;
  int64_t RuleID = 0;
  std::string RuleKey;
  std::string AckKind;
  std::string AckVersion;
  std::string AckText;
  std::string AckAgree;
  std::vector<EligibilityReason> Reasons;  // why the member may not start a subnuvrel
  int64_t NextAt = 0;
  std::vector<SimilarName> Similar;  // areas named like a proposed subnuvrel
  std::string Minimum;
  std::string DownloadBase;
  std::string Pacing;
  int64_t NewcomerDays = 0;
  int64_t RetryAt = 0;
  int64_t IntervalSeconds = 0;
  std::string Nuvrel;
  int64_t Until = 0;
};

// The board could not be reached for one operation. Its cause is the worded failure of the
// connection; the program treats the board as offline on this kind alone.
class NetError final : public errors::Node {
 public:
  // `worded` says the cause already names the failed stage (a dialer failure), so it is the text.
  NetError(std::string op, const Error& err, bool worded) : Node(err.shared()), Op(std::move(op)), worded_(worded) {}
  std::string text() const override;
  Error Err() const { return Error(cause()); }

  std::string Op;  // "GET /v1/board": method and path without base prefix or query

 private:
  bool worded_;
};

// The board document could not be read while choosing the login method. Unwraps to a NetError for
// "GET /v1/board", so every offline test holds for it too.
class ServerUnavailableError final : public errors::Node {
 public:
  explicit ServerUnavailableError(std::string why);
  std::string text() const override { return "server unavailable: " + Why; }

  std::string Why;
};

// The live stream's sign-in was refused.
class AuthError final : public errors::Node {
 public:
  explicit AuthError(const Error& err) : Node(err.shared()) {}
  std::string text() const override { return "live connection refused: authentication failed"; }
  Error Err() const { return Error(cause()); }
};

// The client refuses to sign in with the older login method.
class DowngradeError final : public errors::Node {
 public:
  DowngradeError(bool configured, std::string path, bool unreadable)
      : Configured(configured), Path(std::move(path)), Unreadable(unreadable) {}
  std::string text() const override;

  bool Configured = false;  // the configuration's minimum method is "v2"
  std::string Path;         // the pin record, when the refusal comes from it
  bool Unreadable = false;  // reading the pin record failed
};

// The first APIError in the chain, or nullptr.
const APIError* AsAPIError(const Error& err);

bool IsOffline(const Error& err);
bool IsCertError(const Error& err);
bool IsClientTooOld(const Error& err);
bool IsSuspended(const Error& err);
bool IsBanned(const Error& err);
bool IsUnknownDevice(const Error& err);
bool IsNotBanned(const Error& err);
bool IsDowngrade(const Error& err);
// The hint shown under a DowngradeError; empty for any other error.
std::string DowngradeDetail(const Error& err);

// Whether the chain holds an APIError with exactly this status and code.
bool IsAPI(const Error& err, int status, std::string_view code);

}  // namespace nuvrel::client
