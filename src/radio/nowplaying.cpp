// The fetch of a station's status document: a small HTTP client that reaches only public addresses
// unless the board itself is local, and follows redirects itself so that each hop is checked.
#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <span>

#include "base/strutil.hpp"
#include "netdial/addr.hpp"
#include "netdial/dialer.hpp"
#include "netdial/transport.hpp"
#include "radio/radio.hpp"

namespace nuvrel::radio {

namespace {

using namespace std::chrono_literals;

constexpr auto connectLimit = 5s;
constexpr auto tlsLimit = 5s;
constexpr auto requestLimit = 5s;
constexpr int maxRequestsBeforeRedirect = 3;
constexpr size_t maxDocument = 256 * 1024;

const Error errNonPublic = errors::New("radio: refusing to connect to a non-public address");
const Error errTooManyRedirects = errors::New("radio: too many redirects");
const Error errRedirectScheme = errors::New("radio: redirect to a non-http(s) address");
const Error errNotHTTP = errors::New("radio: not an http(s) address");
const Error errTooLarge = errors::New("radio: status document is too large");
// The answer is not 200: its body is not read.
const Error errNotOK = errors::New("radio: not 200");

struct prefix {
  std::array<uint8_t, 16> bytes;
  int bits;
};

// Not reachable on the public internet: the special-purpose ranges that are not globally reachable.
constexpr prefix closed4[] = {
    {{0}, 8},              // "this network"
    {{10}, 8},             // private
    {{100, 64}, 10},       // shared address space (carrier-grade NAT)
    {{127}, 8},            // loopback
    {{169, 254}, 16},      // link-local
    {{172, 16}, 12},       // private
    {{192, 0, 0}, 24},     // protocol assignments
    {{192, 0, 2}, 24},     // documentation
    {{192, 168}, 16},      // private
    {{198, 18}, 15},       // benchmarking
    {{198, 51, 100}, 24},  // documentation
    {{203, 0, 113}, 24},   // documentation
    {{224}, 4},            // multicast
    {{240}, 4},            // reserved, broadcast included
};

constexpr prefix closed6[] = {
    {{}, 128},                                                // unspecified
    {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 128},  // loopback
    {{0x00, 0x64, 0xff, 0x9b}, 96},                           // NAT64, an IPv4 address inside
    {{0x00, 0x64, 0xff, 0x9b, 0x00, 0x01}, 48},               // local-use NAT64
    {{0x01, 0x00}, 64},                                       // discard-only
    {{0x20, 0x01, 0x00, 0x02, 0x00, 0x00}, 48},               // benchmarking
    {{0x20, 0x01, 0x0d, 0xb8}, 32},                           // documentation
    {{0x20, 0x02}, 16},                                       // 6to4, an IPv4 address inside
    {{0xfc}, 7},                                              // unique local
    {{0xfe, 0x80}, 10},                                       // link-local
    {{0xfe, 0xc0}, 10},                                       // site-local
    {{0xff}, 8},                                              // multicast
};

bool within(std::span<const uint8_t> addr, const prefix& p) {
  for (int bit = 0; bit < p.bits; ++bit) {
    const int mask = 0x80 >> (bit % 8);
    if ((addr[bit / 8] & mask) != (p.bytes[bit / 8] & mask)) return false;
  }
  return true;
}

Status refuseNonPublic(std::string_view, std::string_view address, int) {
  std::string why;
  auto hp = netdial::SplitHostPort(address, &why);
  if (!hp) return errors::Fail(why);
  auto ip = netdial::ParseIP(hp->host);
  if (!ip || !publicIP(*ip)) return errors::Fail(errNonPublic);
  return {};
}

bool followed(int status) { return status == 301 || status == 302 || status == 303 || status == 307 || status == 308; }

}  // namespace

bool publicIP(const netdial::IPAddr& ip) {
  const netdial::IPAddr a = ip.Unmap();
  const auto bytes = a.Bytes();
  for (const prefix& p : a.Is4() ? std::span<const prefix>(closed4) : std::span<const prefix>(closed6)) {
    if (within(bytes, p)) return false;
  }
  return true;
}

class HTTPClient {
 public:
  HTTPClient(bool allowLocal, std::shared_ptr<netdial::Resolver> resolver) {
    auto d = std::make_shared<netdial::Dialer>();
    d->resolver = resolver ? std::move(resolver) : netdial::NewSystemResolver();
    d->ConnectTimeout = connectLimit;
    if (!allowLocal) d->Control = refuseNonPublic;
    // No proxy: the address check must see the station's own server.
    t_ = netdial::NewTransport(
        d, {.TLSHandshakeTimeout = tlsLimit, .KeepAlive = false, .EnvProxy = false, .Compression = false});
  }

  // One GET within the request limit, redirects included; the final answer's body goes to sink.
  Result<netdial::HTTPResponse> Get(const Context& parent, std::string address,
                                    const std::vector<netdial::HTTPHeader>& headers,
                                    const netdial::BodySink& sink) const {
    const Context ctx = parent.WithTimeout(requestLimit);
    netdial::HTTPRequest req;
    req.headers = headers;
    req.sink = [&sink](const netdial::HTTPResponse& head, std::string_view piece) -> Status {
      if (followed(head.status) && !head.Header("Location").empty()) return {};  // a hop's own body
      return sink(head, piece);
    };
    for (int requests = 1;; ++requests) {
      req.url = address;
      auto got = t_->Do(ctx, req);
      if (!got || !followed(got->status) || got->RedirectURL.empty()) return got;
      if (requests > maxRequestsBeforeRedirect) return errors::Fail(errTooManyRedirects);
      const std::string scheme =
          strutil::AsciiLower(std::string_view(got->RedirectURL).substr(0, got->RedirectURL.find(':')));
      if (scheme != "http" && scheme != "https") return errors::Fail(errRedirectScheme);
      address = got->RedirectURL;
    }
  }

 private:
  std::shared_ptr<netdial::Transport> t_;
};

std::shared_ptr<const HTTPClient> NowPlayingClient(bool allowLocal, std::shared_ptr<netdial::Resolver> resolver) {
  return std::make_shared<const HTTPClient>(allowLocal, std::move(resolver));
}

std::shared_ptr<const HTTPClient> NowPlayingClient(bool allowLocal) { return NowPlayingClient(allowLocal, nullptr); }

Result<std::string> FetchNowPlaying(const Context& ctx, const std::shared_ptr<const HTTPClient>& client,
                                    const std::string& statusURL, const std::string& streamURL) {
  if (!ValidURL(statusURL) || !ValidURL(streamURL)) return errors::Fail(errNotHTTP);
  const auto c = client ? client : NowPlayingClient(false);
  int status = 0;
  std::string doc;
  auto sink = [&](const netdial::HTTPResponse& head, std::string_view piece) -> Status {
    if (head.status != 200) {
      status = head.status;
      return errors::Fail(errNotOK);
    }
    if (doc.size() + piece.size() > maxDocument) return errors::Fail(errTooLarge);
    doc.append(piece);
    return {};
  };
  auto got = c->Get(ctx, statusURL, {{"Accept", "application/json"}, {"User-Agent", "nuvrel-radio"}}, sink);
  if (!got && errors::is(got.error(), errNotOK))
    return errors::Fail(fmt::format("radio: status document answered {}", status));
  if (!got) return errors::Fail(got.error());
  if (got->status != 200) return errors::Fail(fmt::format("radio: status document answered {}", got->status));
  return TitleFromStatus(doc, streamURL);
}

}  // namespace nuvrel::radio
