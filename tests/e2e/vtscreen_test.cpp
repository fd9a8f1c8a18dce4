// The test screen follows what libvterm does not keep (faint, links, modes, frame ends) however
// the stream is split into reads, and shows whole frames only.
#include "e2e/vtscreen.hpp"

#include <gtest/gtest.h>

namespace nuvrel::e2e {
namespace {

struct Seen {
  std::vector<VTScreen::Hyperlink> links;
  std::vector<bool> faint;
  bool mode2004, mode1004;
  int frames;
  std::string text;
  friend bool operator==(const Seen&, const Seen&) = default;
};

Seen seen(const VTScreen& s) {
  Seen out{s.Hyperlinks(), {}, s.ModeOn(2004), s.ModeOn(1004), s.Frames(), s.Text()};
  for (int x = 0; x < 12; ++x) out.faint.push_back(s.At(x, 0).faint);
  return out;
}

TEST(VTScreen, FollowsTheStreamHoweverItIsSplit) {
  const std::string stream =
      "\x1b[?2026h\x1b[?2004;1004h\x1b[1;1Ha\x1b[2mfa\x1b[38;5;2mnt\x1b[m\x1b[38;2;2;2;2mx"
      "\x1b]8;id=1;https://a.example\x1b\\link\x1b]8;;\x1b\\ \x1b]8;;https://b.example\ab\x1b]8;;\a"
      "\x1b[?1004l\x1b[?2026l\x1b[2;1H\x1b[2mdim\x1b[22m 日本 x";
  VTScreen whole(12, 3);
  whole.Write(stream);
  Seen want = seen(whole);
  EXPECT_EQ(want.links,
            (std::vector<VTScreen::Hyperlink>{{"id=1", "https://a.example", "link"}, {"", "https://b.example", "b"}}));
  EXPECT_EQ(want.faint,
            (std::vector<bool>{false, true, true, true, true, false, false, false, false, false, false, false}));
  EXPECT_TRUE(want.mode2004 && !want.mode1004);
  EXPECT_EQ(want.frames, 1);
  EXPECT_TRUE(whole.At(0, 1).faint);
  EXPECT_EQ(whole.Find("dim"), std::make_pair(0, 1));
  EXPECT_EQ(whole.Find("本 x"), std::make_pair(6, 1));  // a wide character takes two cells
  EXPECT_EQ(whole.At(5, 1).width, 0);
  for (size_t cut = 1; cut < stream.size(); ++cut) {
    VTScreen split(12, 3);
    split.Write(stream.substr(0, cut));
    split.Write(stream.substr(cut));
    EXPECT_EQ(seen(split), want) << "split at " << cut;
  }
}

// However the reads cut a frame, the screen shows the one before it until it is whole; what is
// written outside frames shows as it comes, and a frame the program left unfinished at Flush.
TEST(VTScreen, ShowsOnlyWholeFrames) {
  const std::string first = "\x1b[?2026h\x1b[1;1Hold top\x1b[2;1Hold bottom\x1b[?2026l";
  const std::string next = "\x1b[?2026h\x1b[1;1H\x1b[2Knew top\x1b[2;1H\x1b[2Knew bottom\x1b[?2026l";
  for (size_t cut = 0; cut <= next.size(); ++cut) {
    VTScreen s(12, 3);
    s.Write(first);
    s.Write(next.substr(0, cut));
    const bool whole = cut == next.size();
    EXPECT_EQ(s.Text(), whole ? "new top\nnew bottom\n" : "old top\nold bottom\n") << "cut at " << cut;
    EXPECT_EQ(s.Frames(), whole ? 2 : 1) << "cut at " << cut;
    s.Write(next.substr(cut));
    EXPECT_EQ(s.Text(), "new top\nnew bottom\n") << "cut at " << cut;
  }

  VTScreen s(12, 3);
  s.Write("\x1b[3;1Hstart");
  EXPECT_EQ(s.Row(2), "start");
  s.Write(first + "\x1b[3;1H\x1b[2Kby");
  EXPECT_EQ(s.Text(), "old top\nold bottom\nby");
  s.Write("\x1b[?2026h\x1b[1;1Hcut");
  EXPECT_EQ(s.Row(0), "old top");
  s.Flush();
  EXPECT_EQ(s.Row(0), "cut top");
  s.Write("\x1b[2;1Hnew");
  EXPECT_EQ(s.Row(1), "new bottom");
}

}  // namespace
}  // namespace nuvrel::e2e
