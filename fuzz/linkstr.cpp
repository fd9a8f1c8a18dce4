// fuzz-deps: nuvrel_linkstr
// fuzz-max-len: 1024
// Link strings from any bytes: parsing never crashes; what parses formats back to a link string
// with the same parts, and its web form on its own server comes back through FromWeb unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/strutil.hpp"
#include "linkstr/linkstr.hpp"

namespace {

using namespace nuvrel::linkstr;

bool same(const Link& a, const Link& b) { return a.Handle == b.Handle && a.Server == b.Server && a.Code == b.Code; }

void check(bool ok) {
  if (!ok) std::abort();
}

// The size of the link string Format writes for the parts.
size_t writtenSize(const Link& l) {
  const std::string_view server = std::string_view(l.Server).substr(l.Server.find("://") + 3);
  return std::string_view("nuvrel-link:").size() + l.Handle.size() + 1 + server.size() + 1 + l.Code.size();
}

// A launch value comes back as it was, as the prefix before it (for Parse to refuse or read), or,
// for a short form, as a link string for the given server.
void fromWeb(std::string_view value, std::string_view server) {
  value = nuvrel::strutil::TrimSpace(value);
  const std::string made = FromWeb(value, server);
  if (value.empty() || IsLinkString(value)) return check(made == value);
  if (made == "nuvrel-link:" + std::string(value)) return (void)Parse(made);
  auto link = Parse(made);
  const size_t slash = value.find('/');
  check(link && link->Handle == value.substr(0, slash) && NormalizeCode(value.substr(slash + 1)) == link->Code);
  check(Format(link->Handle, server, link->Code) == made);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const servers[] = {"http://localhost:8080", "https://b.example/board", "http://[::1]:9",
                                        "https://b.example:65535"};
  if (size == 0) return 0;
  const std::string_view server = servers[data[0] % 4];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);

  fromWeb(text, server);
  auto link = Parse(text);
  if (!link) return 0;
  const std::string formatted = Format(link->Handle, link->Server, link->Code);
  // Grouping the code adds up to three bytes: a link string near the limit may not fit written out.
  if (formatted.empty()) return check(writtenSize(*link) > 512), 0;
  auto again = Parse(formatted);
  check(again && same(*again, *link));

  // The short web form on the link's own server turns back into the same link.
  const std::string web = WebURL(link->Server, text);
  const std::string marker = link->Server + "/web/#link=";
  check(web.starts_with(marker));
  auto back = Parse(FromWeb(web.substr(marker.size()), link->Server));
  check(back && same(*back, *link));
  return 0;
}
