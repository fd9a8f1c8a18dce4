// The test screen follows what libvterm does not keep (faint, links, modes, frame ends) however
// the stream is split into reads.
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

}  // namespace
}  // namespace nuvrel::e2e
