/*
 * Checks Write, which gives back the cleaned text or refuses the input with a named error, where
 * Render makes something of whatever it gets. Table rows run under DefaultLimits and expect either
 * a text or an error. Two further tests pin the wording of the errors and show that handle lengths
 * come from the limits passed in.
 */
#include "sanitize/sanitize.hpp"

#include <gtest/gtest.h>

namespace nuvrel::sanitize {
namespace {

struct WriteCase {
  const char* name;
  Field kind;
  std::string in;
  std::string want;  // the cleaned text when err is empty
  // Null means that Write must succeed. Otherwise it points to the expected error, which is
  // matched by errors::is and not by its wording.
  const Error* err;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteCases : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteCases, Checks) {
  const WriteCase& c = GetParam();
  const Result<std::string> got = Write(c.in, c.kind, DefaultLimits());
  if (c.err == nullptr) {
    // ASSERT and not EXPECT: the next line reads the value, which does not exist after an error.
    ASSERT_TRUE(got.has_value()) << got.error().text();
    EXPECT_EQ(*got, c.want);
  } else {
    ASSERT_FALSE(got.has_value()) << *got;
    EXPECT_TRUE(errors::is(got.error(), *c.err)) << got.error().text();
  }
}

// A tag is trimmed and put in lower case before it is judged, while a handle keeps its capitals.
// Too much input is refused and not cut: 33 letters in a tag or 21 in a handle give ErrTooLong. A
// handle with a stray 0xFF reports the encoding, not the alphabet. Titles that hold nothing but
// blanks or invisible characters count as empty.
INSTANTIATE_TEST_SUITE_P(
    All, WriteCases,
    ::testing::Values(WriteCase{"tag in capitals", Field::tag, "RustLang", "rustlang", nullptr},
                      WriteCase{"tag with hyphen", Field::tag, " go-lang ", "go-lang", nullptr},
                      WriteCase{"tag starting with hyphen", Field::tag, "-x", "", &ErrInvalidTag},
                      WriteCase{"tag with plus", Field::tag, "c++", "", &ErrInvalidTag},
                      WriteCase{"tag with a non-ASCII letter", Field::tag, "caf\u00e9", "", &ErrInvalidTag},
                      WriteCase{"tag too long", Field::tag, std::string(33, 'a'), "", &ErrTooLong},
                      WriteCase{"handle of two bytes", Field::handle, "ab", "", &ErrInvalidHandle},
                      WriteCase{"handle of 21 bytes", Field::handle, std::string(21, 'a'), "", &ErrTooLong},
                      WriteCase{"handle with capitals and underscore", Field::handle, "Ann_Lee", "Ann_Lee", nullptr},
                      WriteCase{"handle with a space", Field::handle, "ann lee", "", &ErrInvalidHandle},
                      WriteCase{"handle not UTF-8", Field::handle, "ab\xff", "", &ErrInvalidUTF8},
                      WriteCase{"title of a zero width space", Field::title, "\u200B", "", &ErrEmpty},
                      WriteCase{"title of blanks", Field::title, " \n ", "", &ErrEmpty},
                      WriteCase{"title not UTF-8", Field::title, "a\xff", "", &ErrInvalidUTF8},
                      WriteCase{"title cleaned", Field::title, " Hello\x1b[1m\nworld ", "Hello world", nullptr},
                      WriteCase{"body keeps lines", Field::body, "a\r\nb\n\n", "a\nb", nullptr}));

TEST(Write, ErrorTexts) {
  EXPECT_EQ(ErrTooLong.text(), "sanitize: input exceeds length cap");
  EXPECT_EQ(ErrInvalidUTF8.text(), "sanitize: invalid UTF-8");
  EXPECT_EQ(ErrEmpty.text(), "sanitize: empty after sanitizing");
  EXPECT_EQ(ErrInvalidHandle.text(), "sanitize: handle must be 3-20 chars of a-z, 0-9, hyphen, underscore");
  EXPECT_EQ(ErrInvalidTag.text(), "sanitize: invalid tag");
}

// With these limits one byte is enough, though the default refuses two, and five bytes are too
// long, though the default takes up to twenty.
TEST(Write, HandleLimitsFollowTheLimitsInForce) {
  Limits lim = DefaultLimits();
  lim.HandleMin = 1;
  lim.HandleMax = 4;
  EXPECT_TRUE(Write("a", Field::handle, lim).has_value());
  EXPECT_TRUE(errors::is(Write("abcde", Field::handle, lim).error(), ErrTooLong));
}

}  // namespace
}  // namespace nuvrel::sanitize
