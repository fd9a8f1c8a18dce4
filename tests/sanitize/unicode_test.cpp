#include "sanitize/unicode.hpp"

#include <utf8proc.h>

#include <gtest/gtest.h>

namespace nuvrel::sanitize::unicode {
namespace {

// The character classes are those of Unicode 15.0; both Unicode libraries must agree on it.
TEST(Unicode, Version) {
  EXPECT_EQ(DataVersion(), "15.0");
  EXPECT_STREQ(utf8proc_unicode_version(), "15.0.0");
}

TEST(Unicode, Properties) {
  EXPECT_TRUE(Lookup(0x0301) & kMark);
  EXPECT_TRUE(Lookup(0x1F600) & kPict);
  EXPECT_FALSE(Lookup(0x1F3FB) & kDrop);
  EXPECT_TRUE(Lookup(0x202E) & kDrop);
  EXPECT_TRUE(Lookup(0x202E) & kFormat);
  EXPECT_FALSE(Lookup(0x200D) & kDrop);
  EXPECT_FALSE(Lookup(0xE0067) & kDrop);
  EXPECT_TRUE(Lookup(0xE0001) & kDrop);
  EXPECT_TRUE(Lookup(0x10FFFF) & kDrop);   // a noncharacter is unassigned
  EXPECT_FALSE(Lookup(0x10FFFD) & kDrop);  // private use
  EXPECT_EQ(JoiningScript(Lookup(0x0937)), kDevanagari);
  EXPECT_EQ(JoiningScript(Lookup(0x094D)), kNoScript);  // a virama is a mark, not a letter
  EXPECT_EQ(LetterScript(Lookup(0x1820)), kMongolian);
  EXPECT_EQ(JoiningScript(Lookup(0x1820)), kNoScript);
  EXPECT_TRUE(IsWhiteSpace(0x3000));
  EXPECT_TRUE(IsWhiteSpace('\n'));
  EXPECT_FALSE(IsWhiteSpace(0x200B));
}

}  // namespace
}  // namespace nuvrel::sanitize::unicode
