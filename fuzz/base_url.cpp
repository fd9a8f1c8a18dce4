// fuzz-deps: nuvrel_base
// fuzz-max-len: 4096
// Server addresses come from the configuration, the command line and link strings: parsing one must
// never crash, and what is accepted must hold together.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  nuvrel::url::IsLoopbackHost(text);
  auto u = nuvrel::url::Parse(text);
  if (!u) return 0;
  if (u->host.empty() || u->scheme.empty()) std::abort();
  // The authority comes back as it was written.
  if (text.find(u->HostPort()) == std::string_view::npos) std::abort();
  nuvrel::url::HasDotSegment(u->path);
  return 0;
}
