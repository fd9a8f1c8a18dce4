/*
 * Makes one HTTP request with libcurl and returns what came back. Fetch sets up a fresh handle per
 * call, the two callbacks fill the result's body and headers during the transfer, and a transport
 * failure shows up in the result's code and error instead of as an exception.
 */
#include "board/fetch.hpp"

#include <memory>

namespace nuvrel::testboard {

namespace {

struct Global {
  Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

size_t onBody(char* data, size_t size, size_t n, void* user) {
  static_cast<std::string*>(user)->append(data, size * n);
  // Any count other than the one offered makes libcurl abort the transfer.
  return size * n;
}

size_t onHeader(char* data, size_t size, size_t n, void* user) {
  std::string_view line(data, size * n);
  const auto colon = line.find(':');
  // The status line and the blank line that ends the head arrive here too; without a colon they
  // are passed over.
  if (colon != std::string_view::npos) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
    static_cast<std::vector<Header>*>(user)->emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return size * n;
}

}  // namespace

std::string Fetched::HeaderValue(std::string_view name) const {
  for (const auto& [n, v] : headers) {
    if (EqualFold(n, name)) return v;
  }
  return {};
}

Fetched Fetch(const std::string& url, const FetchOptions& opts) {
  // A function-local static, so libcurl's global setup runs once, before the first handle is made,
  // even when several threads call at the same time.
  static Global global;
  Fetched out;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h(curl_easy_init(), curl_easy_cleanup);
  char err[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  for (const auto& hdr : opts.headers) headers = curl_slist_append(headers, hdr.c_str());
  if (!opts.bearer.empty()) headers = curl_slist_append(headers, ("Authorization: Bearer " + opts.bearer).c_str());
  curl_easy_setopt(h.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(h.get(), CURLOPT_CUSTOMREQUEST, opts.method.c_str());
  // An empty POST goes through here too, so that it is sent with a length of zero. libcurl does
  // not copy the body, so opts must live until the transfer ends.
  if (opts.method == "POST" || !opts.body.empty()) {
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDS, opts.body.c_str());
    curl_easy_setopt(h.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(opts.body.size()));
  }
  curl_easy_setopt(h.get(), CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(h.get(), CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(h.get(), CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(opts.timeout.count()));
  curl_easy_setopt(h.get(), CURLOPT_ERRORBUFFER, err);
  if (opts.expect100.count() > 0) {
    curl_easy_setopt(h.get(), CURLOPT_EXPECT_100_TIMEOUT_MS, static_cast<long>(opts.expect100.count()));
  }
  curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &out.body);
  curl_easy_setopt(h.get(), CURLOPT_HEADERFUNCTION, onHeader);
  curl_easy_setopt(h.get(), CURLOPT_HEADERDATA, &out.headers);
  curl_blob ca{const_cast<char*>(opts.caPem.data()), opts.caPem.size(), CURL_BLOB_COPY};
  if (!opts.caPem.empty()) curl_easy_setopt(h.get(), CURLOPT_CAINFO_BLOB, &ca);
  out.code = curl_easy_perform(h.get());
  curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &out.status);
  out.error = err;
  // Freed after the transfer because the handle keeps a pointer to the list, not a copy.
  curl_slist_free_all(headers);
  return out;
}

}  // namespace nuvrel::testboard
