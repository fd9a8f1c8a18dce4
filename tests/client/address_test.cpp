/*
 * Checks how a server address is accepted, reduced to an audience and extended with paths and
 * queries. ValidateBaseURL gives either a tidied URL or an error with a fixed sentence, and
 * Audience takes only a URL that has passed it. The path helpers are tested apart from it, on
 * plain strings. Most tests are tables of input and exact expected text, so a change of wording or
 * escaping shows here.
 */
#include <gtest/gtest.h>

#include "client/baseurl.hpp"
#include "client/paths.hpp"

namespace nuvrel::client {
namespace {

TEST(ValidateBaseURL, AcceptsHttpsAndLoopbackHttp) {
  struct {
    std::string_view url, want;
  } cases[] = {
      {"https://board.example", "https://board.example"},
      {"https://board.example/api//", "https://board.example/api"},
      {"HTTPS://Board.Example:8443/x/", "https://Board.Example:8443/x"},
      {"http://localhost:8080", "http://localhost:8080"},
      {"http://LocalHost/", "http://LocalHost"},
      {"http://127.0.0.2", "http://127.0.0.2"},
      {"http://[::1]:9000/", "http://[::1]:9000"},
      {"http://[::ffff:127.0.0.1]/", "http://[::ffff:127.0.0.1]"},
      {"https://h/?", "https://h"},
      {"https://[fe80::1%25eth0]:8443/api", "https://[fe80::1%25eth0]:8443/api"},
      {"https://h/a%2Fb", "https://h/a%2Fb"},
  };
  for (const auto& c : cases) {
    auto got = ValidateBaseURL(c.url);
    ASSERT_TRUE(got) << c.url << ": " << got.error().text();
    EXPECT_EQ(got->String(), c.want);
  }
  // The host field holds the address without the brackets that String() writes.
  EXPECT_EQ(ValidateBaseURL("http://[::1]:9000/v")->host, "::1");
}

// The table also fixes which sentence applies. Plain http to a host that is not loopback gets
// loopOnly, while ftp gets httpsOnly. Dot segments count as not valid even when written as %2E%2e.
TEST(ValidateBaseURL, RefusesWithItsSentence) {
  const std::string_view notValid = "server URL is not valid";
  const std::string_view extras = "server URL must not contain credentials, a query or a fragment";
  const std::string_view loopOnly = "server URL must use https unless the host is loopback";
  const std::string_view httpsOnly = "server URL must use https";
  struct {
    std::string_view url, want;
  } cases[] = {
      {"board.example", notValid},
      {"", notValid},
      {"https://", notValid},
      {"https:///path", notValid},
      {"https://a b/", notValid},
      {"https://h:99999/", notValid},
      {"https://[zz]/", notValid},
      {"mailto:a@b", notValid},
      {"https://h/api/%zz", notValid},
      {"https://h/%", notValid},
      {"https://h/api/../admin", notValid},
      {"https://h/./api", notValid},
      {"https://h/api/%2E%2e", notValid},
      {"https://exa%2Fmple.com", notValid},
      {"https:/h", notValid},
      {"http://127.1/", loopOnly},
      {"https://u:p@h/", extras},
      {"https://h/?a=1", extras},
      {"https://h/#top", extras},
      {"http://board.example", loopOnly},
      {"http://localhost.", loopOnly},
      {"http://128.0.0.1", loopOnly},
      {"http://[::2]/", loopOnly},
      {"ftp://board.example", httpsOnly},
      {"gopher://board.example", httpsOnly},
  };
  for (const auto& c : cases) {
    auto got = ValidateBaseURL(c.url);
    ASSERT_FALSE(got) << c.url;
    EXPECT_EQ(got.error().text(), c.want) << c.url;
  }
}

TEST(ValidateBaseURL, LoopbackHosts) {
  for (auto h : {"localhost", "LOCALHOST", "127.0.0.1", "127.255.0.9", "::1", "::ffff:127.0.0.5"}) {
    EXPECT_TRUE(isLoopbackHost(h)) << h;
  }
  for (auto h : {"localhost.", "example.com", "10.0.0.1", "::", "0.0.0.0", "127.1", "::ffff:10.0.0.1", ""}) {
    EXPECT_FALSE(isLoopbackHost(h)) << h;
  }
}

// Spellings of one server must give one audience: the host is lowered, its trailing dot, the path
// and the scheme's default port go. Port 8443 stays, as it names a different server.
TEST(Audience, NormalisesHostAndDefaultPort) {
  auto audience = [](std::string_view url) { return Audience(*ValidateBaseURL(url)); };
  EXPECT_EQ(audience("https://Board.Example.:443/api"), "https://board.example");
  EXPECT_EQ(audience("https://board.example"), "https://board.example");
  EXPECT_EQ(audience("https://board.example:8443"), "https://board.example:8443");
  EXPECT_EQ(audience("http://localhost:80/"), "http://localhost");
  EXPECT_EQ(audience("http://[::1]:8080"), "http://[::1]:8080");
  EXPECT_EQ(audience("https://[::1]"), "https://[::1]");
}

// A lone "." or ".." is escaped in full, since URL handling could otherwise resolve it and change
// the path. "..." has no such meaning and stays. Other text is escaped byte by byte, so é becomes
// %C3%A9.
TEST(Paths, OneEscapedSegment) {
  struct {
    std::string_view in, want;
  } cases[] = {
      {"ana", "ana"},   {"a/b c", "a%2Fb%20c"},       {"..", "%2E%2E"},     {".", "%2E"},    {"...", "..."},
      {"a..b", "a..b"}, {"-_.~$&+:=@", "-_.~$&+:=@"}, {"?#%", "%3F%23%25"}, {"é", "%C3%A9"},
  };
  for (const auto& c : cases) EXPECT_EQ(PathSegment(c.in), c.want) << c.in;
  EXPECT_EQ(threadPath(42), "/v1/threads/42");
  EXPECT_EQ(idPath("/v1/me/keys/", -1), "/v1/me/keys/-1");
}

// Keys come out sorted, the values of one key keep their order, and a key with no values adds
// nothing. A space is "+" here but %20 in a path segment.
TEST(Paths, QueryIsSortedAndEscaped) {
  EXPECT_EQ(EncodeQuery({}), "");
  EXPECT_EQ(EncodeQuery({{"sort", {"hot"}}, {"cursor", {"a b&c=d"}}, {"tag", {"x", "y/z"}}, {"none", {}}}),
            "cursor=a+b%26c%3Dd&sort=hot&tag=x&tag=y%2Fz");
}

}  // namespace
}  // namespace nuvrel::client
