/*
 * Checks a strict URL parser, the dot-segment test for paths and the rule for loopback hosts. The
 * parser splits a text without decoding it and refuses doubtful input instead of repairing it.
 */
#include "base/url.hpp"

#include <gtest/gtest.h>

namespace nuvrel::url {
namespace {

TEST(URLParse, PartsAsWritten) {
  // Only the scheme is changed, to lower case. The host keeps its capitals, %41 stays encoded, and
  // the query and fragment lose their leading marks.
  auto u = Parse("HTTPS://user:pw@Board.Example:8443/a/%41b?x=1&y#top");
  ASSERT_TRUE(u);
  EXPECT_EQ(u->scheme, "https");
  EXPECT_TRUE(u->hasUserinfo);
  EXPECT_EQ(u->userinfo, "user:pw");
  EXPECT_EQ(u->host, "Board.Example");
  EXPECT_EQ(u->port, "8443");
  EXPECT_EQ(u->path, "/a/%41b");
  EXPECT_TRUE(u->hasQuery);
  EXPECT_EQ(u->query, "x=1&y");
  EXPECT_EQ(u->fragment, "top");

  // The host is held without brackets, and HostPort puts them back. The zone's % must be written
  // as %25.
  auto z = Parse("http://[fe80::1%25eth0]/");
  ASSERT_TRUE(z);
  EXPECT_EQ(z->host, "fe80::1%25eth0");
  EXPECT_EQ(z->HostPort(), "[fe80::1%25eth0]");
  // Numeric shorthand stays as written: it is not an address.
  EXPECT_EQ(Parse("http://127.1:80")->host, "127.1");
  EXPECT_FALSE(Parse("https://h")->hasQuery);
}

// Among the refusals are escapes in a host, ports above 65535, and an empty or unescaped zone.
TEST(URLParse, RefusesWhatIsNotAStrictURL) {
  for (const char* text : {"", "board.example", "https://", "https:///x", "https:/h/x", "https:h", "1http://h/",
                           "https://a b/", "https://h/a b", "https://h/\x01", "https://h/%zz", "https://h/%",
                           "https://h/?q=%g1", "https://h/#%2", "https://exa%2Fmple.com", "https://ex%41mple.com",
                           "https://exa<mple.com/", "https://h:99999/", "https://h:x1/", "https://[zz]/",
                           "https://[::1]x/", "https://[fe80::1%eth0]/", "https://[fe80::1%25]/", "https://u@:80/",
                           "https://us er@h/"}) {
    EXPECT_FALSE(Parse(text)) << text;
  }
}

TEST(URLParse, DotSegments) {
  // An encoded dot counts as a dot, but the whole segment must be one or two dots: "/..." is an
  // ordinary name.
  for (const char* p : {"/.", "/..", "/a/../b", "/./a", "/a/%2e%2E/", "/%2E"}) EXPECT_TRUE(HasDotSegment(p)) << p;
  for (const char* p : {"", "/", "/a..b", "/...", "/.well-known", "/a/b."}) EXPECT_FALSE(HasDotSegment(p)) << p;
}

TEST(LoopbackHost, OneRule) {
  for (const char* h : {"localhost", "LocalHost", "127.0.0.1", "127.255.0.9", "::1", "[::1]", "::ffff:127.0.0.5",
                        "[::ffff:127.1.2.3]", "0:0:0:0:0:0:0:1"}) {
    EXPECT_TRUE(IsLoopbackHost(h)) << h;
  }
  for (const char* h : {"localhost.", "example.com", "10.0.0.1", "::", "0.0.0.0", "127.1", "127.0.0.1.",
                        "0x7f.0.0.1", "::ffff:10.0.0.1", "[::2]", "[localhost", "", "::1%25lo"}) {
    EXPECT_FALSE(IsLoopbackHost(h)) << h;
  }
}

}  // namespace
}  // namespace nuvrel::url
