// fuzz-deps: nuvrel_themes
// fuzz-max-len: 4096
// The Omarchy theme's name comes from the desktop's files: the target of the current theme's link
// or the theme.name file (the first byte picks which). A name from a link is its last part, and
// there is one unless the target is all slashes; a name from the file is its first line, trimmed.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/strutil.hpp"
#include "check.hpp"
#include "themes/omarchy.hpp"

using namespace nuvrel::themes;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    const std::string name = OmarchyNameOfLink(in);
    check(name.find('/') == std::string::npos, "a name with a slash");
    check(name.empty() == (in.find_first_not_of('/') == std::string_view::npos), "a link's name lost");
    std::string_view target = in;
    while (target.ends_with('/')) target.remove_suffix(1);
    check(target.ends_with(name), "a name that is not the target's last part");
  } else {
    const std::string name = OmarchyNameOfFile(in);
    check(name.find('\n') == std::string::npos, "a name past the first line");
    check(nuvrel::strutil::TrimSpace(name) == name, "a name with blanks about it");
    check(in.substr(0, in.find('\n')).find(name) != std::string_view::npos, "a name not from the first line");
  }
  return 0;
}
