/*
 * Checks the rules for photo links, including the exact sentence for each refusal, and the
 * splitting of a list of links at white space.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "links/links.hpp"

namespace nuvrel::links {
namespace {

TEST(ValidPhoto, ChecksInOrder) {
  struct Case {
    std::string link;
    std::string message;  // empty: accepted
  };
  const Case cases[] = {
      {"https://img.example/a.jpg", ""},
      {"", "a photo link is empty"},
      {"https://img.example/" + std::string(513 - 20, 'a'), "a photo link is longer than 512 bytes"},
      {"-https://img.example/", "a photo link must start with http:// or https://"},
      {"https://img.example/a b",
       "a photo link must be printable ASCII with no spaces (write an international name as xn--)"},
      {"https://b\xc3\xbc"
       "cher.example/",
       "a photo link must be printable ASCII with no spaces (write an international name as xn--)"},
      {"ftp://img.example/a.jpg", "a photo link must be an http:// or https:// address with a host"},
      {"https://me@img.example/a.jpg", "a photo link must not have a name and @ before the host"},
  };
  for (const Case& c : cases) {
    const Status got = ValidPhoto(c.link);
    if (c.message.empty()) {
      EXPECT_TRUE(got.has_value()) << c.link;
      continue;
    }
    ASSERT_FALSE(got.has_value()) << c.link;
    EXPECT_EQ(got.error().text(), c.message);
    EXPECT_TRUE(errors::is(got.error(), ErrPhoto));
    // The wrapped cause must match ErrPhoto too, although the text shown is the specific sentence.
    EXPECT_TRUE(errors::is(got.error().cause(), ErrPhoto));
  }
  EXPECT_EQ(ErrPhoto.text(), "photo link");
}

TEST(SplitPhotos, SplitsAtWhiteSpace) {
  // The three escaped bytes are U+3000, the ideographic space, so splitting goes beyond ASCII
  // white space.
  EXPECT_EQ(SplitPhotos("  a\n\tb\xe3\x80\x80"
                        "c  "),
            (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(SplitPhotos(" \n ").empty());
}

}  // namespace
}  // namespace nuvrel::links
