/*
 * Checks the Punycode label coder in both directions against the RFC 3492 samples, then the input
 * that the decoder must refuse. Labels are passed without the "xn--" prefix, and text goes in and
 * comes out as UTF-8. The samples are stored as code points, so utf8Of converts them first, and
 * encoderForm adapts the printed encodings to the case that the encoder writes.
 */
#include "links/punycode.hpp"

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "sanitize/utf8.hpp"

namespace nuvrel::links {
namespace {

struct Sample {
  const char* name;
  std::u32string text;
  std::string encoded;  // as RFC 3492 section 7.1 prints it, mixed-case annotations included
};

// Test data is kept as code points to match the way the RFC lists it, while DecodeLabel and
// EncodeLabel work on UTF-8 strings.
std::string utf8Of(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) sanitize::utf8::Append(out, cp);
  return out;
}

const Sample samples[] = {
    {"A Arabic",
     U"\u0644\u064A\u0647\u0645\u0627\u0628\u062A\u0643\u0644\u0645\u0648\u0634\u0639\u0631\u0628\u064A\u061F",
     "egbpdaj6bu4bxfgehfvwxn"},
    {"B Chinese simplified", U"\u4ED6\u4EEC\u4E3A\u4EC0\u4E48\u4E0D\u8BF4\u4E2D\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
    {"C Chinese traditional", U"\u4ED6\u5011\u7232\u4EC0\u9EBD\u4E0D\u8AAA\u4E2D\u6587", "ihqwctvzc91f659drss3x8bo0yb"},
    {"D Czech",
     U"\u0050\u0072\u006F\u010D\u0070\u0072\u006F\u0073\u0074\u011B\u006E\u0065\u006D\u006C\u0075\u0076\u00ED\u010D"
     U"\u0065\u0073\u006B\u0079",
     "Proprostnemluvesky-uyb24dma41a"},
    {"E Hebrew",
     U"\u05DC\u05DE\u05D4\u05D4\u05DD\u05E4\u05E9\u05D5\u05D8\u05DC\u05D0\u05DE\u05D3\u05D1\u05E8\u05D9\u05DD\u05E2"
     U"\u05D1\u05E8\u05D9\u05EA",
     "4dbcagdahymbxekheh6e0a7fei0b"},
    {"F Hindi",
     U"\u092F\u0939\u0932\u094B\u0917\u0939\u093F\u0928\u094D\u0926\u0940\u0915\u094D\u092F\u094B\u0902\u0928\u0939"
     U"\u0940\u0902\u092C\u094B\u0932\u0938\u0915\u0924\u0947\u0939\u0948\u0902",
     "i1baa7eci9glrd9b2ae1bj0hfcgg6iyaf8o0a1dig0cd"},
    {"G Japanese",
     U"\u306A\u305C\u307F\u3093\u306A\u65E5\u672C\u8A9E\u3092\u8A71\u3057\u3066\u304F\u308C\u306A\u3044\u306E\u304B",
     "n8jok5ay5dzabd5bym9f0cm5685rrjetr6pdxa"},
    {"H Korean",
     U"\uC138\uACC4\uC758\uBAA8\uB4E0\uC0AC\uB78C\uB4E4\uC774\uD55C\uAD6D\uC5B4\uB97C\uC774\uD574\uD55C\uB2E4\uBA74"
     U"\uC5BC\uB9C8\uB098\uC88B\uC744\uAE4C",
     "989aomsvi5e83db1d2a355cv1e0vak1dwrv93d5xbh15a0dt30a5jpsd879ccm6fea98c"},
    {"I Russian",
     U"\u043F\u043E\u0447\u0435\u043C\u0443\u0436\u0435\u043E\u043D\u0438\u043D\u0435\u0433\u043E\u0432\u043E\u0440"
     U"\u044F\u0442\u043F\u043E\u0440\u0443\u0441\u0441\u043A\u0438",
     "b1abfaaepdrnnbgefbaDotcwatmq2g4l"},
    {"J Spanish",
     U"\u0050\u006F\u0072\u0071\u0075\u00E9\u006E\u006F\u0070\u0075\u0065\u0064\u0065\u006E\u0073\u0069\u006D\u0070"
     U"\u006C\u0065\u006D\u0065\u006E\u0074\u0065\u0068\u0061\u0062\u006C\u0061\u0072\u0065\u006E\u0045\u0073\u0070"
     U"\u0061\u00F1\u006F\u006C",
     "PorqunopuedensimplementehablarenEspaol-fmd56a"},
    {"K Vietnamese",
     U"\u0054\u1EA1\u0069\u0073\u0061\u006F\u0068\u1ECD\u006B\u0068\u00F4\u006E\u0067\u0074\u0068\u1EC3\u0063\u0068"
     U"\u1EC9\u006E\u00F3\u0069\u0074\u0069\u1EBF\u006E\u0067\u0056\u0069\u1EC7\u0074",
     "TisaohkhngthchnitingVit-kjcr8268qyxafd2f1b9g"},
    {"L 3nenBgumi", U"\u0033\u5E74\u0042\u7D44\u91D1\u516B\u5148\u751F", "3B-ww4c5e180e575a65lsy2b"},
    {"M amuro namie",
     U"\u5B89\u5BA4\u5948\u7F8E\u6075\u002D\u0077\u0069\u0074\u0068\u002D\u0053\u0055\u0050\u0045\u0052\u002D\u004D"
     U"\u004F\u004E\u004B\u0045\u0059\u0053",
     "-with-SUPER-MONKEYS-pc58ag80a8qai00g7n9n"},
    {"N Hello Another Way",
     U"\u0048\u0065\u006C\u006C\u006F\u002D\u0041\u006E\u006F\u0074\u0068\u0065\u0072\u002D\u0057\u0061\u0079\u002D"
     U"\u305D\u308C\u305E\u308C\u306E\u5834\u6240",
     "Hello-Another-Way--fc4qua05auwb3674vfr0b"},
    {"O hitotsu yane", U"\u3072\u3068\u3064\u5C4B\u6839\u306E\u4E0B\u0032", "2-u9tlzr9756bt3uc0v"},
    {"P Maji de Koi", U"\u004D\u0061\u006A\u0069\u3067\u004B\u006F\u0069\u3059\u308B\u0035\u79D2\u524D",
     "MajiKoi5-783gue6qz075azm5e"},
    {"Q pafii de runba", U"\u30D1\u30D5\u30A3\u30FC\u0064\u0065\u30EB\u30F3\u30D0", "de-jg4avhby1noc0d"},
    {"R sono supiido de", U"\u305D\u306E\u30B9\u30D4\u30FC\u30C9\u3067", "d9juau41awczczp"},
    {"S dollar", U"\u002D\u003E\u0020\u0024\u0031\u002E\u0030\u0030\u0020\u003C\u002D", "-> $1.00 <--"},
};

// The encoder writes its digits in lower case; the basic characters keep their case.
std::string encoderForm(const std::string& rfc) {
  // The last hyphen divides the basic characters from the digits, since the basic part may hold
  // hyphens of its own, as in "Hello-Another-Way--fc4qua05auwb3674vfr0b". With no hyphen the whole
  // string is digits, so the D in the Russian sample becomes d.
  const std::size_t delim = rfc.rfind('-');
  std::string out = rfc;
  // For "-> $1.00 <--" the last hyphen is also the last character, so the loop starts at the end
  // and changes nothing.
  for (std::size_t i = delim == std::string::npos ? 0 : delim + 1; i < out.size(); ++i) {
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char.
    out[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[i])));
  }
  return out;
}

