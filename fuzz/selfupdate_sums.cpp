// fuzz-deps: nuvrel_selfupdate
// fuzz-max-len: 8192
// The checksum list comes from the download site: any list gives the asset's SHA-256, in lower
// case, or an error. The first line names the asset looked for; the rest is the list.
#include <cstdint>
#include <string>
#include <string_view>

#include "check.hpp"
#include "selfupdate/selfupdate.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto nl = in.find('\n');
  const std::string_view asset = in.substr(0, nl);
  const std::string_view list = nl == std::string_view::npos ? std::string_view{} : in.substr(nl + 1);
  if (auto sum = nuvrel::selfupdate::ParseSums(list, asset)) {
    check(sum->size() == 64 && sum->find_first_not_of("0123456789abcdef") == std::string::npos,
          "a sum that is not a lower-case SHA-256");
  }
  return 0;
}
