/*
 * Checks the escape sequences that ask a terminal for its palette and the reading of its answers.
 * QueryANSI builds the request, ParseOSC strips the framing from a reply and splits it into index
 * and colour pairs, and ParseXColor defines which colour spellings count. FromColor covers the
 * other route, a colour already decoded to 16 bits a channel. Most cases are table rows, so a new
 * form needs only a new row.
 */
#include <gtest/gtest.h>

#include "themes/osc.hpp"

namespace nuvrel::themes {
namespace {

// Each cast keeps the low eight bits: 0x1e1e2e gives 1e, 1e and 2e.
art::RGB rgb(uint32_t v) {
  return art::RGB{static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

TEST(TerminalColours, QueryForTheSixteenEntries) {
  std::string q = QueryANSI();
  // One request per entry: ten of 8 bytes for 0 to 9 and six of 9 bytes for 10 to 15, so 80 + 54 =
  // 134.
  EXPECT_EQ(q.size(), 134u);
  EXPECT_EQ(q.substr(0, 8), std::string("\x1b]4;0;?\x07"));
  EXPECT_EQ(q.substr(q.size() - 9), std::string("\x1b]4;15;?\x07"));
}

TEST(TerminalColours, AnswersAsTheGrammarReadsThem) {
  struct row {
    std::string what, text;
    std::vector<OSCReply> want;
  };
  // "11;#000" is 7 bytes, and the blanks bring it to exactly 4,096, the longest payload still
  // read. Introducer and terminator do not count towards that limit.
  std::string big = "11;#000" + std::string(4096 - 7, ' ');
  // Replies to 10 and 11 carry no index and report 0. Some literals are split after \x9d because a
  // hex escape would otherwise swallow the 4 that follows.
  const std::vector<row> rows{
      {"BEL", "\x1b]4;1;rgb:ffff/0000/0000\x07", {{4, 1, rgb(0xff0000)}}},
      {"ESC \\", "\x1b]4;1;rgb:ffff/0000/0000\x1b\\", {{4, 1, rgb(0xff0000)}}},
      {"bare payload", "4;1;rgb:ffff/0000/0000", {{4, 1, rgb(0xff0000)}}},
      {"C1 introducer and terminator in UTF-8",
       "\xc2\x9d"
       "4;1;rgb:ff/00/00\xc2\x9c",
       {{4, 1, rgb(0xff0000)}}},
      {"single-byte C1 introducer and terminator",
       "\x9d"
       "4;1;rgb:ff/00/00\x9c",
       {{4, 1, rgb(0xff0000)}}},
      {"BEL after ST is removed too", "4;1;rgb:ff/00/00\x07\x1b\\", {{4, 1, rgb(0xff0000)}}},
      {"two pairs in order", "4;1;rgb:ff/00/00;2;rgb:00/ff/00", {{4, 1, rgb(0xff0000)}, {4, 2, rgb(0x00ff00)}}},
      {"a bad pair skipped", "4;1;?;2;rgb:00/ff/00;3", {{4, 2, rgb(0x00ff00)}}},
      {"a query is no answer", "4;1;?", {}},
      {"index 16", "4;16;rgb:ff/ff/ff", {}},
      {"blanks around the index", "4; 3 ;#fff", {{4, 3, rgb(0xffffff)}}},
      {"foreground", "10;rgb:1e1e/1e1e/2e2e", {{10, 0, rgb(0x1e1e2e)}}},
      {"background, further parts ignored", "11;#000;junk", {{11, 0, rgb(0x000000)}}},
      {"an unreadable background", "11;nope", {}},
      {"OSC 12", "12;rgb:ff/ff/ff", {}},
      {"a blank before the number", " 4;1;#fff", {}},
      {"no separator", "4", {}},
      {"payload of 4,096 bytes", big, {{11, 0, rgb(0x000000)}}},
      {"payload of 4,097 bytes", big + " ", {}},
      {"introduced and ended, 4,096 bytes inside", "\x1b]" + big + "\x1b\\", {{11, 0, rgb(0x000000)}}},
  };
  for (const auto& r : rows) EXPECT_EQ(ParseOSC(r.text), r.want) << r.what;
}

TEST(TerminalColours, XColourForms) {
  struct row {
    std::string_view text;
    std::optional<art::RGB> want;
  };
  // Digits are scaled by their width and rounded: 8 is 8/15 of 255 = 136, and 800 is 2048/4095 of
  // 255, about 127.5, so 128. The rgba form needs a fourth part but does not read it, so "zz" and
  // an empty one pass. After # the digits must split evenly into three groups of one to four.
  const std::vector<row> rows{
      {"rgb:8/80/800", art::RGB{136, 128, 128}},
      {"rgb:7fff/8000/ffff", rgb(0x7f80ff)},
      {"#123456789abc", rgb(0x12569a)},
      {"RGB:F/F/F", rgb(0xffffff)},
      {"  rgb:ff/00/00 ", rgb(0xff0000)},
      {"rgba:ff/00/00/zz", rgb(0xff0000)},
      {"RgBa:0/0/0/", rgb(0x000000)},
      {"#fff", rgb(0xffffff)},
      {"#00ff00", rgb(0x00ff00)},
      {"#000fff000", rgb(0x00ff00)},
      {"rgb:ff/00", std::nullopt},
      {"rgb:ff/00/00/00", std::nullopt},
      {"rgb:fffff/0/0", std::nullopt},
      {"rgb:/0/0", std::nullopt},
      {"rgb:g/0/0", std::nullopt},
      {"rgba:ff/00/00", std::nullopt},
      {"#12345", std::nullopt},
      {"#", std::nullopt},
      {"#1234567890abc", std::nullopt},
      {"fff", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(ParseXColor(r.text), r.want) << r.text;
}

TEST(TerminalColours, FromTheFrameworksColour) {
  EXPECT_FALSE(FromColor(std::nullopt));
  // The high byte is kept without rounding: 0x00ff becomes 00, where scaling to the nearest value
  // would give 01.
  EXPECT_EQ(FromColor(term::TermColor{0xff80, 0x7fff, 0x00ff}), rgb(0xff7f00));
}

}  // namespace
}  // namespace nuvrel::themes
