// fuzz-deps: nuvrel_version
// fuzz-max-len: 256
// Version stamps come from the board document: any two order consistently or not at all. The input
// is the two stamps with a NUL between them.
#include <cstdint>
#include <string_view>

#include "check.hpp"
#include "version/version.hpp"

using namespace nuvrel::version;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto nul = in.find('\0');
  const std::string_view a = in.substr(0, nul);
  const std::string_view b = nul == std::string_view::npos ? std::string_view{} : in.substr(nul + 1);
  const Order ab = Compare(a, b), ba = Compare(b, a);
  check(ab.ok == (Comparable(a) && Comparable(b)), "an order of a stamp that does not read");
  check(ab.ok == ba.ok && ab.order == -ba.order, "two stamps ordered both ways");
  if (Comparable(a)) check(Compare(a, a).ok && Compare(a, a).order == 0, "a stamp unequal to itself");
  check(Older(a, b) == (ab.ok && ab.order < 0), "older disagrees with the order");
  return 0;
}
