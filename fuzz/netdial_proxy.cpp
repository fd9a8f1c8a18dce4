// fuzz-deps: nuvrel_netdial
// fuzz-max-len: 4096
// What a proxy and the proxy variables say comes from outside: the answer's status line, a proxy
// variable read as a URL, and a no_proxy list against a host. The first byte picks which.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.hpp"
#include "netdial/proxy.hpp"

using namespace nuvrel::netdial;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      const int status = ProxyReplyStatus(rest);
      check(status == 0 || rest.starts_with("HTTP/"), "a status from a line that is no status line");
      break;
    }
    case 1: {
      const std::string url = ProxyURLOf(std::string(rest));
      check(url.empty() == rest.empty(), "a proxy variable lost or made up");
      if (auto p = ParseProxy(url)) check(!p->host.empty() && !p->port.empty(), "a proxy without host or port");
      break;
    }
    default: {
      // The list, a NUL, then the host.
      const auto nul = rest.find('\0');
      const std::string_view list = rest.substr(0, nul);
      const std::string_view host = nul == std::string_view::npos ? std::string_view{} : rest.substr(nul + 1);
      if (ProxyExempts(list, host)) check(!list.empty(), "an empty list exempts a host");
      check(ProxyExempts("*", host), "\"*\" does not exempt every host");
      break;
    }
  }
  return 0;
}
