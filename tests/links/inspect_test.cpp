#include <string>

#include <gtest/gtest.h>

#include "links/links.hpp"

namespace nuvrel::links {
namespace {

TEST(Inspect, RefusesWhatIsNotAnHTTPLinkWithAHost) {
  for (const std::string& link : {
           std::string(""),
           std::string("ftp://example.com/"),
           std::string("example.com"),
           std::string("http:///path"),
           std::string("http://[]/"),
           std::string("http://[::1/"),
           std::string("http://[::1]x/"),
           std::string("http://example.com:8a/"),           // a port holding a letter
           std::string("http://a%2Fb.example/"),            // an escaped "/" in the host
           std::string("http://%zz.example/"),              // a broken escape in the host
           std::string("http://a%25b.example/"),            // decodes to "%"
           std::string("http://a^b.example/"),              // a character no host holds
           std::string("http://example.com/%zz"),           // a broken escape in the path
           std::string("http://example.com/#%2"),           // and in the fragment
           std::string("http://us\xc3\xa9r@example.com/"),  // a user part outside ASCII
           std::string("http://example.com/a b"),           // a stop character
           std::string("http://example.com/\xe2\x80\xae"),
           std::string("http://example.com/\xff"),  // not UTF-8
           std::string("http://./"),
           "http://example.com/" + std::string(2049 - 19, 'a'),
       }) {
    EXPECT_FALSE(Inspect(link).has_value()) << link;
    EXPECT_FALSE(Openable(link)) << link;
  }
}

TEST(Inspect, PlainLink) {
  const auto info = Inspect("HTTPS://Example.COM.:8443/Path?q=1#top");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Scheme, "https");
  EXPECT_EQ(info->Host, "example.com");
  EXPECT_EQ(info->ASCIIHost, "");
  EXPECT_EQ(info->HostStart, 8u);
  EXPECT_EQ(info->HostEnd, 20u);
  EXPECT_FALSE(info->Warned());
  EXPECT_TRUE(info->Hyperlinkable());
  EXPECT_FALSE(info->Plain());
  EXPECT_TRUE(Inspect("http://example.com:/")->Plain());  // an empty port passes
}

TEST(Inspect, UserPartBeforeTheHost) {
  const auto info = Inspect("http://bank.example:pw@evil.example/");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Userinfo, "bank.example:pw");
  EXPECT_EQ(info->Host, "evil.example");
  EXPECT_EQ(info->HostStart, 23u);
  EXPECT_TRUE(info->Warned());
  EXPECT_FALSE(info->Hyperlinkable());
}

TEST(Inspect, LookalikeHosts) {
  // One Cyrillic letter among Latin ones.
  auto info = Inspect("https://p\xd0\xb0ypal.com/login");
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->Lookalike);
  EXPECT_TRUE(info->MixedScript);
  EXPECT_EQ(info->Host, "p\xd0\xb0ypal.com");
  EXPECT_EQ(info->ASCIIHost, "xn--pypal-4ve.com");

  // The same host written in Punycode shows decoded.
  info = Inspect("https://xn--pypal-4ve.com/");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Host, "p\xd0\xb0ypal.com");
  EXPECT_EQ(info->ASCIIHost, "xn--pypal-4ve.com");
  EXPECT_TRUE(info->Lookalike && info->MixedScript);

  // A label that does not decode shows as written and still warns.
  info = Inspect("https://xn--99.example/");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Host, "xn--99.example");
  EXPECT_TRUE(info->Lookalike);

  // Han and Hiragana in one label.
  info = Inspect("https://\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\x94.jp/");
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->MixedScript);

  // Letters of one script, with digits and hyphens, do not mix.
  info = Inspect(
      "https://b\xc3\xbc"
      "cher-24.example/");
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->Lookalike);
  EXPECT_FALSE(info->MixedScript);
  EXPECT_EQ(info->ASCIIHost, "xn--bcher-24-65a.example");

  // Percent escapes of bytes from 0x80 up are decoded.
  info = Inspect("https://%C3%BC.example/");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Host, "\xc3\xbc.example");
  EXPECT_EQ(info->ASCIIHost, "xn--tda.example");
}

TEST(Inspect, DecodedHostIsSafeToShow) {
  // Punycode for U+202E (right-to-left override) followed by "abc".
  const auto info = Inspect("https://xn--abc-4q0a.example/");
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->Host, "xn--abc-4q0a.example");
  EXPECT_TRUE(info->Lookalike);
}

TEST(Inspect, NumericHosts) {
  for (const char* link : {"http://192.168.1.1/", "http://[::1]:8080/", "http://[2001:db8::7]/", "http://0x7f.0.0.1/",
                           "http://127.1/", "http://2130706433/", "http://010.0.0.1/"}) {
    const auto info = Inspect(link);
    ASSERT_TRUE(info.has_value()) << link;
    EXPECT_TRUE(info->IP) << link;
    EXPECT_TRUE(info->Warned()) << link;
  }
  const auto v6 = Inspect("http://[::1]:8080/");
  EXPECT_EQ(v6->Host, "::1");
  EXPECT_EQ(v6->HostStart, 7u);
  EXPECT_EQ(v6->HostEnd, 12u);
  EXPECT_FALSE(Inspect("http://1.example/")->IP);
  EXPECT_FALSE(Inspect("http://3d.cafe/")->IP);
  EXPECT_TRUE(Inspect("http://0x7f.0xa.0.1/")->IP);
  EXPECT_TRUE(Inspect("http://256.1.1.x1/")->IP);  // only digits, dots and x, from a digit on
}

TEST(Inspect, Shorteners) {
  EXPECT_TRUE(Inspect("https://bit.ly/abc")->Shortener);
  EXPECT_TRUE(Inspect("https://www.TinyURL.com/abc")->Shortener);
  EXPECT_FALSE(Inspect("https://notbit.ly/abc")->Shortener);
  EXPECT_FALSE(Inspect("https://bit.ly.example/abc")->Shortener);
}

TEST(Inspect, Length) {
  const std::string base = "https://example.com/";
  EXPECT_FALSE(Inspect(base + std::string(200 - base.size(), 'a'))->Long);
  EXPECT_TRUE(Inspect(base + std::string(201 - base.size(), 'a'))->Long);
  const auto longest = Inspect(base + std::string(2048 - base.size(), 'a'));
  ASSERT_TRUE(longest.has_value());
  EXPECT_TRUE(longest->Hyperlinkable());
}

TEST(Inspect, HyperlinkableOnlyInPrintableASCII) {
  const auto info = Inspect("https://example.com/caf\xc3\xa9");
  ASSERT_TRUE(info.has_value());
  EXPECT_FALSE(info->Warned());
  EXPECT_FALSE(info->Hyperlinkable());
}

}  // namespace
}  // namespace nuvrel::links
