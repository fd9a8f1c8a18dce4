/*
 * Words the client's failures and tells them apart by searching an error's cause chain. The status
 * tests go through IsAPI, which gets its APIError from AsAPIError; the offline and downgrade tests
 * look for a type alone. DowngradeDetail adds advice to a DowngradeError's text, chosen from the
 * same flags.
 */
#include "client/errors.hpp"

#include <fmt/format.h>

#include "netdial/error.hpp"
#include "sanitize/sanitize.hpp"

namespace nuvrel::client {

std::string APIError::text() const { return fmt::format("server error {} {}: {}", Status, Code, Message); }

std::string NetError::text() const {
  if (worded_) return Err().text();
  return fmt::format("cannot reach server ({}): {}", Op, Err().text());
}

// The Node base is initialised before Why, so the cause is built from why before the move empties
// it. Passing false makes the cause put "cannot reach server (GET /v1/board)" before the reason.
ServerUnavailableError::ServerUnavailableError(std::string why)
    : Node(errors::Make<NetError>("GET /v1/board", errors::New(why), false).shared()), Why(std::move(why)) {}

std::string DowngradeError::text() const {
  // Tested before Configured, so a refusal with both flags set is reported as the unreadable
  // record.
  if (Unreadable) {
    return "This server only offers the older login method, and the file that records which servers have used "
           "the newer one cannot be read. Not signing in.";
  }
  if (Configured) {
    return "This server only offers the older login method, which this program is set to refuse. Not signing in.";
  }
  return "This server no longer offers the login method it used before. Not signing in.";
}

const APIError* AsAPIError(const Error& err) { return errors::as<APIError>(err); }

bool IsAPI(const Error& err, int status, std::string_view code) {
  const APIError* api = AsAPIError(err);
  return api != nullptr && api->Status == status && api->Code == code;
}

bool IsOffline(const Error& err) { return errors::as<NetError>(err) != nullptr; }
bool IsCertError(const Error& err) { return netdial::isCert(err); }
bool IsClientTooOld(const Error& err) { return IsAPI(err, 426, "client_too_old"); }
bool IsSuspended(const Error& err) { return IsAPI(err, 403, "account_suspended"); }
bool IsBanned(const Error& err) { return IsAPI(err, 403, "account_banned"); }
bool IsUnknownDevice(const Error& err) { return IsAPI(err, 401, "invalid_credentials"); }
// Not the opposite of IsBanned: a 426 answer makes both false.
bool IsNotBanned(const Error& err) { return IsAPI(err, 409, "not_banned"); }
bool IsDowngrade(const Error& err) { return errors::as<DowngradeError>(err) != nullptr; }

std::string DowngradeDetail(const Error& err) {
  const DowngradeError* d = errors::as<DowngradeError>(err);
  if (d == nullptr) return {};
  // Printed outside the interface too: the path is made plain on its own, the words stay whole.
  const std::string path = sanitize::Line(d->Path, sanitize::PathMax);
  if (d->Unreadable && !d->Path.empty()) {
    return fmt::format("Fix or delete {} (it is only a record, and deleting it is safe), then start again.", path);
  }
  // A refusal set by configuration gets no hint from here, as it does not come from the record.
  if (!d->Configured && !d->Path.empty()) {
    return fmt::format("If you trust this server again, delete {} to reset it.", path);
  }
  return {};
}

}  // namespace nuvrel::client
