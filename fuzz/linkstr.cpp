// fuzz-deps: nuvrel_linkstr
// fuzz-max-len: 1024
// Link strings from any bytes: parsing never crashes, and what parses formats back to a link
// string that parses to the same parts.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "linkstr/linkstr.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nuvrel::linkstr;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto link = Parse(text);
  (void)FromWeb(text, "http://localhost:8080");
  if (!link) return 0;
  auto again = Parse(Format(link->Handle, link->Server, link->Code));
  if (!again || again->Handle != link->Handle || again->Server != link->Server || again->Code != link->Code) {
    std::abort();
  }
  return 0;
}
