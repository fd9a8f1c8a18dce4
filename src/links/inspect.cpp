/*
 * Judges one link at a time. Size, UTF-8 and scheme are checked first, then the authority is cut
 * into userinfo, host and port, the host is normalised, and the whole goes through the URL parser
 * check. A link that fails one step yields nothing; one that passes comes back as an Info whose
 * flags describe its host. The pieces are views into the caller's link, so HostStart and HostEnd
 * are byte offsets into the text as given, not into the decoded host.
 */
#include <algorithm>

#include "base/strutil.hpp"
#include "links/detail.hpp"
#include "links/links.hpp"
#include "sanitize/utf8.hpp"

namespace nuvrel::links {
namespace {

constexpr std::size_t kMaxLink = 2048;
constexpr std::size_t kLongLink = 200;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding by the URL host rules: only bytes from 0x80 up (and "%" itself) may be escaped,
// and the result must be UTF-8.
std::optional<std::string> decodeHost(std::string_view host) {
  std::string out;
  for (std::size_t i = 0; i < host.size(); ++i) {
    if (host[i] != '%') {
      out.push_back(host[i]);
      continue;
    }
    // i + 2 is the index of the second digit, so an escape cut off by the end of the host fails
    // before either digit is read: in "a%4" i is 1 and 3 >= 3.
    if (i + 2 >= host.size()) return std::nullopt;
    const int hi = hexValue(host[i + 1]), lo = hexValue(host[i + 2]);
    // hi < 8 is the test for a byte below 0x80: "%C3" gives 12 and 3 and passes as 0xC3, while
    // "%2E" gives hi 2 and is refused, so a dot cannot arrive escaped.
    if (hi < 0 || lo < 0 || (hi < 8 && host.substr(i, 3) != "%25")) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  if (!sanitize::utf8::Valid(out)) return std::nullopt;
  return out;
}

// True for an empty view too, which lets splitAuthority accept a link with no port or with a bare
// ":" after the host.
bool allDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct Authority {
  std::string_view userinfo;
  std::string_view host;  // brackets included
  std::string_view port;
  std::size_t hostStart = 0;
};

// Splits the authority that starts at byte `start` of the link.
std::optional<Authority> splitAuthority(std::string_view link, std::size_t start) {
  const std::size_t end = std::min(link.find_first_of("/?#", start), link.size());
  std::string_view hostPort = link.substr(start, end - start);
  Authority a;
  a.hostStart = start;
  // The last "@" splits: "a@b@host" has userinfo "a@b" and host "host". hostStart moves by as many
  // bytes as are removed, so it stays an offset into link.
  if (const std::size_t at = hostPort.rfind('@'); at != std::string_view::npos) {
    a.userinfo = hostPort.substr(0, at);
    hostPort.remove_prefix(at + 1);
    a.hostStart += at + 1;
  }
  // Brackets are handled first because an IPv6 host has colons of its own, and the rfind below
  // would take its last group for a port.
  if (hostPort.starts_with('[')) {
    const std::size_t close = hostPort.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view after = hostPort.substr(close + 1);
    if (!after.empty() && after[0] != ':') return std::nullopt;
    a.host = hostPort.substr(0, close + 1);
    if (!after.empty()) a.port = after.substr(1);
  } else if (const std::size_t colon = hostPort.rfind(':'); colon != std::string_view::npos) {
    a.host = hostPort.substr(0, colon);
    a.port = hostPort.substr(colon + 1);
  } else {
    a.host = hostPort;
  }
  if (!allDigits(a.port) || a.host.empty() || a.host == "[]") return std::nullopt;
  return a;
}

// The host as it is judged: decoded, without brackets, lower case, without one trailing ".".
std::optional<std::string> normalHost(std::string_view raw) {
  std::string host(raw);
  if (host.find('%') != std::string::npos) {
    auto decoded = decodeHost(host);
    if (!decoded) return std::nullopt;
    host = std::move(*decoded);
  }
  const std::size_t first = host.find_first_not_of("[]");
  if (first == std::string::npos) return std::nullopt;
  host = host.substr(first, host.find_last_not_of("[]") - first + 1);
  host = detail::LowerCase(host);
  if (host.ends_with('.')) host.pop_back();
  // Removing the dot can leave nothing, as with ".", hence the empty test here. "%25" passes
  // decodeHost, but the "%" it becomes is refused at this point.
  if (host.empty() || detail::HoldsStop(host) || host.find_first_of("%/@") != std::string::npos) return std::nullopt;
  return host;
}

}  // namespace

std::optional<Info> Inspect(std::string_view link) {
  if (link.empty() || link.size() > kMaxLink || !sanitize::utf8::Valid(link) || detail::HoldsStop(link)) {
    return std::nullopt;
  }
  Info info;
  if (strutil::StartsWithFold(link, "https://")) {
    info.Scheme = "https";
  } else if (strutil::StartsWithFold(link, "http://")) {
    info.Scheme = "http";
  } else {
    return std::nullopt;
  }
  // The 3 covers "://", so for "https" the authority starts at byte 8.
  const auto authority = splitAuthority(link, info.Scheme.size() + 3);
  if (!authority) return std::nullopt;
  const auto host = normalHost(authority->host);
  if (!host) return std::nullopt;
  detail::HostForms forms = detail::MakeHostForms(*host);

  info.HostStart = authority->hostStart;
  info.HostEnd = authority->hostStart + authority->host.size();
  const bool bracketed = authority->host.starts_with('[');
  // The parser check sees the ASCII form in place of the host. A bracketed link is checked as
  // written, because normalHost took the brackets off and the colons of the address would then
  // stand bare.
  const std::string parsed =
      bracketed ? std::string(link)
                : std::string(link.substr(0, info.HostStart)) + forms.ascii + std::string(link.substr(info.HostEnd));
  if (!detail::ParsesAsURL(parsed)) return std::nullopt;

  info.URL = std::string(link);
  info.Userinfo = std::string(authority->userinfo);
  // Both tests are needed: the first catches letters written directly or percent-escaped, the
  // second names already in Punycode, whose bytes are all ASCII.
  info.Lookalike =
      std::any_of(host->begin(), host->end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) ||
      forms.ascii.find("xn--") != std::string::npos;
  info.MixedScript = detail::MixedScript(forms.display);
  info.Shortener = detail::IsShortener(forms.display);
  info.IP = detail::IsNumericHost(*host);
  info.Long = link.size() > kLongLink;
  // The two forms are moved out from here on, so the comparison and the flags above must come
  // first.
  if (forms.ascii != forms.display) info.ASCIIHost = std::move(forms.ascii);
  info.Host = std::move(forms.display);
  return info;
}

bool Openable(std::string_view link) { return Inspect(link).has_value(); }

bool Info::Warned() const { return !Userinfo.empty() || Lookalike || MixedScript || Shortener || IP; }

// A link with letters outside ASCII in its path carries no warning for them, yet the byte range
// still keeps it from being a hyperlink.
bool Info::Hyperlinkable() const {
  return !Warned() && URL.size() <= kMaxLink &&
         std::all_of(URL.begin(), URL.end(), [](char c) { return c >= 0x21 && c <= 0x7E; });
}

bool Info::Plain() const { return Scheme == "http"; }

}  // namespace nuvrel::links
