/*
 * Checks the text form of a device link, which carries a handle, a server and a code as
 * nuvrel-link:handle@server/code. The string holds no URL scheme, so Parse picks http for a
 * loopback host and https for any other, and Format refuses servers for which that choice would be
 * wrong. WebURL and FromWeb convert between link strings and the shorter form used in a web
 * address. The loopback test pins down the host check behind the choice of scheme.
 */
#include "linkstr/linkstr.hpp"

#include <gtest/gtest.h>

namespace nuvrel::linkstr {
namespace {

// The normal form of a code: upper case, in four groups of four. The tests also pass it in lower
// case or without hyphens and expect this form back.
constexpr std::string_view code = "ABCD-EFGH-JKMN-PQ23";
// These sentences are compared whole, so a change of wording in the parser has to be made here as
// well.
const std::string notComplete = "That link string is not complete. Copy it again from the other device.";
const std::string badHandle = "The handle in that link string is not valid.";
const std::string badCode = "The code in that link string is not a link code.";
const std::string badServer = "The server in that link string is not a valid address.";
const std::string notHTTPS =
    "The server in that link string does not use https. Only a server on this computer (loopback) may use http.";

TEST(Parse, AcceptsAndCanonicalises) {
  struct Case {
    std::string in;
    Link want;
  };
  // Prefix and code are accepted in any case, but the handle keeps its own, as Ann_1 shows. One
  // extra slash before the code is dropped from the server. The edges are a 64-character handle
  // and port 65535.
  const Case cases[] = {
      {"NUVREL-LINK:ann@localhost:8080/abcd-efgh-jkmn-pq23", {"ann", "http://localhost:8080", "ABCD-EFGH-JKMN-PQ23"}},
      {"  nuvrel-link:ann@localhost:8080/ABCDEFGHJKMNPQ23 \n", {"ann", "http://localhost:8080", "ABCD-EFGH-JKMN-PQ23"}},
      {"nuvrel-link:Ann_1@127.0.0.1/ABCD-EFGH-JKMN-PQ23", {"Ann_1", "http://127.0.0.1", "ABCD-EFGH-JKMN-PQ23"}},
      {"nuvrel-link:ann@[::1]:8080/ABCD-EFGH-JKMN-PQ23", {"ann", "http://[::1]:8080", "ABCD-EFGH-JKMN-PQ23"}},
      {"nuvrel-link:ann@board.example/ABCD-EFGH-JKMN-PQ23", {"ann", "https://board.example", "ABCD-EFGH-JKMN-PQ23"}},
      // Shorthand is no address: it names some host, so it gets https.
      {"nuvrel-link:ann@127.1/ABCD-EFGH-JKMN-PQ23", {"ann", "https://127.1", "ABCD-EFGH-JKMN-PQ23"}},
      {"nuvrel-link:ann@b.example:65535/ABCD-EFGH-JKMN-PQ23",
       {"ann", "https://b.example:65535", "ABCD-EFGH-JKMN-PQ23"}},
      {"nuvrel-link:ann@localhost/board/ABCD-EFGH-JKMN-PQ23", {"ann", "http://localhost/board", "ABCD-EFGH-JKMN-PQ23"}},
      {"nuvrel-link:ann@localhost/board//ABCD-EFGH-JKMN-PQ23",
       {"ann", "http://localhost/board", "ABCD-EFGH-JKMN-PQ23"}},
      {"nuvrel-link:" + std::string(64, 'h') + "@b.example/ABCD-EFGH-JKMN-PQ23",
       {std::string(64, 'h'), "https://b.example", "ABCD-EFGH-JKMN-PQ23"}},
  };
  for (const auto& c : cases) {
    auto got = Parse(c.in);
    ASSERT_TRUE(got) << c.in << ": " << got.error().text();
    EXPECT_EQ(got->Handle, c.want.Handle) << c.in;
    EXPECT_EQ(got->Server, c.want.Server) << c.in;
    EXPECT_EQ(got->Code, c.want.Code) << c.in;
  }
}

TEST(Parse, RefusesWithTheRightSentence) {
  // The expected sentence also fixes the order of the checks: 500 letters after the slash count as
  // an incomplete string, not as a bad code. PQ01 and P829 have the right length but fail on their
  // digits, and ABCDE-FGH has enough letters but a misplaced hyphen.
  const std::pair<std::string, std::string> cases[] = {
      {"ann@localhost/ABCD-EFGH-JKMN-PQ23", "not a link string"},
      {"", "not a link string"},
      {"nuvrel-link", "not a link string"},
      {"nuvrel-link:", notComplete},
      {"nuvrel-link:ann @localhost/ABCD-EFGH-JKMN-PQ23", notComplete},
      {"nuvrel-link:ann@localhost/ABCD-EFGH-JKMN-PQ23%", notComplete},
      {"nuvrel-link:a%6En@localhost/ABCD-EFGH-JKMN-PQ23", notComplete},
      {"nuvrel-link:ann@local%68ost/ABCD-EFGH-JKMN-PQ23", notComplete},
      {"nuvrel-link:ann@localhost/ABCD-EFGH-JKMN-PQ23?x", notComplete},
      {"nuvrel-link:ann@localhost/caf\xc3\xa9", notComplete},
      {"nuvrel-link:ann@localhost/", notComplete},
      {"nuvrel-link:ann@localhost", notComplete},
      {"nuvrel-link:@localhost/ABCD-EFGH-JKMN-PQ23", notComplete},
      {"nuvrel-link:ann@/ABCD-EFGH-JKMN-PQ23", notComplete},
      {"nuvrel-link:ann@b.example/" + std::string(500, 'A'), notComplete},
      {"nuvrel-link:" + std::string(65, 'h') + "@b.example/ABCD-EFGH-JKMN-PQ23", badHandle},
      {"nuvrel-link:a.nn@b.example/ABCD-EFGH-JKMN-PQ23", badHandle},
      {"nuvrel-link:ann@b.example/ABCD-EFGH-JKMN-PQ01", badCode},
      {"nuvrel-link:ann@b.example/ABCD-EFGH-JKMN-PQ8", badCode},
      {"nuvrel-link:ann@b.example/ABCD-EFGH-JKMN-P829", badCode},
      {"nuvrel-link:ann@b.example/ABCDE-FGH-JKMN-PQ23", badCode},
      {"nuvrel-link:ann@b.example/ABCDEFGHJKMNPQ234", badCode},
      {"nuvrel-link:ann@bob@localhost/ABCD-EFGH-JKMN-PQ23", badServer},
      {"nuvrel-link:ann@localhost/board///ABCD-EFGH-JKMN-PQ23", badServer},
      {"nuvrel-link:ann@127.0.0.1:0/ABCD-EFGH-JKMN-PQ23", badServer},
      {"nuvrel-link:ann@127.0.0.1:65536/ABCD-EFGH-JKMN-PQ23", badServer},
      {"nuvrel-link:ann@:8080/ABCD-EFGH-JKMN-PQ23", badServer},
      {"nuvrel-link:ann@b.exa^mple/ABCD-EFGH-JKMN-PQ23", badServer},
  };
  for (const auto& [in, want] : cases) {
    auto got = Parse(in);
    ASSERT_FALSE(got) << in;
    EXPECT_EQ(got.error().text(), want) << in;
  }
  // Callers can tell text that is no link string at all from a damaged one. "nuvrel-link:" has the
  // prefix, so it belongs to the second kind.
  EXPECT_TRUE(errors::is(Parse("hello").error(), ErrNotLinkString));
  EXPECT_FALSE(errors::is(Parse("nuvrel-link:").error(), ErrNotLinkString));
}

TEST(Format, BuildsWhatParsesBack) {
  // The scheme is left out of the result, because Parse works it out again from the host.
  EXPECT_EQ(Format("ann", "http://localhost:8080", "abcdefghjkmnpq23"),
            "nuvrel-link:ann@localhost:8080/" + std::string(code));
  EXPECT_EQ(Format("ann", " https://b.example/board/ ", code), "nuvrel-link:ann@b.example/board/" + std::string(code));
  EXPECT_EQ(Format("ann", "https://localhost:8080", code), "");
  EXPECT_EQ(Format("ann", "http://b.example", code), "");
  EXPECT_EQ(Format(std::string(65, 'a'), "https://b.example", code), "");
  EXPECT_EQ(Format("ann", "https://b.example", "ABCD"), "");
}

TEST(WebURL, ShortFormOnTheLinksOwnServer) {
  const std::string link = "nuvrel-link:ann@b.example/" + std::string(code);
  // When the page and the link share a server, the handle and the bare code are enough. On another
  // server the whole link string has to go along, as in the next check.
  EXPECT_EQ(WebURL("https://b.example/", link), "https://b.example/web/#link=ann/ABCDEFGHJKMNPQ23");
  EXPECT_EQ(WebURL("https://web.example", link), "https://web.example/web/#link=" + link);
  EXPECT_EQ(WebURL("https://web.example", "nope"), "");
}

TEST(FromWeb, ShortFormsBecomeLinkStrings) {
  // The short form names no server, so the second argument supplies it.
  EXPECT_EQ(FromWeb("ann/" + std::string(code), "http://localhost:8080"),
            "nuvrel-link:ann@localhost:8080/" + std::string(code));
  EXPECT_EQ(FromWeb(" nuvrel-link:x ", "http://localhost:8080"), "nuvrel-link:x");
  // Text that fits neither form still gets the prefix, which leaves it to Parse to refuse it with
  // a sentence meant for the user.
  EXPECT_EQ(FromWeb("a/b/c", "http://localhost:8080"), "nuvrel-link:a/b/c");
  EXPECT_EQ(Parse(FromWeb("a/b/c", "http://localhost:8080")).error().text(), notComplete);
  EXPECT_EQ(FromWeb("  ", "http://localhost:8080"), "");
}

TEST(Loopback, HostsWithAndWithoutPorts) {
  const std::pair<std::string_view, bool> cases[] = {
      {"localhost", true},          {"LOCALHOST", true},
      {"LocalHost:80", true},       {"127.0.0.2", true},
      {"127.255.255.254", true},    {"127.1.2.3:9", true},
      {"::1", true},                {"[::1]", true},
      {"[::1]:8080", true},         {"::ffff:127.0.0.1", true},
      {"[::ffff:127.0.0.1]:8080", true},
      {"127.1", false},             {"127.0.0.01", false},
      {"128.0.0.1", false},         {"localhost.", false},
      {"b.example", false},         {"[::2]:80", false},
      {"::127.0.0.1", false},       {"10.0.0.1:80", false},
      {"", false},                  {"127.0.0.1]:80", false},
      {"[::1]x:80", false},
  };
  for (const auto& [host, want] : cases) EXPECT_EQ(loopback(host), want) << host;
}

}  // namespace
}  // namespace nuvrel::linkstr
