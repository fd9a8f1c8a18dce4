#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>

#include "base/strutil.hpp"
#include "base/url.hpp"
#include "sanitize/utf8.hpp"
#include "selfupdate/selfupdate.hpp"

namespace nuvrel::selfupdate {

const Error ErrNotWritable = errors::New("not writable");
const Error ErrChecksumMismatch = errors::New("checksum mismatch");

NotWritableError::NotWritableError(std::string path, std::string why)
    : Node(ErrNotWritable.shared()), Path(std::move(path)), Why(std::move(why)) {}

namespace {

struct published {
  std::string_view system, processor;
};
// In the order the "no published build" message lists them.
constexpr std::array<published, 6> publishedBuilds{{
    {"darwin", "arm64"},
    {"darwin", "amd64"},
    {"linux", "amd64"},
    {"linux", "arm64"},
    {"windows", "amd64"},
    {"windows", "arm64"},
}};

// Printable ASCII throughout, so that the site shown and advised to the member is the site used: the
// sanitiser that words it would drop controls and direction marks, curl keeps bytes from 0x80 up raw
// (the URL parser takes them in a path), and our dialer looks names up as written (no IDNA). Blanks are
// left to the parser.
bool printableASCII(std::string_view site) {
  return std::ranges::all_of(site, [](char c) { return c >= ' ' && c < 0x7f; });
}

// The site quoted as "{:?}" quotes a text, and with every character outside printable ASCII escaped as
// well: "{:?}" keeps a printable letter such as the Cyrillic "\u043e", which reads as the "o" it imitates.
std::string quoted(std::string_view site) {
  struct shortForm {
    char32_t cp;
    std::string_view text;
  };
  static constexpr shortForm shortForms[] = {
      {'"', "\\\""}, {'\\', "\\\\"}, {'\t', "\\t"}, {'\n', "\\n"}, {'\r', "\\r"}};
  std::string out = "\"";
  for (size_t i = 0; i < site.size();) {
    const auto d = sanitize::utf8::DecodeAt(site, i);
    const char32_t cp = d.valid ? d.cp : static_cast<unsigned char>(site[i]);
    i += d.len;
    if (auto e = std::ranges::find(shortForms, cp, &shortForm::cp); e != std::end(shortForms)) {
      out += e->text;
    } else if (cp >= ' ' && cp < 0x7f) {
      out += static_cast<char>(cp);
    } else if (cp < 0x100) {
      out += fmt::format("\\x{:02x}", static_cast<unsigned>(cp));
    } else if (cp < 0x10000) {
      out += fmt::format("\\u{:04x}", static_cast<unsigned>(cp));
    } else {
      out += fmt::format("\\U{:08x}", static_cast<unsigned>(cp));
    }
  }
  return out + "\"";
}

// No "%" in the host: our dialer looks a name up as written, while curl decodes an escaped host ("%31"
// is dialled as 0.0.0.1), and the transport drops an IPv6 zone ("%25eth0").
bool plainHost(std::string_view host) { return host.find('%') == std::string_view::npos; }

// A name DNS can carry: at most 253 characters (a final "." aside), at most 63 between dots. A longer one
// would reach curl and fail there in curl's own words.
bool dnsSized(const url::URL& u) {
  if (u.literal6) return true;
  std::string_view name = u.host;
  if (name.ends_with('.')) name.remove_suffix(1);
  if (name.size() > 253) return false;
  for (size_t start = 0; start <= name.size();) {
    size_t dot = std::min(name.find('.', start), name.size());
    if (dot - start > 63) return false;
    start = dot + 1;
  }
  return true;
}

}  // namespace

Result<std::string> AssetName(std::string_view system, std::string_view processor) {
  std::string known;
  for (const auto& b : publishedBuilds) {
    if (b.system == system && b.processor == processor) {
      return fmt::format("nuvrel-{}-{}{}", system, processor, system == "windows" ? ".exe" : "");
    }
    known += fmt::format("{}{}/{}", known.empty() ? "" : ", ", b.system, b.processor);
  }
  return errors::Fail(fmt::format("no published build for {}/{} (there are: {})", system, processor, known));
}

// The site goes through the program's one URL parser, which takes a host only as written: an escaped
// host reads as another once curl has decoded it ("%31" is shown as "1", which is then dialled as
// 0.0.0.1). The canonical form is curl's, since curl is what dials it.
Result<std::string> ValidateBase(std::string_view site) {
  auto invalid = [&] { return errors::Fail(fmt::format("the download site {:?} is not a valid URL", site)); };
  if (!printableASCII(site)) {
    return errors::Fail(fmt::format("the download site {} must be printable ASCII", quoted(site)));
  }
  auto parsed = url::Parse(site);
  if (!parsed || !plainHost(parsed->host)) return invalid();
  // The reason comes before the site, which is long here and may be cut where it is shown.
  if (!dnsSized(*parsed)) {
    return errors::Fail(fmt::format(
        "the download site names a host longer than DNS allows (253 characters, 63 between dots): {:?}", site));
  }
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  std::string text(site);
  if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return invalid();
  if (parsed->scheme != "https") return errors::Fail(fmt::format("the download site {:?} must use https", site));
  if (parsed->hasUserinfo || site.find_first_of("?#") != std::string_view::npos) {
    return errors::Fail(fmt::format("the download site {:?} must not have credentials, a query or a fragment", site));
  }
  char* out = nullptr;
  if (curl_url_get(u.get(), CURLUPART_URL, &out, 0) != CURLUE_OK || out == nullptr) return invalid();
  std::string canonical = out;
  curl_free(out);
  while (canonical.ends_with('/')) canonical.pop_back();
  if (canonical.size() > static_cast<size_t>(maxSiteBytes)) {
    return errors::Fail(fmt::format("the download site is longer than {} characters: {:?}", maxSiteBytes, site));
  }
  return canonical;
}

Result<std::string> ParseSums(std::string_view list, std::string_view asset) {
  while (!list.empty()) {
    auto nl = list.find('\n');
    std::string_view line = list.substr(0, nl);
    list = nl == std::string_view::npos ? std::string_view{} : list.substr(nl + 1);
    std::vector<std::string_view> fields;
    for (size_t i = 0; i < line.size();) {
      while (i < line.size() && strutil::IsSpace(line[i])) ++i;
      size_t start = i;
      while (i < line.size() && !strutil::IsSpace(line[i])) ++i;
      if (i > start) fields.push_back(line.substr(start, i - start));
    }
    if (fields.size() != 2) continue;
    std::string_view name = fields[1];
    if (name.starts_with('*')) name.remove_prefix(1);
    if (name != asset) continue;
    std::string sum = strutil::AsciiLower(fields[0]);
    bool hex = sum.size() == 64 && sum.find_first_not_of("0123456789abcdef") == std::string::npos;
    if (!hex) return errors::Fail(fmt::format("{}: the sum for {} is not a SHA-256", sumsName, asset));
    return sum;
  }
  return errors::Fail(fmt::format("{} has no line for {}", sumsName, asset));
}

std::string PrevPath(const std::string& path, std::string_view system) {
  const std::string_view p = path;
  if (system == "windows" && p.size() >= 4 && strutil::EqualFold(p.substr(p.size() - 4), ".exe")) {
    return path.substr(0, path.size() - 4) + ".prev.exe";
  }
  return path + ".prev";
}

std::string OldPath(const std::string& path) { return path + ".old"; }

}  // namespace nuvrel::selfupdate
