/*
 * Checks how a theme file is turned into a Spec, and how themes are found by name, loaded and
 * listed. Parsing is tested on strings alone; loading and listing use temporary folders, so no
 * real configuration is read. The central rule is that a bad value gives a warning and the rest of
 * the theme still loads, while text that is not TOML, a bad name or an unreadable kind of file
 * gives an error. Messages are mostly compared word for word, so changing one means changing it
 * here too.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "testutil/tempdir.hpp"
#include "themes/themes.hpp"

namespace nuvrel::themes {
namespace {

using testutil::TempDir;
using testutil::WriteFile;

// Builds the warning expected for a bad role value, whatever made it bad: wrong digits, a number
// out of range or plain words.
std::string roleFault(std::string_view role) {
  return "role " + std::string(role) + " is not a colour (#rrggbb, or a terminal colour 0 to 15)";
}
// Dereferences the result unchecked, so pass only valid colours.
art::RGB hex(std::string_view s) { return *tui::ParseHex(s); }

// One text with the warnings and the Spec it must give. A null check means that the warnings alone
// are compared.
struct parseCase {
  std::string what, text;
  std::vector<std::string> warnings;
  std::function<void(const tui::Spec&)> check;
};

TEST(ThemeFile, KeysAndValuesAsTheFormatTells) {
  // Twenty distinct colours, "#000000", "#010000" up to "#130000", so that the zones case below
  // can tell which ones were kept and in what order.
  std::vector<art::RGB> twenty;
  std::string twentyText = "zones = [";
  for (int i = 0; i < 20; ++i) {
    twenty.push_back(art::RGB{static_cast<uint8_t>(i), 0, 0});
    twentyText += (i ? ", " : "") + std::string("\"") + art::Hex(twenty.back()) + "\"";
  }
  twentyText += "]";
  const std::vector<parseCase> cases = {
      {"roles are stored normalised",
       "[roles]\nprimary = \"#ABC\"\naccent = 13\nok = \" 07 \"\n",
       {},
       [](const tui::Spec& s) {
         // "#ABC" doubles each digit and goes to lower case, the integer 13 becomes text, and " 07
         // " loses its blanks and leading zero.
         EXPECT_EQ(s.Roles,
                   (std::map<std::string, std::string>{{"accent", "13"}, {"ok", "7"}, {"primary", "#aabbcc"}}));
       }},
      {"role faults in name order",
       "[roles]\ntext = \"#12345\"\nglow = \"#fff\"\ndim = 16\n",
       {roleFault("dim"), "unknown role glow", roleFault("text")},
       [](const tui::Spec& s) { EXPECT_TRUE(s.Roles.empty()); }},
      {"roles as an inline table, a 0x colour and a bad decimal",
       "roles = { link = \"#0xA0B0C0\", quote = \"16\", pinned = \"seven\" }\n",
       {roleFault("pinned"), roleFault("quote")},
       [](const tui::Spec& s) {
         // A 0x after the # is skipped. "16" is one past the last terminal colour, so it is
         // refused just like a word, and neither bad role leaves an entry in the map.
         EXPECT_EQ(s.Roles, (std::map<std::string, std::string>{{"link", "#a0b0c0"}}));
       }},
      {"roles that are not a table", "roles = \"red\"\n", {"roles must be a table ([roles])"}, nullptr},
      {"warnings in key order",
       "zzz = 1\naaa = 2\nband = \"wide\"\n",
       {"unknown key aaa", "band must be one of shade, density, line", "unknown key zzz"},
       [](const tui::Spec& s) { EXPECT_EQ(s.Band, ""); }},
      {"districts beside zones",
       "districts = [\"#111\"]\nzones = [\"#222\"]\n",
       {"districts is now called zones: zones is used"},
       [](const tui::Spec& s) { EXPECT_EQ(s.Zones, std::vector<art::RGB>{hex("#222222")}); }},
      {"districts alone",
       "districts = [\"#111\", \"#222\"]\n",
       {"districts is now called zones: rename the key"},
       [](const tui::Spec& s) {
         // The old key still works when it stands alone; the warning only asks for the new name.
         // With both present, as in the case before, zones wins and the districts colours are not
         // added.
         EXPECT_EQ(s.Zones, (std::vector<art::RGB>{hex("#111"), hex("#222")}));
       }},
      {"districts alone and empty",
       "districts = []\n",
       {"districts is now called zones: rename the key", "districts must be a list of colours (#rrggbb)"},
       nullptr},
      {"a gradient of one colour",
       "gradient = [\"#111111\"]\n",
       {"gradient needs at least 2 colours"},
       [](const tui::Spec& s) { EXPECT_TRUE(s.Gradient.empty()); }},
      {"a warm list of seven",
       "warm = [\"#010101\", \"#020202\", \"#030303\", \"#040404\", \"#050505\", \"#060606\", \"#070707\"]\n",
       {"warm has more than 6 colours: the first 6 are used"},
       [](const tui::Spec& s) {
         // Fatal on a wrong size, so back() below never runs on an empty list.
         ASSERT_EQ(s.Warm.size(), 6u);
         EXPECT_EQ(s.Warm.back(), hex("#060606"));
       }},
      {"a number among the colours",
       "gradient = [\"#111\", 5, \"#333\"]\n",
       {"gradient must be a list of colours (#rrggbb)"},
       [](const tui::Spec& s) { EXPECT_TRUE(s.Gradient.empty()); }},
      {"four digits in a list",
       "warm = [\"#1111\", \"#222\"]\n",
       {"warm must be a list of colours (#rrggbb)"},
       nullptr},
      {"empty zones", "zones = []\n", {"zones must be a list of colours (#rrggbb)"}, nullptr},
      {"twenty zones",
       twentyText,
       {},
       [twenty](const tui::Spec& s) {
         // Only the first 16 zones are kept. Unlike the warm list of seven, this cut gives no
         // warning.
         EXPECT_EQ(s.Zones, std::vector<art::RGB>(twenty.begin(), twenty.begin() + 16));
       }},
      {"a name of three blanks",
       "name = \"   \"\n",
       {"name is not text"},
       [](const tui::Spec& s) { EXPECT_EQ(s.Name, "x"); }},
      {"a name kept as written",
       "name = \" My Theme \"\n",
       {},
       [](const tui::Spec& s) { EXPECT_EQ(s.Name, " My Theme "); }},
      {"a band of Line", "band = \"Line\"\n", {"band must be one of shade, density, line"}, nullptr},
      {"an unknown animation",
       "animation = \"Rain\"\n",
       {"animation must be one of blocks, ascii, lines, rain, drift, fall, meter, skyline, pulse, embers, warp, "
        "spiral, or cycle"},
       nullptr},
      {"animation cycle accepted",
       "animation = \"cycle\"\nband = \"line\"\n",
       {},
       [](const tui::Spec& s) {
         EXPECT_EQ(s.Animation, "cycle");
         EXPECT_EQ(s.Band, "line");
       }},
      {"background without #",
       "background = \"123456\"\n",
       {"background is not a colour (#rrggbb)"},
       [](const tui::Spec& s) { EXPECT_FALSE(s.Background); }},
      {"background with blanks around it",
       "background = \"  #123456 \"\nbreath = \"#FfF\"\n",
       {},
       [](const tui::Spec& s) {
         // Blanks around a colour are dropped, but the # is required, as the case before shows.
         EXPECT_EQ(s.Background, hex("#123456"));
         EXPECT_EQ(s.Breath, hex("#ffffff"));
       }},
      {"breath as a number", "breath = 5\n", {"breath is not a colour (#rrggbb)"}, nullptr},
      {"an empty file",
       "",
       {},
       [](const tui::Spec& s) {
         // With no name in the file, the name given to Parse is used, as it is for a name of only
         // blanks.
         EXPECT_EQ(s.Name, "x");
         EXPECT_TRUE(s.Roles.empty());
         EXPECT_FALSE(s.Background || s.Breath || s.Bounce || s.Snap);
         EXPECT_EQ(s.Base, "");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto got = Parse("x", c.text);
    // Parse must succeed for every row, even those with faults, because a fault in a value is a
    // warning and not an error.
    ASSERT_TRUE(got) << got.error().text();
    // The whole list is compared, so order counts and an extra warning fails the case.
    EXPECT_EQ(got->warnings, c.warnings);
    if (c.check) c.check(got->spec);
  }
}

TEST(ThemeFile, TextThatIsNotTOMLFailsWithTheReadersFirstLine) {
  auto got = Parse("x", "band = \n[[[");
  ASSERT_FALSE(got);
  EXPECT_TRUE(got.error().text().starts_with("not a theme file: ")) << got.error().text();
  // The reader's own message may span several lines; only its first may reach the user.
  EXPECT_EQ(got.error().text().find('\n'), std::string::npos);
  // The byte 0xff cannot occur in UTF-8, which TOML requires, so this is an error and not a
  // warning about the name.
  EXPECT_FALSE(Parse("x", std::string("name = \"\xff\"\n")));
}

TEST(ThemeNames, TheNameRule) {
  // The last name has 26 letters and 6 digits, 32 characters, the longest allowed; the list below
  // has the same with one more digit. Dashes and underscores are fine except in first place.
  for (std::string_view ok : {"x", "x-_9", "9lives", "abcdefghijklmnopqrstuvwxyz012345"}) {
    EXPECT_TRUE(ValidName(ok)) << ok;
  }
  for (std::string_view bad : {"", "X", "dArk", "abcdefghijklmnopqrstuvwxyz0123456", "-x", "_x", "a.b", "a b", "é"}) {
    EXPECT_FALSE(ValidName(bad)) << bad;
    // The empty name is left out because Load takes it to mean "house", though ValidName refuses
    // it.
    if (!bad.empty()) {
      // The error is about the name and mentions no path, unlike the one for a valid name with no
      // file.
      auto got = Load(bad, "/nowhere");
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().text(), "a theme name is lower-case letters, digits, - and _");
    }
  }
}

TEST(ThemeLoad, HouseTerminalAndOmarchy) {
  for (std::string_view name : {"", "house"}) {
    auto got = Load(name, "");
    ASSERT_TRUE(got);
    EXPECT_EQ(got->Name, "house");
    EXPECT_EQ(got->Builtin, "house");
    EXPECT_EQ(got->Source, "built in");
    // House and terminal carry no Spec: callers have to recognise them by Builtin, which is empty
    // for themes that do have one.
    EXPECT_FALSE(got->Spec);
    EXPECT_TRUE(got->Warnings.empty());
  }
  auto term = Load("terminal", "");
  ASSERT_TRUE(term);
  EXPECT_EQ(term->Name, "terminal");
  EXPECT_EQ(term->Builtin, "terminal");
  EXPECT_EQ(term->Source, "built in");
  EXPECT_FALSE(term->Spec);
  // Refused by name even though a folder is given.
  auto om = Load("omarchy", "/tmp");
  ASSERT_FALSE(om);
  EXPECT_EQ(om.error().text(), "omarchy is read from the Omarchy theme, not a file");
}

TEST(ThemeLoad, FilesOfTheThemeFolder) {
  TempDir dir("themes");
  // Without a folder there is no path to report, so the message ends at the name; with one it also
  // tells which file was looked for.
  auto missing = Load("dark", "");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), "no theme called dark");
  auto absent = Load("dark", dir.path.string());
  ASSERT_FALSE(absent);
  EXPECT_EQ(absent.error().text(), "no theme called dark (looked for " + (dir / "dark.toml").string() + ")");

  WriteFile(dir / "dark.toml", "name = \"Dark\"\nband = \"line\"\nwobble = 1\n");
  auto got = Load("dark", dir.path.string());
  ASSERT_TRUE(got) << got.error().text();
  // Name is the name asked for, which is also the file's stem, while Spec->Name is what the file
  // calls itself. The two differ here only in case.
  EXPECT_EQ(got->Name, "dark");
  EXPECT_EQ(got->Source, (dir / "dark.toml").string());
  EXPECT_EQ(got->Builtin, "");
  ASSERT_TRUE(got->Spec);
  EXPECT_EQ(got->Spec->Name, "Dark");
  EXPECT_EQ(got->Warnings, std::vector<std::string>{"unknown key wobble"});

  // Nothing is cached: the edited file is what the next Load sees.
  WriteFile(dir / "dark.toml", "band = \"shade\"\n");
  got = Load("dark", dir.path.string());
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Spec->Band, "shade");
  // The earlier "Dark" is gone with its key, so the name falls back to the one asked for.
  EXPECT_EQ(got->Spec->Name, "dark");

  // A built-in text always wins over a file of the same name.
  WriteFile(dir / "phosphor.toml", "not toml at all [");
  auto builtin = Load("phosphor", dir.path.string());
  ASSERT_TRUE(builtin);
  EXPECT_EQ(builtin->Source, "built in");

  WriteFile(dir / "broken.toml", "band = \"line\"\nthis is not toml\n");
  auto broken = Load("broken", dir.path.string());
  ASSERT_FALSE(broken);
  std::string path = (dir / "broken.toml").string();
  EXPECT_TRUE(broken.error().text().starts_with(path + ": not a theme file: ")) << broken.error().text();
  // The outer error puts the path in front and keeps the parse error as its cause, so the same
  // reason can be read with or without the path.
  ASSERT_TRUE(broken.error().cause());
  EXPECT_TRUE(broken.error().cause().text().starts_with("not a theme file: "));
  EXPECT_EQ(broken.error().text(), path + ": " + broken.error().cause().text());

  // A folder whose name fits the pattern exists but cannot be read as a theme, so it gets its own
  // message instead of "no theme called".
  std::filesystem::create_directory(dir / "folder.toml");
  auto folder = Load("folder", dir.path.string());
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error().text(), (dir / "folder.toml").string() + " is not a regular file");
}

TEST(ThemeLoad, ReadSmallLimitsAndKinds) {
  TempDir dir("themes");
  // A valid theme text padded with a comment to exactly the limit, then one byte over it.
  std::string head = "band = \"line\"\n#";
  // The head ends in an open comment, so the padding changes the size without changing the theme:
  // head.size() + (kMaxFile - head.size()) is exactly kMaxFile.
  std::string exact = head + std::string(kMaxFile - head.size(), 'x');
  WriteFile(dir / "big.toml", exact);
  auto big = Load("big", dir.path.string());
  ASSERT_TRUE(big) << big.error().text();
  EXPECT_EQ(big->Spec->Band, "line");
  // The limit is inclusive, and the text comes back whole, not cut.
  auto read = readSmall((dir / "big.toml").string());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->size(), kMaxFile);

  WriteFile(dir / "big.toml", exact + "x");
  auto over = Load("big", dir.path.string());
  ASSERT_FALSE(over);
  EXPECT_EQ(over.error().text(), (dir / "big.toml").string() + " is larger than 256 KB");

  // Links are followed; a pipe is not a regular file and is never opened.
  WriteFile(dir / "real.toml", "band = \"density\"\n");
  std::filesystem::create_symlink(dir / "real.toml", dir / "linked.toml");
  auto linked = Load("linked", dir.path.string());
  ASSERT_TRUE(linked);
  EXPECT_EQ(linked->Spec->Band, "density");
  // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
  // reader that opened it before checking its kind would hang the test.
  ASSERT_EQ(::mkfifo((dir / "pipe.toml").c_str(), 0600), 0);
  auto pipe = readSmall((dir / "pipe.toml").string());
  ASSERT_FALSE(pipe);
  EXPECT_EQ(pipe.error().text(), (dir / "pipe.toml").string() + " is not a regular file");

  EXPECT_EQ(firstLine("one\ntwo"), "one");
  EXPECT_EQ(firstLine("one"), "one");
  // A leading line break gives an empty first line; it is not skipped.
  EXPECT_EQ(firstLine("\nx"), "");
}

TEST(ThemeList, BuiltinsThenValidFiles) {
  TempDir dir("themes");
  // Only a-b.toml adds a name. neon is already built in, My and -x break the name rule, dark.TOML
  // and zeta.txt lack the exact ending, and z.toml, made below, is a folder.
  for (auto name : {"neon.toml", "My.toml", "dark.TOML", "a-b.toml", "zeta.txt", "-x.toml"}) WriteFile(dir / name, "");
  std::filesystem::create_directory(dir / "z.toml");
  auto want = BuiltinNames();
  // No folder and a folder that does not exist both give just the built-ins, without an error.
  EXPECT_EQ(List(""), want);
  EXPECT_EQ(List((dir / "missing").string()), want);
  want.push_back("a-b");
  EXPECT_EQ(List(dir.path.string()), want);
  WriteFile(dir / "0first.toml", "");
  // The built-ins number 16: house, terminal, 13 texts and omarchy. Files come after them in
  // sorted order, so "0first" goes in at index 16, ahead of "a-b", and not at the top of the list.
  want.insert(want.begin() + 16, "0first");
  EXPECT_EQ(List(dir.path.string()), want);
}

TEST(ThemeDir, InsideTheConfigurationFolder) {
  // An empty configuration folder stays empty instead of becoming "/themes"; Load and List take
  // the empty result to mean that there is no theme folder.
  EXPECT_EQ(Dir(""), "");
  EXPECT_EQ(Dir("/home/a/.config/nuvrel"), "/home/a/.config/nuvrel/themes");
}

}  // namespace
}  // namespace nuvrel::themes
