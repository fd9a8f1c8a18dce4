/*
 * Downloads over the transport, taking redirects one request at a time so that each new address is
 * checked before it is asked for. get passes the body of a 200 answer to the caller's write
 * function as it arrives and counts it against the limit; FetchSum uses it to collect the checksum
 * list in memory and then has ParseSums pick out one line. A failure can come after some pieces
 * were written, so callers must discard what they have unless get succeeds.
 */
#include "selfupdate/download.hpp"

#include <curl/curl.h>
#include <fmt/format.h>
#include <strings.h>

#include <charconv>
#include <chrono>

#include "netdial/transport.hpp"
#include "selfupdate/selfupdate.hpp"

namespace nuvrel::selfupdate {

namespace {

using namespace std::chrono_literals;

// Given afresh to each request, so a chain of redirects can take longer than this in total.
constexpr auto requestLimit = 10min;
// The first request and four redirects.
constexpr int maxRequests = 5;

// The status as a status line would word it, for answers that carried no reason (HTTP/2).
std::string statusText(const netdial::HTTPResponse& r) {
  std::string_view reason = r.reason;
  if (reason.empty()) {
    switch (r.status) {
      case 301: reason = "Moved Permanently"; break;
      case 302: reason = "Found"; break;
      case 304: reason = "Not Modified"; break;
      case 400: reason = "Bad Request"; break;
      case 401: reason = "Unauthorized"; break;
      case 403: reason = "Forbidden"; break;
      case 404: reason = "Not Found"; break;
      case 429: reason = "Too Many Requests"; break;
      case 500: reason = "Internal Server Error"; break;
      case 502: reason = "Bad Gateway"; break;
      case 503: reason = "Service Unavailable"; break;
      case 504: reason = "Gateway Timeout"; break;
      default: break;
    }
  }
  return reason.empty() ? std::to_string(r.status) : fmt::format("{} {}", r.status, reason);
}

bool followed(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

// The Location of an answer resolved against the address it answered.
std::optional<std::string> resolve(const std::string& base, const std::string& location) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  if (curl_url_set(u.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK) return std::nullopt;
  // The handle already holds the base, so a relative Location such as "/b/f" keeps the base's
  // scheme and host. The flag lets schemes curl doesn't support through, so that get refuses them
  // by the https rule and not as an address that does not parse.
  if (curl_url_set(u.get(), CURLUPART_URL, location.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  char* out = nullptr;
  if (curl_url_get(u.get(), CURLUPART_URL, &out, 0) != CURLUE_OK || out == nullptr) return std::nullopt;
  std::string s = out;
  curl_free(out);
  return s;
}

// Failures of the redirect rule, worded as the request that met them.
Error refused(const std::string& url, std::string_view why) { return errors::New(fmt::format("Get {:?}: {}", url, why)); }

}  // namespace

std::shared_ptr<netdial::Transport> client(const Options& opts) {
  return opts.HTTPClient ? opts.HTTPClient : netdial::SharedTransport();
}

Result<int64_t> get(const Context& ctx, netdial::Transport& hc, const std::string& url,
                    const std::function<Status(std::string_view)>& write, int64_t limit) {
  auto tooLarge = [&] { return errors::New(fmt::format("{} is larger than {} bytes", url, limit)); };
  std::string at = url;
  for (int requests = 1;; ++requests) {
    int64_t copied = 0;
    bool checkedLength = false;
    netdial::HTTPRequest req;
    req.url = at;
    req.headers = {{"User-Agent", "nuvrel-update"}};
    // Only the answer that is the download is copied; a redirect's or a refusal's body is dropped.
    req.sink = [&](const netdial::HTTPResponse& head, std::string_view piece) -> Status {
      // Reporting success here lets the request finish, so that the status is dealt with after Do
      // returns.
      if (head.status != 200) return {};
      if (!checkedLength) {
        checkedLength = true;
        std::string declared = head.Header("Content-Length");
        int64_t n = 0;
        auto [end, ec] = std::from_chars(declared.data(), declared.data() + declared.size(), n);
        // This only fails early. A missing, malformed or understated length is passed over, and
        // the running count below still holds the limit.
        if (ec == std::errc{} && end == declared.data() + declared.size() && n > limit) return errors::Fail(tooLarge());
      }
      // Tested before the write, so write never receives more than limit bytes: with a limit of 10
      // and 8 copied, a piece of 3 is refused whole.
      if (copied + static_cast<int64_t>(piece.size()) > limit) return errors::Fail(tooLarge());
      if (Status st = write(piece); !st) return errors::Fail(errors::Wrap(st.error(), fmt::format("{}: {}", url, st.error())));
      copied += static_cast<int64_t>(piece.size());
      return {};
    };
    auto resp = hc.Do(ctx.WithTimeout(requestLimit), req);
    if (!resp) return errors::Fail(resp.error());
    // A redirect status without a Location falls through and is reported as a plain failure
    // status.
    if (followed(resp->status) && !resp->Header("Location").empty()) {
      auto next = resolve(at, resp->Header("Location"));
      if (!next) return errors::Fail(refused(at, "the redirect's address does not parse"));
      std::string_view scheme = std::string_view(*next).substr(0, next->find(':'));
      // Schemes compare without regard to case, and the length test keeps a longer or shorter
      // scheme from passing on a shared prefix.
      if (!(scheme.size() == 5 && strncasecmp(scheme.data(), "https", 5) == 0)) {
        return errors::Fail(refused(*next, "refusing a redirect away from https"));
      }
      // requests counts the answer just received, so a redirect in the fifth answer fails here and
      // four at most are followed.
      if (requests >= maxRequests) return errors::Fail(refused(*next, "too many redirects"));
      at = *next;
      continue;
    }
    if (resp->status != 200) return errors::Fail(fmt::format("{}: {}", url, statusText(*resp)));
    return copied;
  }
}

// base must come without a trailing "/", as ValidateBase returns it, because "/dl/" is added
// directly. The list is parsed only once it has arrived whole.
Result<std::string> FetchSum(const Context& ctx, std::string_view base, std::string_view asset, const Options& opts) {
  std::string list;
  auto got = get(ctx, *client(opts), fmt::format("{}/dl/{}", base, sumsName),
                 [&](std::string_view piece) -> Status {
                   list.append(piece);
                   return {};
                 },
                 static_cast<int64_t>(maxSumsBytes));
  if (!got) return errors::Fail(got.error());
  return ParseSums(list, asset);
}

}  // namespace nuvrel::selfupdate
