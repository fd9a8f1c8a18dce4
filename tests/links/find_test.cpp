/*
 * Checks which links are found in running text, where each one starts and ends, and how repeated
 * links are merged. The table cases compare the URLs returned by Find and then cut the same bytes
 * out of the input by Start and End. Separate tests cover the length limits, going on after a
 * refused candidate, and the order kept by URLs.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/links.hpp"

namespace nuvrel::links {
namespace {

struct FindCase {
  const char* name;
  std::string text;
  std::vector<std::string> want;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FindCase. Failures then show the case name.
void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

std::vector<std::string> urlsOf(const std::vector<Span>& spans) {
  std::vector<std::string> out;
  for (const Span& s : spans) out.push_back(s.URL);
  return out;
}

class FindCases : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindCases, Finds) {
  const FindCase& c = GetParam();
  const std::vector<Span> spans = Find(c.text);
  EXPECT_EQ(urlsOf(spans), c.want);
  // Start and End are byte offsets with End exclusive, so the slice must equal the URL exactly.
  for (const Span& s : spans) EXPECT_EQ(c.text.substr(s.Start, s.End - s.Start), s.URL);
}

// An ASCII letter or digit right before the scheme blocks a match, while a non-ASCII letter does
// not. In Foo_(bar)) the first closing parenthesis has a partner and stays, and the second is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    All, FindCases,
    ::testing::Values(
        FindCase{"full stop and unpartnered parenthesis", "(see http://a.example/x).", {"http://a.example/x"}},
        FindCase{"balanced parentheses inside parentheses",
                 "(http://en.example/wiki/Foo_(bar))",
                 {"http://en.example/wiki/Foo_(bar)"}},
        FindCase{"trailing punctuation", "go to https://a.example/?q=1;!?'* now", {"https://a.example/?q=1"}},
        FindCase{"brackets and braces",
                 "[http://a.example/x] {http://b.example/}",
                 {"http://a.example/x", "http://b.example/"}},
        FindCase{"inside a word", "xhttp://a.example/ 1http://b.example/", {}},
        FindCase{"after a space, a parenthesis, a line start",
                 "http://a.example/\n(http://b.example/) c http://c.example/",
                 {"http://a.example/", "http://b.example/", "http://c.example/"}},
        FindCase{"after a non-ASCII letter", "\xc3\xa9http://a.example/", {"http://a.example/"}},
        FindCase{"closing curly quote", "\xe2\x80\x9chttp://a.example/x\xe2\x80\x9d", {"http://a.example/x"}},
        FindCase{"cut at a space", "http://a.example/x y", {"http://a.example/x"}},
        FindCase{"capital scheme", "HTTP://A.example/", {"HTTP://A.example/"}},
        FindCase{"not accepted", "http:// and https://:80/ and ftp://x.example/", {}},
        FindCase{"cut at an invalid byte", "http://a.example/x\xffy", {"http://a.example/x"}},
        FindCase{"cut at a control", "http://a.example/\x1b[31m", {"http://a.example/"}}));

TEST(Find, CandidateLength) {
  const std::string base = "https://example.com/";
  // 2112 bytes that trim to 2048: found.
  const std::string trims = base + std::string(2048 - base.size(), 'a') + std::string(64, '.');
  ASSERT_EQ(trims.size(), 2112u);
  const auto found = Find("x " + trims + " y");
  ASSERT_EQ(found.size(), 1u);
  // "x " takes bytes 0 and 1, so the link starts at 2 and ends at 2 + 2048 = 2050, without the 64
  // dots.
  EXPECT_EQ(found[0].Start, 2u);
  EXPECT_EQ(found[0].End, 2050u);
  // 2113 bytes: skipped whole, even though it would trim short enough.
  EXPECT_TRUE(Find(trims + ".").empty());
  // 2049 bytes after trimming: refused.
  EXPECT_TRUE(Find(base + std::string(2049 - base.size(), 'a')).empty());
}

TEST(Find, CarriesOnAfterARefusedCandidate) {
  // The unclosed bracket spoils the first candidate, which ends at the space, and the scan must
  // still reach the second.
  EXPECT_EQ(urlsOf(Find("http://[::1 http://ok.example/")), std::vector<std::string>{"http://ok.example/"});
}

TEST(URLs, EachOnceInOrder) {
  EXPECT_EQ(URLs("http://b.example/ http://a.example/ (http://b.example/)"),
            (std::vector<std::string>{"http://b.example/", "http://a.example/"}));
}

}  // namespace
}  // namespace nuvrel::links
