// The input decoder: a table of inputs and the messages they give, each also split across two
// reads at every byte.
#include "term/decoder.hpp"

#include <gtest/gtest.h>

#include <array>

#include <fmt/format.h>

#include "term/key.hpp"
#include "term/messages.hpp"

namespace nuvrel::term {
namespace {

// One message as text, so a table can say what it expects.
std::string describe(const Msg& m) {
  auto mods = [](uint16_t mod) { return mod ? fmt::format(" m{}", mod) : std::string(); };
  if (auto* k = m.as<KeyPressMsg>()) return fmt::format("key {} [{}]", k->Keystroke(), k->text);
  if (auto* k = m.as<KeyReleaseMsg>()) return fmt::format("release {}", k->Keystroke());
  if (auto ev = AsMouse(m)) {
    static constexpr std::array<std::string_view, 4> kKinds{"click", "release", "wheel", "motion"};
    return fmt::format("{} {},{} b{}{}", kKinds[size_t(ev->kind)], ev->x, ev->y, int(ev->button), mods(ev->mod));
  }
  if (auto* p = m.as<PasteMsg>()) return "paste " + p->text;
  if (m.is<FocusMsg>()) return "focus";
  if (m.is<BlurMsg>()) return "blur";
  if (auto* c = m.as<ForegroundColorMsg>())
    return fmt::format("fg {:04x}/{:04x}/{:04x}", c->color.r, c->color.g, c->color.b);
  if (auto* c = m.as<BackgroundColorMsg>())
    return fmt::format("bg {:04x}/{:04x}/{:04x}", c->color.r, c->color.g, c->color.b);
  if (auto* c = m.as<PaletteColorMsg>()) {
    std::string out = "palette";
    for (const auto& e : c->entries)
      out += fmt::format(" {}={:04x}/{:04x}/{:04x}", e.index, e.color.r, e.color.g, e.color.b);
    return out;
  }
  if (auto* o = m.as<OSCMsg>()) return "osc " + o->raw.substr(2);
  if (auto* r = m.as<ModeReportMsg>()) return fmt::format("mode {}={}", r->mode, r->value);
  if (auto* c = m.as<CursorPositionMsg>()) return fmt::format("cursor {};{}", c->row, c->col);
  return "?";
}

std::vector<std::string> decode(Decoder& d, std::string_view a, std::string_view b = {}, bool flush = true) {
  std::vector<Msg> out;
  d.Feed(a, out);
  if (!b.empty()) d.Feed(b, out);
  if (flush) d.Flush(out);
  std::vector<std::string> text;
  for (const auto& m : out) text.push_back(describe(m));
  return text;
}

struct Case {
  std::string in;
  std::vector<std::string> want;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> c{
      // Cursor and function keys, with and without modifiers.
      {"\x1b[A", {"key up []"}},
      {"\x1b[1;5B", {"key ctrl+down []"}},
      {"\x1b[1;3C", {"key alt+right []"}},
      {"\x1b[1;2D", {"key shift+left []"}},
      {"\x1bOA", {"key up []"}},
      {"\x1bOP", {"key f1 []"}},
      {"\x1b[1;2P", {"key shift+f1 []"}},
      {"\x1b[15~", {"key f5 []"}},
      {"\x1b[24;5~", {"key ctrl+f12 []"}},
      {"\x1b[5~", {"key pgup []"}},
      {"\x1b[6;3~", {"key alt+pgdown []"}},
      {"\x1b[3~", {"key delete []"}},
      {"\x1b[H\x1b[F", {"key home []", "key end []"}},
      {"\x1b[Z", {"key shift+tab []"}},
      {"\t\r\x7f", {"key tab []", "key enter []", "key backspace []"}},
      // Control and alt: no text.
      {"\x03", {"key ctrl+c []"}},
      {"\x04\x15", {"key ctrl+d []", "key ctrl+u []"}},
      {"\x1b"
       "a",
       {"key alt+a []"}},
      {"\x1b"
       "B",
       {"key alt+B []"}},
      {"\x1b\r", {"key alt+enter []"}},
      {"\x1b\x03", {"key ctrl+alt+c []"}},
      {"\x1b\x1b[A", {"key alt+up []"}},
      // A run of ESCs gives the key after it alt once; given up, the last ESC stands alone.
      {"\x1b\x1b\x1b[A", {"key alt+up []"}},
      {"\x1b\x1b\x1b"
       "b",
       {"key alt+b []"}},
      {"\x1b\x1b", {"key alt+esc []"}},
      {"\x1b\x1b\x1b", {"key alt+esc []"}},
      {"\x1b\x1b\x1b[", {"key alt+[ []"}},
      // Alt takes one character: what would extend it is typed on its own.
      {"\x1bu\u200C", {"key alt+u []", "key \u200C [\u200C]"}},
      // Text.
      {" ", {"key space [ ]"}},
      {"jG$", {"key j [j]", "key G [G]", "key $ [$]"}},
      {"é€😀", {"key é [é]", "key € [€]", "key 😀 [😀]"}},
      {"a\xff"
       "b",
       {"key a [a]", "key b [b]"}},
      // Keyboard protocols that report codes.
      {"\x1b[97;5u", {"key ctrl+a []"}},
      {"\x1b[97;2u", {"key shift+a [A]"}},
      {"\x1b[13;3u", {"key alt+enter []"}},
      {"\x1b[97;1:3u", {"release a"}},
      {"\x1b[27;5;106~", {"key ctrl+j []"}},
      // Parameters and sub-parameters past those read change nothing.
      {"\x1b[1;5;9;12345A", {"key ctrl+up []"}},
      {"\x1b[97;5:1:9:9u", {"key ctrl+a []"}},
      {"\x1b[3;5;1:2:3:4~", {"key ctrl+delete []"}},
      {"\x1b[27;5;106;7;8~", {"key ctrl+j []"}},
      // SGR mouse.
      {"\x1b[<0;10;5M", {"click 9,4 b1"}},
      {"\x1b[<0;10;5m", {"release 9,4 b1"}},
      {"\x1b[<2;1;1M", {"click 0,0 b3"}},
      {"\x1b[<32;3;4M", {"motion 2,3 b1"}},
      {"\x1b[<35;3;4M", {"motion 2,3 b0"}},
      {"\x1b[<64;7;8M", {"wheel 6,7 b4"}},
      {"\x1b[<65;7;8M", {"wheel 6,7 b5"}},
      {"\x1b[<72;7;8M", {"wheel 6,7 b4 m2"}},
      {"\x1b[<20;2;2M", {"click 1,1 b1 m5"}},
      {"\x1b[M !!", {"click 0,0 b1"}},
      {"\x1b[<0;10;5;7:8M", {"click 9,4 b1"}},
      // ESC before what is no key leaves it as it is.
      {"\x1b\x1b[<0;10;5M", {"click 9,4 b1"}},
      {"\x1b\x1b\x1b[I", {"focus"}},
      // Bracketed paste: one message, escapes and line ends inside kept.
      {"\x1b[200~hi\x1b[Athere\r\nx\x1b[201~", {"paste hi\x1b[Athere\r\nx"}},
      {"\x1b[200~\x1b[201~k", {"paste ", "key k [k]"}},
      {"\x1b[200~a\x1b[201~\x1b[200~\x1b[201\x1b[201~b", {"paste a", "paste \x1b[201", "key b [b]"}},
      {"\x1b\x1b[200~hi\x1b[201~", {"paste hi"}},
      // Focus.
      {"\x1b[I\x1b[O", {"focus", "blur"}},
      // Colour answers, ended by BEL and by ST.
      {"\x1b]11;rgb:1e1e/1e1e/2e2e\a", {"bg 1e1e/1e1e/2e2e"}},
      {"\x1b]11;rgb:ff/00/80\x1b\\", {"bg ffff/0000/8080"}},
      {"\x1b]10;#fff\a", {"fg ffff/ffff/ffff"}},
      {"\x1b]4;1;rgb:ffff/0000/0000\x1b\\", {"palette 1=ffff/0000/0000"}},
      {"\x1b]4;1;rgb:ff/00/00;2;bad;3;#00f\a", {"palette 1=ffff/0000/0000 3=0000/0000/ffff"}},
      {"\x1b]11;nonsense\a", {}},
      {"\x1b]52;c;eA==\a", {"osc 52;c;eA==\a"}},
      {"\x1b[?2026;2$y", {"mode 2026=2"}},
      // Cursor position reports: a row below the first, its column; row 1 reads as F3 with modifiers.
      {"\x1b[3;7R", {"cursor 3;7"}},
      {"\x1b[12;1R\x1b[1;5R", {"cursor 12;1", "key ctrl+f3 []"}},
      {"\x1b[4R"
       "x",
       {"key x [x]"}},
      // Lone ESC after the wait; ESC before a finished sequence is not lone.
      {"\x1b", {"key esc []"}},
      {"\x1b[", {"key alt+[ []"}},
      // Sequences we do not know are dropped, and what follows still decodes.
      {"\x1b[?1;2c"
       "x",
       {"key x [x]"}},
      {"\x1bP1$r0m\x1b\\"
       "y",
       {"key y [y]"}},
  };
  return c;
}

TEST(Decoder, Table) {
  for (const auto& c : cases()) {
    Decoder d;
    EXPECT_EQ(decode(d, c.in), c.want) << fmt::format("{:?}", c.in);
  }
}

TEST(Decoder, EverySequenceSplitAcrossTwoReadsAtEveryByte) {
  for (const auto& c : cases()) {
    for (size_t cut = 1; cut < c.in.size(); ++cut) {
      Decoder d;
      EXPECT_EQ(decode(d, c.in.substr(0, cut), c.in.substr(cut)), c.want) << fmt::format("{:?} cut at {}", c.in, cut);
    }
  }
}

// Terminal noise or a hostile paste: a run of ESCs of any length is one key, read without recursion.
TEST(Decoder, ALongRunOfEscapesIsOneKey) {
  for (const std::string tail : {"[A", "b", ""}) {
    Decoder d;
    const auto got = decode(d, std::string(200000, '\x1b') + tail);
    ASSERT_EQ(got.size(), 1u) << tail;
    EXPECT_EQ(got[0], tail == "[A" ? "key alt+up []" : tail == "b" ? "key alt+b []" : "key alt+esc []");
  }
}

// Pastes one after another in one read, as a script or a terminal replaying input sends them: each is
// one message, and the keys between them are still keys.
TEST(Decoder, ManyPastesInOneReadAreEachOneMessage) {
  std::string in;
  for (int i = 0; i < 20000; ++i) in += "\x1b[200~p" + std::to_string(i % 10) + "\x1b[201~k";
  Decoder d;
  const auto got = decode(d, in);
  ASSERT_EQ(got.size(), 40000u);
  for (size_t i = 0; i < got.size(); i += 2) {
    EXPECT_EQ(got[i], "paste p" + std::to_string(i / 2 % 10)) << i;
    EXPECT_EQ(got[i + 1], "key k [k]") << i;
  }
}

TEST(Decoder, WaitsBeforeGivingUpOnAnEscape) {
  Decoder d;
  EXPECT_TRUE(decode(d, "\x1b", {}, false).empty());
  EXPECT_EQ(d.pending(), Decoder::Pending::Key);
  EXPECT_EQ(d.wait(), Decoder::kKeyWait);
  EXPECT_EQ(decode(d, "[B", {}, false), std::vector<std::string>{"key down []"});
  EXPECT_EQ(d.pending(), Decoder::Pending::None);

  EXPECT_TRUE(decode(d, "\x1b]11;rgb:0/0/0", {}, false).empty());
  EXPECT_EQ(d.pending(), Decoder::Pending::String);
  EXPECT_TRUE(decode(d, "", {}, true).empty());  // an unfinished answer is dropped at the wait

  EXPECT_TRUE(decode(d, "\x1b[200~abc", {}, false).empty());
  EXPECT_EQ(d.pending(), Decoder::Pending::Paste);
  EXPECT_EQ(decode(d, "", {}, true), std::vector<std::string>{"paste abc"});
}

// A typed character is one key however many code points it has, so the editor cleans an emoji
// sequence whole; a joiner is never the last of a key while what it joins is still to come.
TEST(Decoder, TypedClustersArriveWhole) {
  const std::string family = "\U0001F469\u200D\U0001F469\u200D\U0001F467";
  const std::string conjunct = "\u0915\u094D\u200D\u0937";  // ka, virama, joiner, ssa
  const std::vector<Case> typed{
      {family, {"key \U0001F469 [" + family + "]"}},
      {"x" + family + "y", {"key x [x]", "key \U0001F469 [" + family + "]", "key y [y]"}},
      {conjunct, {"key \u0915 [" + conjunct + "]"}},
      {"\U0001F1EB\U0001F1F7e\u0301", {"key \U0001F1EB [\U0001F1EB\U0001F1F7]", "key e [e\u0301]"}},
      // A joiner before a key that types nothing has nothing to wait for.
      {"a\u200D\r", {"key a [a\u200D]", "key enter []"}},
  };
  for (const auto& c : typed) {
    Decoder d;
    EXPECT_EQ(decode(d, c.in), c.want) << c.in;
    // Split anywhere, the keys still type the whole text and no joiner ends a key too early.
    for (size_t cut = 1; cut < c.in.size(); ++cut) {
      Decoder split;
      std::vector<Msg> out;
      split.Feed(c.in.substr(0, cut), out);
      split.Feed(c.in.substr(cut), out);
      split.Flush(out);
      std::string text;
      for (size_t i = 0; i < out.size(); ++i) {
        const std::string& t = out[i].as<KeyPressMsg>()->text;
        bool typedNext = i + 1 < out.size() && !out[i + 1].as<KeyPressMsg>()->text.empty();
        if (typedNext) { EXPECT_FALSE(t.ends_with("\u200D")) << c.in << " cut at " << cut; }
        text += t;
      }
      EXPECT_EQ(text, c.in.substr(0, c.in.find('\r'))) << c.in << " cut at " << cut;
    }
  }
  // A read that ends in a joiner waits for the next one, and gives up after the wait.
  Decoder d;
  EXPECT_TRUE(decode(d, "\U0001F469\u200D", {}, false).empty());
  EXPECT_EQ(d.pending(), Decoder::Pending::Key);
  EXPECT_EQ(decode(d, "\U0001F467", {}, false), std::vector<std::string>{"key \U0001F469 [\U0001F469\u200D\U0001F467]"});
  EXPECT_TRUE(decode(d, "b\u200D", {}, false).empty());
  EXPECT_EQ(decode(d, "", {}, true), std::vector<std::string>{"key b [b\u200D]"});
}

TEST(Decoder, OverlongStringsAreDroppedNotBuffered) {
  Decoder d;
  std::string huge = "\x1b]11;" + std::string(Decoder::kMaxString + 10, 'a');
  EXPECT_TRUE(decode(d, huge, {}, false).empty());
  EXPECT_EQ(decode(d, std::string(1000, 'b') + "\a" + "z", {}, false), std::vector<std::string>{"key z [z]"});
}

}  // namespace
}  // namespace nuvrel::term
