// fuzz-deps: nuvrel_selfupdate nuvrel_sanitize CURL::libcurl
// fuzz-max-len: 4096
// The self-update's download site comes from the command line or the board document, and the
// version line from the program it put in place. The first byte picks which:
// - the site: an accepted one is https without credentials, query, fragment or trailing "/", is
//   its own canonical form and printed whole on the line that shows it (what the member is shown is
//   what is used), names as written the host that curl dials, and that host and each of its labels
//   fit DNS;
// - the output of "version": a version found is the rest of the first line after "nuvrel ", short
//   and without blank, tab or ESC, and reads back from the line the version command prints.
#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/strutil.hpp"
#include "base/url.hpp"
#include "check.hpp"
#include "sanitize/sanitize.hpp"
#include "selfupdate/selfupdate.hpp"

using namespace nuvrel::selfupdate;

namespace {

// The host curl connects to for a URL, without the brackets of an IP literal.
std::string dialled(const std::string& url) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  char* out = nullptr;
  if (curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK ||
      curl_url_get(u.get(), CURLUPART_HOST, &out, 0) != CURLUE_OK || out == nullptr) {
    return "";
  }
  std::string host = out;
  curl_free(out);
  if (host.starts_with('[')) host = host.substr(1, host.size() - 2);
  return host;
}

void site(std::string_view in) {
  auto base = ValidateBase(in);
  if (!base) {
    check(!base.error().text().empty(), "a refusal without words");
    return;
  }
  const std::string& b = *base;
  check(nuvrel::strutil::AsciiLower(b.substr(0, 8)) == "https://", "an accepted site that is not https");
  check(b.find_first_of("?#") == std::string::npos, "an accepted site with a query or a fragment");
  check(!b.ends_with('/'), "an accepted site with a trailing slash");
  auto again = ValidateBase(b);
  check(again.has_value() && *again == b, "the canonical site is not its own canonical form");
  check(nuvrel::sanitize::Line(b, maxSiteBytes) == b, "an accepted site that the printed line changes or cuts");
  auto written = nuvrel::url::Parse(b);
  check(written && written->host == dialled(b), "the site shows another host than the one dialled");
  if (written->literal6) return;
  std::string_view name = written->host;
  if (name.ends_with('.')) name.remove_suffix(1);
  check(name.size() <= 253, "an accepted host longer than DNS allows");
  for (size_t start = 0; start <= name.size();) {
    const size_t dot = std::min(name.find('.', start), name.size());
    check(dot - start <= 63, "an accepted host with a label longer than DNS allows");
    start = dot + 1;
  }
}

void versionOutput(std::string_view in) {
  const std::string v = VersionOfOutput(in);
  if (v.empty()) return;
  check(v.size() <= 100 && v.find_first_of(" \t\x1b") == std::string::npos, "a version with a blank or ESC");
  const std::string_view text = nuvrel::strutil::TrimSpace(in);
  const std::string_view line = nuvrel::strutil::TrimSpace(text.substr(0, text.find('\n')));
  check(line == "nuvrel " + v, "a version that is not the rest of the first line");
  check(VersionOfOutput("nuvrel " + v + "\n") == v, "the version command's own line reads otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    site(rest);
  } else {
    versionOutput(rest);
  }
  return 0;
}