TEST(Punycode, RFC3492Samples) {
  for (const Sample& s : samples) {
    // Decoding gets the encoding as printed, so this also shows that digits are accepted in either
    // case.
    const auto decoded = DecodeLabel(s.encoded);
    ASSERT_TRUE(decoded.has_value()) << s.name;
    EXPECT_EQ(*decoded, utf8Of(s.text)) << s.name;
    // Encoding starts from the sample text and not from the decoded result, so an error in one
    // direction cannot hide one in the other.
    const auto encoded = EncodeLabel(utf8Of(s.text));
    ASSERT_TRUE(encoded.has_value()) << s.name;
    EXPECT_EQ(*encoded, encoderForm(s.encoded)) << s.name;
  }
}

TEST(Punycode, RefusesBadInput) {
  // Each entry breaks the decoder in a different way, yet all must end in the same error kind, so
  // callers need to test for only one.
  for (const std::string& bad : {
           std::string("\xc3\xbc-abc"),  // a basic character outside ASCII
           std::string("ab_c"),          // not a digit
           std::string("99"),            // ends inside a number
           std::string("-abc"),          // the delimiter at the start leaves "-" to be read as a digit
           std::string("zzzzzzzzzzzz"),  // the running value grows past the limit
           std::string("4w64n"),         // a code point past U+10FFFF
       }) {
    const auto got = DecodeLabel(bad);
    ASSERT_FALSE(got.has_value()) << bad;
    EXPECT_TRUE(errors::is(got.error(), ErrBadPunycode));
  }
  EXPECT_EQ(ErrBadPunycode.text(), "links: bad punycode");
}

TEST(Punycode, LimitsDecodedLength) {
  // 255 code points decode, 256 do not.
  const std::u32string ok(255, U'\u00FC');
  // The limit counts code points and not bytes: each ü takes two bytes in UTF-8, so 255 of them
  // are 510 bytes.
  const auto enc = EncodeLabel(utf8Of(ok));
  ASSERT_TRUE(enc.has_value());
  EXPECT_TRUE(DecodeLabel(*enc).has_value());
  const auto enc256 = EncodeLabel(utf8Of(ok + U"\u00FC"));
  // The encoder must accept 256 code points, because its output is the input that the decoder has
  // to refuse below.
  ASSERT_TRUE(enc256.has_value());
  EXPECT_FALSE(DecodeLabel(*enc256).has_value());
}

TEST(Punycode, DecodesNoSurrogates) {
  // The first digit has the lowest weight, so going from h to i adds one to the code point. U+D7FF
  // is the last one before the surrogates, and the next label lands on U+D800, the first of them.
  EXPECT_EQ(*DecodeLabel("hb9b"), "\uD7FF");
  EXPECT_FALSE(DecodeLabel("ib9b").has_value());    // U+D800
  EXPECT_FALSE(DecodeLabel("a-qo7g").has_value());  // "a" and U+DFFF
}

}  // namespace
}  // namespace nuvrel::links
