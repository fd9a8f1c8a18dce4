/*
 * Checks how colours are taken from an Omarchy theme folder and turned into a theme. The early
 * tests feed text straight to the readers: a reader collects palette entries into a ColorSet,
 * usable() completes the set or refuses it, and FromColorSet maps it to the roles and gradients of
 * a spec. The later tests build a real folder on disk and run LoadOmarchy, OmarchyName and
 * OmarchySig over it, rewriting files between calls. Expected greys encode the entry number, so a
 * wrong copy between entries shows as a wrong shade.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include "testutil/tempdir.hpp"
#include "themes/omarchy.hpp"

namespace nuvrel::themes {
namespace {

using testutil::TempDir;
using testutil::WriteFile;

// Dereferences the parse result unchecked, so pass only literals that ParseHex accepts; with or
// without the leading # both work.
RGB rgbHex(std::string_view s) { return *tui::ParseHex(s); }
RGB grey(uint8_t v) { return RGB{v, v, v}; }

// Lines "<prefix><i><sep><colour of i>" for the entries given; colour i is #i0i0i0 in spirit.
std::string entries(std::string_view fmtLine, std::initializer_list<int> which) {
  std::string out;
  // Entry i gets the grey 16 * i, so 3 gives #303030 and 15 gives #f0f0f0. From 16 on the cast
  // would wrap round to 0. The format string is only known at run time, hence fmt::runtime.
  for (int i : which) out += fmt::format(fmt::runtime(fmtLine), i, art::Hex(grey(static_cast<uint8_t>(16 * i)))) + "\n";
  return out;
}

// One pair of matching quotes, outer blanks, a # and then a 0x may surround the digits, and three
// or six digits must remain. "+abcde" has six characters, but a sign is no digit.
TEST(OmarchyColours, LooseHexForms) {
  struct row {
    std::string_view text;
    std::optional<RGB> want;
  };
  const std::vector<row> rows{
      {"#aabbcc", rgbHex("#aabbcc")}, {"aabbcc", rgbHex("#aabbcc")},       {"0xAABBCC", rgbHex("#aabbcc")},
      {"0Xabc", rgbHex("#aabbcc")},   {"'0xaabbcc'", rgbHex("#aabbcc")},   {" \"#abc\" ", rgbHex("#aabbcc")},
      {"#0xabc", rgbHex("#aabbcc")},  {"#aabbcc # note", std::nullopt}, {"#abcd", std::nullopt},
      {"\"#abc'", std::nullopt},   {"##abc", std::nullopt},          {"", std::nullopt},
      {"xyz", std::nullopt},       {"+abcde", std::nullopt},
  };
  for (const auto& r : rows) EXPECT_EQ(looseHex(r.text), r.want) << r.text;
}

// usable() changes the set as well as judging it: it fills gaps when there are enough entries. A
// refused set must come back untouched, which is why Have is compared with a copy taken before the
// call.
TEST(OmarchyColours, UsableCompletesTheSet) {
  ColorSet few;
  for (int i = 0; i < 7; ++i) few.set(i, grey(10));
  ColorSet before = few;
  EXPECT_FALSE(few.usable());
  EXPECT_EQ(few.Have, before.Have);
  EXPECT_FALSE(few.BG);

  // Twelve entries with 4 and 12 missing take the xterm defaults; 0..7 and 8..15 fill each other.
  ColorSet set;
  // Missing are 4, 12, 14 and 15. Entries 14 and 15 have partners 6 and 7 to copy, while 4 and 12
  // lack each other and need the defaults.
  for (int i : {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 13}) set.set(i, grey(static_cast<uint8_t>(i)));
  ASSERT_TRUE(set.usable());
  EXPECT_EQ(set.Have, 0xffff);
  EXPECT_EQ(set.ANSI[4], rgbHex("0000ee"));
  EXPECT_EQ(set.ANSI[12], rgbHex("5c5cff"));
  EXPECT_EQ(set.ANSI[14], grey(6));
  EXPECT_EQ(set.ANSI[15], grey(7));
  // No background or foreground was set, so they come from entry 0 and from entry 15, itself a
  // copy of 7.
  EXPECT_EQ(set.BG, grey(0));
  EXPECT_EQ(set.FG, grey(7));
}

TEST(OmarchyColours, TheFourReaders) {
  // colors.toml: keys in any case, one table level, values of a table over the top level.
  auto [c, cok] = ParseColorsTOML(
      "Background = \"#101010\"\nCOLOR3 = \"#333\"\nforeground = 7\ncolor1 = \"#ffffff\"\n"
      "[colors]\ncolor0 = \"#000\"\nColor1 = \"#110000\"\ncolor2 = \"#002200\"\ncolor4 = \"#000044\"\n"
      "color5 = \"#550055\"\ncolor6 = \"#006666\"\ncolor7 = \"#777777\"\naccent = \"#ff00aa\"\ncolor16 = \"#fff\"\n"
      "[colors.deeper]\ncolor8 = \"#888888\"\n");
  // Exactly eight entries count here: 3 from the top level and 0, 1, 2, 4, 5, 6, 7 from the table.
  // Losing any one would leave seven, which is too few. color16 is outside the palette.
  ASSERT_TRUE(cok);
  EXPECT_EQ(c.BG, rgbHex("#101010"));
  EXPECT_EQ(c.FG, rgbHex("#777777"));  // entry 15, copied from entry 7
  EXPECT_EQ(c.Accent, rgbHex("#ff00aa"));
  EXPECT_EQ(c.ANSI[1], rgbHex("#110000"));
  EXPECT_EQ(c.ANSI[3], rgbHex("#333333"));
  EXPECT_EQ(c.ANSI[8], rgbHex("#000000"));  // copied from 0: the deeper table is not read
  EXPECT_FALSE(ParseColorsTOML("color0 = [").second);

  // Four normal colours (0 to 3) and four bright ones (12 to 15) make eight, and each half then
  // fills the other: 9 copies 1, and 4 copies 12. The capitalised White must not displace white.
  auto [a, aok] = ParseAlacritty(
      "[colors.primary]\nbackground = '0x1e1e2e'\nforeground = '0xCDD6F4'\n"
      "[colors.normal]\nblack = '0x000000'\nred = '0xaa0000'\ngreen = '0x00aa00'\nyellow = '0xaaaa00'\n"
      "[colors.bright]\nblue = '0x5555ff'\nmagenta = '0xff55ff'\ncyan = '0x55ffff'\nwhite = '0xffffff'\nWhite = "
      "'0x0'\n");
  ASSERT_TRUE(aok);
  EXPECT_EQ(a.BG, rgbHex("#1e1e2e"));
  EXPECT_EQ(a.FG, rgbHex("#cdd6f4"));
  EXPECT_EQ(a.ANSI[1], rgbHex("#aa0000"));
  EXPECT_EQ(a.ANSI[9], rgbHex("#aa0000"));
  EXPECT_EQ(a.ANSI[4], rgbHex("#5555ff"));
  EXPECT_EQ(a.ANSI[15], rgbHex("#ffffff"));
  // Valid TOML of the wrong shape, a number or a string where a table belongs, has to end in a
  // refusal.
  EXPECT_FALSE(ParseAlacritty("colors = 3\n").second);
  EXPECT_FALSE(ParseAlacritty("[colors]\nnormal = \"x\"\n").second);

  auto [g, gok] = ParseGhostty(
      "# comment\n; palette = 0=#ffffff\npalette = 0=#000000\r\npalette = 3=#aabbcc\npalette=1 = '#110000'\n"
      "palette = 16=#aabbcc\npalette = 2\nbackground = \"282a36\"\nforeground = f8f8f2\nPalette = 4=#ffffff\n" +
      entries("palette = {}={}", {8, 9, 10, 12, 13}));
  // Entries 0, 1 and 3 plus 8, 9, 10, 12 and 13 make eight. The commented palette line, index 16
  // and the line without a colour add nothing, and the carriage return after entry 0 is dropped.
  ASSERT_TRUE(gok);
  EXPECT_EQ(g.ANSI[0], rgbHex("#000000"));
  EXPECT_EQ(g.ANSI[1], rgbHex("#110000"));
  EXPECT_EQ(g.ANSI[3], rgbHex("#aabbcc"));
  EXPECT_EQ(g.ANSI[4], grey(16 * 12));  // copied from 12: "Palette" is not "palette"
  EXPECT_EQ(g.BG, rgbHex("#282a36"));
  EXPECT_EQ(g.FG, rgbHex("#f8f8f2"));

  // kitty: bright colours alone are enough, and the normal ones copy them.
  auto [k, kok] =
      ParseKitty("  # kitty\nforeground   #dddddd extra\nbackground\n" +
                 entries("color{}\t{}", {8, 9, 10, 11, 12, 13, 14, 15}) + "Color1 #ff0000\ncolor16 #ff0000\n");
  // The foreground takes the first word after its key and ignores "extra". The background key has
  // no value, so entry 0 supplies it.
  ASSERT_TRUE(kok);
  EXPECT_EQ(k.Have, 0xffff);
  // Copied from entry 9: the keys are case-sensitive, so "Color1" does not set entry 1.
  EXPECT_EQ(k.ANSI[1], grey(16 * 9));
  EXPECT_EQ(k.BG, grey(16 * 8));  // entry 0, copied from 8
  EXPECT_EQ(k.FG, rgbHex("#dddddd"));

  // The file name picks the reader, and a name without one is refused.
  EXPECT_FALSE(ParseOmarchyFile("foot.ini", "color0 #000000").second);
  EXPECT_TRUE(ParseOmarchyFile("kitty.conf", entries("color{} {}", {0, 1, 2, 3, 4, 5, 6, 7})).second);
}

TEST(OmarchyColours, LinesOfTheLineFormats) {
  std::vector<std::string> got;
  // Lines arrive trimmed and without their carriage return. Blank lines and those starting with #
  // or ; are skipped, and the last line counts even with no newline after it.
  eachLine("a\r\n\n  b  \n#c\n;d\n\t\ne", [&](std::string_view l) { got.emplace_back(l); });
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "e"}));
}

// Gives the entries distinct greys from 100 to 115, so a role can be traced to its entry, then
// replaces 7 and 8, the two candidates for the dim greys, on a black background.
ColorSet darkSet(RGB entry7, RGB entry8) {
  ColorSet s;
  for (int i = 0; i < 16; ++i) s.set(i, grey(static_cast<uint8_t>(100 + i)));
  s.set(7, entry7);
  s.set(8, entry8);
  s.BG = rgbHex("#000000");
  s.FG = rgbHex("#eeeeee");
  return s;
}

TEST(OmarchyColours, FromColorSet) {
  ColorSet s = darkSet(rgbHex("#aaaaaa"), rgbHex("#333333"));
  tui::Spec spec = FromColorSet("omarchy", s);
  EXPECT_EQ(spec.Name, "omarchy");
  EXPECT_TRUE(spec.Bounce);
  EXPECT_EQ(spec.Base, "");
  // Counted before the lookups below, since operator[] on a standard map adds a key that is
  // missing.
  EXPECT_EQ(spec.Roles.size(), 17u);
  EXPECT_EQ(spec.Roles["primary"], art::Hex(s.ANSI[14]));
  // With no accent in the set, entry 13 stands in for it, and Breath follows the same choice.
  EXPECT_EQ(spec.Roles["accent"], art::Hex(s.ANSI[13]));
  EXPECT_EQ(spec.Roles["ok_dark"], art::Hex(s.ANSI[2]));
  EXPECT_EQ(spec.Roles["text"], "#eeeeee");
  // Entry 8 is too faint on black and entry 7 is not: the greys take 7.
  EXPECT_EQ(spec.Roles["dim"], "#aaaaaa");
  EXPECT_EQ(spec.Roles["chrome"], "#aaaaaa");
  EXPECT_EQ(spec.Breath, s.ANSI[13]);
  EXPECT_EQ(spec.Gradient, (art::Palette{s.ANSI[14], s.ANSI[12], s.ANSI[13], s.ANSI[5]}));
  EXPECT_EQ(spec.Warm, (art::Palette{s.ANSI[11], s.ANSI[9], s.ANSI[1], s.ANSI[5]}));
  EXPECT_EQ(spec.Zones, (std::vector<RGB>{s.ANSI[13], s.ANSI[5], s.ANSI[12], s.ANSI[4], s.ANSI[6]}));
  EXPECT_EQ(spec.Background, rgbHex("#000000"));

  // Entry 7 faint too: the greys keep entry 8.
  spec = FromColorSet("x", darkSet(rgbHex("#444444"), rgbHex("#333333")));
  EXPECT_EQ(spec.Roles["dim"], "#333333");
  // Entry 8 readable: kept.
  spec = FromColorSet("x", darkSet(rgbHex("#aaaaaa"), rgbHex("#999999")));
  EXPECT_EQ(spec.Roles["chrome"], "#999999");

  // An accent of the set's own replaces entry 13. Without a foreground the text takes entry 15,
  // and without a background there is nothing to measure faintness against, so dim stays at entry
  // 8 although it is #333333.
  s.Accent = rgbHex("#ff00aa");
  s.FG.reset();
  s.BG.reset();
  spec = FromColorSet("x", s);
  EXPECT_EQ(spec.Roles["accent"], "#ff00aa");
  EXPECT_EQ(spec.Roles["selected"], "#ff00aa");
  EXPECT_EQ(spec.Breath, rgbHex("#ff00aa"));
  EXPECT_EQ(spec.Roles["text"], art::Hex(s.ANSI[15]));
  EXPECT_EQ(spec.Roles["dim"], art::Hex(s.ANSI[8]));
  EXPECT_FALSE(spec.Background);
}

// An Omarchy folder: themes/dusk holds the colour files, current/theme links to it.
struct omarchyFolder {
  TempDir root{"omarchy"};
  // Built from root, so it must stay declared after it: members are initialised in declaration
  // order.
  std::filesystem::path dusk = root / "themes" / "dusk";
  omarchyFolder() {
    std::filesystem::create_directories(dusk);
    std::filesystem::create_directories(root / "current");
    // The target is relative to current/ and ends in a slash. The theme name must still come out
    // as "dusk", and the signature repeats the target as written.
    std::filesystem::create_directory_symlink("../themes/dusk/", root / "current" / "theme");
  }
  std::string dir() const { return root.path.string(); }
  // The path through the link, not the resolved one; Source and the error texts are expected in
  // this form.
  std::string themeDir() const { return (root / "current" / "theme").string(); }
};

TEST(OmarchyTheme, LoadsTheFirstUsableFile) {
  omarchyFolder om;
  EXPECT_EQ(OmarchyThemeDir(om.dir()), om.themeDir());
  EXPECT_EQ(OmarchyName(om.dir()), "dusk");
  // The link leads to a real folder that holds no colour file yet, a different error from having
  // no current theme.
  auto none = LoadOmarchy(om.dir());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text(), "no colours could be read from the Omarchy theme at " + om.themeDir());

  // Seven entries are too few; kitty.conf is used instead.
  WriteFile(om.dusk / "colors.toml",
            "background = \"#000\"\nforeground = \"#fff\"\n" + entries("color{} = \"{}\"", {0, 1, 2, 3, 4, 5, 6}));
  // Broken TOML is passed over like a file with too few colours, and the search goes on to the
  // next name.
  WriteFile(om.dusk / "alacritty.toml", "[colors\n");
  WriteFile(om.dusk / "kitty.conf", entries("color{} {}", {0, 1, 2, 3, 4, 5, 6, 7}));
  auto got = LoadOmarchy(om.dir());
  ASSERT_TRUE(got) << got.error().text();
  EXPECT_EQ(got->Source, (std::filesystem::path(om.themeDir()) / "kitty.conf").string());

  // Eight entries make colors.toml usable, and it now wins over the kitty.conf that is still
  // there.
  WriteFile(om.dusk / "colors.toml", entries("color{} = \"{}\"", {0, 1, 2, 3, 4, 5, 6, 7}));
  got = LoadOmarchy(om.dir());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Name, "omarchy");
  EXPECT_EQ(got->Builtin, "");
  EXPECT_TRUE(got->Warnings.empty());
  EXPECT_EQ(got->Source, (std::filesystem::path(om.themeDir()) / "colors.toml").string());
  ASSERT_TRUE(got->Spec);
  // The spec carries the theme's name, while the result's own Name stays plain "omarchy".
  EXPECT_EQ(got->Spec->Name, "omarchy dusk");
  EXPECT_EQ(got->Spec->Background, grey(0));
  EXPECT_EQ(got->Spec->Roles["primary"], art::Hex(grey(16 * 6)));  // entry 14 copied from 6

  // Not a link: the name file names the theme.
  std::filesystem::remove(om.root / "current" / "theme");
  // Removing the link left themes/dusk alone, so a real directory can take its place. It has no
  // link target to take a name from.
  std::filesystem::create_directory(om.root / "current" / "theme");
  WriteFile(om.root / "current" / "theme" / "ghostty.conf", entries("palette = {}={}", {0, 1, 2, 3, 4, 5, 6, 7}));
  // Only the first line counts, trimmed to "nord".
  WriteFile(om.root / "current" / "theme.name", "  nord \nsecond line\n");
  EXPECT_EQ(OmarchyName(om.dir()), "nord");
  got = LoadOmarchy(om.dir());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Spec->Name, "omarchy nord");
  std::filesystem::remove(om.root / "current" / "theme.name");
  EXPECT_EQ(OmarchyName(om.dir()), "");
  // With no name to be had, the spec is called "omarchy" with no trailing blank.
  EXPECT_EQ(LoadOmarchy(om.dir())->Spec->Name, "omarchy");
}

TEST(OmarchyTheme, NoFolderAndNoCurrentTheme) {
  auto empty = LoadOmarchy("");
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().text(), "no Omarchy config directory");
  // An existing but empty folder yields an empty signature and name, not an error; only loading
  // fails.
  TempDir root("omarchy");
  EXPECT_EQ(OmarchySig(root.path.string()), "");
  EXPECT_EQ(OmarchyName(root.path.string()), "");
  auto none = LoadOmarchy(root.path.string());
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().text(), "no current Omarchy theme at " + (root / "current" / "theme").string());
  // A dangling link is no current theme either.
  std::filesystem::create_directories(root / "current");
  // The link itself exists but its target does not, so the check has to follow the link.
  std::filesystem::create_directory_symlink(root / "themes" / "gone", root / "current" / "theme");
  EXPECT_EQ(LoadOmarchy(root.path.string()).error().text(),
            "no current Omarchy theme at " + (root / "current" / "theme").string());
}

TEST(OmarchyTheme, SignatureFollowsTheFilesMetadata) {
  omarchyFolder om;
  // With no colour files the signature is just the link target.
  EXPECT_EQ(OmarchySig(om.dir()), "../themes/dusk/");
  WriteFile(om.dusk / "kitty.conf", "color0 #000000\n");
  std::string sig = OmarchySig(om.dir());
  struct stat st {};
  ASSERT_EQ(::stat((om.dusk / "kitty.conf").c_str(), &st), 0);
  // Each file adds "|", its name, its size, a dot and its modification time in nanoseconds.
  // "color0 #000000" and its newline are 15 bytes, hence kitty.conf15. The seconds are widened
  // before multiplying so that the product fits.
  EXPECT_EQ(sig, fmt::format("../themes/dusk/|kitty.conf15.{}",
                             int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec));

  // Touched: a new modification time, the same size and bytes.
  struct timespec times[2] = {{0, UTIME_OMIT}, {st.st_mtim.tv_sec + 5, 123}};
  ASSERT_EQ(::utimensat(AT_FDCWD, (om.dusk / "kitty.conf").c_str(), times, 0), 0);
  std::string touched = OmarchySig(om.dir());
  EXPECT_NE(touched, sig);
  // Nothing changed between the two calls, so the signature must repeat; otherwise a comparison
  // would report a change that never happened.
  EXPECT_EQ(OmarchySig(om.dir()), touched);

  WriteFile(om.root / "current" / "theme.name", "dusk\n");
  WriteFile(om.dusk / "colors.toml", "x = 1\n");
  std::string more = OmarchySig(om.dir());
  // The name file appears as "n" with its size: "dusk" and a newline are 5 bytes.
  EXPECT_NE(more.find("|n5."), std::string::npos) << more;
  // colors.toml comes first although it was written later, so the order is fixed and does not
  // follow the times.
  EXPECT_LT(more.find("|colors.toml6."), more.find("|kitty.conf15.")) << more;
}

}  // namespace
}  // namespace nuvrel::themes
