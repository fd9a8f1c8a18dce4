/*
 * Checks JSON output at the level of single strings and values, below any record type.
 * AppendQuoted is tried alone for escapes and broken UTF-8, then Writer for commas, numbers and
 * nesting. Writer appends to a string the caller owns, and each Key call is followed by the value
 * that belongs to it. Given a callback and a chunk size, it passes on full pieces as it goes and
 * leaves the tail in that string, so a caller needs both to have the document.
 */
#include "client/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace nuvrel::client::json {
namespace {

std::string quoted(std::string_view s) {
  std::string out;
  AppendQuoted(out, s);
  return out;
}

TEST(JsonWriter, EscapesWhatJsonRequires) {
  struct Case {
    std::string_view in, out;
  };
  // The slash and byte 7F pass through unescaped. The control row gives its length because a view
  // made from a bare literal would stop at the leading zero byte.
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\n\r\t\b\f", R"("\n\r\t\b\f")"},
      {std::string_view("\x00\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) EXPECT_EQ(quoted(c.in), c.out) << c.in;
}

TEST(JsonWriter, ReplacesEachInvalidUtf8ByteWithReplacementCharacter) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string_view in;
    std::string out;
  };
  // The count follows the bytes, not the sequences: E2 82 before x gives two replacements and x
  // survives. The first literal is split because b is a hex digit and would join the escape.
  const Case cases[] = {
      {"a\xFF"
       "b",
       "\"a" + fffd + "b\""},                                         // never valid
      {"\xC3", "\"" + fffd + "\""},                                   // cut short at the end
      {"\xC0\xAF", "\"" + fffd + fffd + "\""},                        // overlong "/"
      {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},             // a surrogate
      {"\xF4\x90\x80\x80", "\"" + fffd + fffd + fffd + fffd + "\""},  // above U+10FFFF
      {"\xE2\x82"
       "x",
       "\"" + fffd + fffd + "x\""},  // a sequence broken by ASCII
  };
  for (const auto& c : cases) EXPECT_EQ(quoted(c.in), c.out);
}

TEST(JsonWriter, PlacesCommasAndWritesNumbers) {
  std::string out;
  Writer w(out);
  w.BeginObject();
  w.Key("a");
  w.BeginArray();
  w.Int(std::numeric_limits<int64_t>::min());
  w.Uint(std::numeric_limits<uint64_t>::max());
  w.Double(0.1);
  w.Double(1e300);
  // JSON has no form for NaN or infinity, so both are written as null and still take their place
  // in the array.
  w.Double(std::nan(""));
  w.Double(-std::numeric_limits<double>::infinity());
  w.BeginObject();
  w.EndObject();
  w.EndArray();
  w.Key("b");
  w.Bool(false);
  w.Key("c");
  // Raw text is copied unchanged but counts as one value, so the next key gets its comma.
  w.Raw("[1,2]");
  w.Key("d");
  w.Null();
  w.EndObject();
  EXPECT_EQ(
      out, R"({"a":[-9223372036854775808,18446744073709551615,0.1,1e+300,null,null,{}],"b":false,"c":[1,2],"d":null})");
}

// A long document goes out in pieces of about the chunk's size, each ending between two values,
// and nothing is lost or doubled at the seams.
TEST(JsonWriter, ADrainedWriterHandsOnTheDocumentInPieces) {
  auto write = [](Writer& w) {
    w.BeginArray();
    for (int i = 0; i < 500; ++i) {
      w.BeginObject();
      w.Key("id");
      w.Int(i);
      w.Key("body");
      w.String("text with \"quotes\" and é, " + std::to_string(i));
      w.EndObject();
    }
    w.EndArray();
  };
  std::string whole;
  Writer plain(whole);
  write(plain);

  std::vector<std::string> pieces;
  std::string rest;
  Writer drained(
      rest, [&](std::string_view piece) { pieces.emplace_back(piece); }, 1024);
  write(drained);
  ASSERT_GT(pieces.size(), 10u);
  std::string joined;
  // One record is about 50 bytes, so a piece that may end only between values overshoots 1024 by
  // less than 64.
  for (const auto& p : pieces) {
    EXPECT_GE(p.size(), 1024u);
    EXPECT_LT(p.size(), 1024u + 64);
    EXPECT_TRUE(p.back() == '}' || p.back() == ':' || p.back() == ',') << p;
    joined += p;
  }
  // What was written after the last piece is still in rest; without it the joined text would lack
  // its end.
  joined += rest;
  EXPECT_EQ(joined, whole);
}

}  // namespace
}  // namespace nuvrel::client::json
