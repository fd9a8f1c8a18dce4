/*
 * Builds, reads and converts link strings. Parse is the judge the others lean on: Format reads its
 * own result back through it, and WebURL starts from a parsed link. Server and code are brought to
 * one canonical form, while the handle is kept as written. Parse explains a refusal with an error;
 * Format and WebURL return an empty string.
 */
#include "linkstr/linkstr.hpp"

#include <algorithm>

#include "base/strutil.hpp"
#include "base/url.hpp"
#include "client/baseurl.hpp"
#include "netdial/addr.hpp"

namespace nuvrel::linkstr {

const Error ErrNotLinkString = errors::New("not a link string");

namespace {

constexpr std::string_view prefix = "nuvrel-link:";
constexpr size_t maxLen = 512;

const char* const notComplete = "That link string is not complete. Copy it again from the other device.";
const char* const badHandle = "The handle in that link string is not valid.";
const char* const badCode = "The code in that link string is not a link code.";
const char* const badServer = "The server in that link string is not a valid address.";
const char* const notHTTPS =
    "The server in that link string does not use https. Only a server on this computer (loopback) may use http.";

// With "#", "?" and "%" excluded, the server part cannot carry a fragment, a query or an escape
// into ValidateBaseURL.
bool allowedByte(char c) {
  auto b = static_cast<unsigned char>(c);
  return b >= 0x21 && b <= 0x7e && c != '#' && c != '%' && c != '?' && c != '\\';
}

}  // namespace

bool IsLinkString(std::string_view s) { return strutil::StartsWithFold(strutil::TrimSpace(s), prefix); }

bool validHandle(std::string_view s) {
  return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// At most five digits keep v below 100000, so it cannot overflow. Leading zeros pass, "00080"
// being 80; "0" and "65536" do not.
bool validPort(std::string_view s) {
  if (s.empty() || s.size() > 5 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  int v = 0;
  for (char c : s) v = v * 10 + (c - '0');
  return v >= 1 && v <= 65535;
}

// Works with or without a port. In "[::1]" the last colon lies inside the brackets, so
// SplitHostPort fails, the whole text is used and its brackets are stripped.
bool loopback(std::string_view hostport) {
  auto split = netdial::SplitHostPort(hostport);
  std::string_view host = split ? std::string_view(split->host) : hostport;
  while (!host.empty() && (host.front() == '[' || host.front() == ']')) host.remove_prefix(1);
  while (!host.empty() && (host.back() == '[' || host.back() == ']')) host.remove_suffix(1);
  return url::IsLoopbackHost(host);
}

std::optional<std::string> NormalizeCode(std::string_view s) {
  const std::string up = strutil::AsciiUpper(s);
  std::string chars;
  if (up.size() == 16) {
    chars = up;
  } else if (up.size() == 19) {
    // 19 is 16 characters and three hyphens. A hyphen anywhere else lands in chars and is refused
    // by the alphabet test below.
    for (size_t i = 0; i < 19; ++i) {
      if (i == 4 || i == 9 || i == 14) {
        if (up[i] != '-') return std::nullopt;
      } else {
        chars += up[i];
      }
    }
  } else {
    return std::nullopt;
  }
  if (!std::all_of(chars.begin(), chars.end(),
                   [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '2' && c <= '7'); })) {
    return std::nullopt;
  }
  return chars.substr(0, 4) + "-" + chars.substr(4, 4) + "-" + chars.substr(8, 4) + "-" + chars.substr(12, 4);
}

Result<Link> Parse(std::string_view s) {
  s = strutil::TrimSpace(s);
  if (!IsLinkString(s)) return errors::Fail(ErrNotLinkString);
  if (s.size() > maxLen || !std::all_of(s.begin(), s.end(), allowedByte)) return errors::Fail(notComplete);
  std::string_view rest = s.substr(prefix.size());
  // The handle ends at the first "@" and the code starts after the last "/", because the server
  // between them may have a path. slash < at + 2 refuses an empty server: in "a@/X" at is 1 and
  // slash is 2.
  size_t at = rest.find('@');
  size_t slash = rest.rfind('/');
  if (at == std::string_view::npos || at == 0 || slash == std::string_view::npos || slash < at + 2 ||
      slash + 1 == rest.size()) {
    return errors::Fail(notComplete);
  }
  std::string_view handle = rest.substr(0, at);
  if (!validHandle(handle)) return errors::Fail(badHandle);
  auto code = NormalizeCode(rest.substr(slash + 1));
  if (!code) return errors::Fail(badCode);
  std::string_view server = rest.substr(at + 1, slash - at - 1);
  if (server.find('@') != std::string_view::npos || server.find("//") != std::string_view::npos) {
    return errors::Fail(badServer);
  }
  std::string_view host = server.substr(0, server.find('/'));
  if (host.empty()) return errors::Fail(badServer);
  // The string carries no scheme, so it is derived from the host: http for loopback, https for
  // every other. Format refuses a server whose scheme would not come back this way.
  auto base = client::ValidateBaseURL((loopback(host) ? "http://" : "https://") + std::string(server));
  if (!base) {
    // The message depends on the word "https" in ValidateBaseURL's error text, so rewording that
    // text changes what the user is told.
    return errors::Fail(base.error().text().find("https") != std::string::npos ? notHTTPS : badServer);
  }
  if (!base->port.empty() && !validPort(base->port)) return errors::Fail(badServer);
  return Link{std::string(handle), base->String(), *code};
}

std::string Format(std::string_view handle, std::string_view server, std::string_view code) {
  if (!validHandle(handle)) return "";
  auto normal = NormalizeCode(code);
  if (!normal) return "";
  auto base = client::ValidateBaseURL(strutil::TrimSpace(server));
  if (!base) return "";
  if (base->scheme != (loopback(base->HostPort()) ? "http" : "https")) return "";
  std::string out = std::string(prefix) + std::string(handle) + "@" + base->HostPort() + base->path + "/" + *normal;
  // Reading the result back catches what the separate parts do not show, such as a total above
  // maxLen or a path byte that allowedByte refuses.
  auto back = Parse(out);
  if (!back || back->Server != base->String() || back->Handle != handle) return "";
  return out;
}

std::string WebURL(std::string_view web, std::string_view link) {
  auto parsed = Parse(link);
  if (!parsed) return "";
  auto base = client::ValidateBaseURL(strutil::TrimSpace(web));
  if (!base) return "";
  const std::string addr = base->String();
  // When the web client is on the link's own server, handle and code are enough, and FromWeb can
  // rebuild the rest. Browsers do not send the part after "#" with the request, so the code stays
  // out of it.
  if (addr == parsed->Server) {
    std::string bare = parsed->Code;
    std::erase(bare, '-');
    return addr + "/web/#link=" + parsed->Handle + "/" + bare;
  }
  return addr + "/web/#link=" + std::string(link);
}

std::string FromWeb(std::string_view value, std::string_view server) {
  value = strutil::TrimSpace(value);
  if (value.empty() || IsLinkString(value)) return std::string(value);
  size_t slash = value.find('/');
  // Exactly one slash suggests "<handle>/<code>". "ann@host/CODE" has one too, but "ann@host" is
  // no valid handle, so Format returns "" and the text gets the prefix below. That last result is
  // not checked here and still needs Parse.
  if (slash != std::string_view::npos && value.find('/', slash + 1) == std::string_view::npos) {
    std::string made = Format(value.substr(0, slash), server, value.substr(slash + 1));
    if (!made.empty()) return made;
  }
  return std::string(prefix) + std::string(value);
}

}  // namespace nuvrel::linkstr
