/*
 * Checks how an audio player is chosen and which arguments it is started with. Most cases replace
 * the program search with a fake that records the names it was asked for, so the order of the
 * search can be tested without a player installed. The Windows install folders are worked out from
 * an environment passed in as a function, which lets these tests run without Windows. The last
 * test uses the real search on a temporary folder; it changes the PATH and the working folder of
 * the whole process and puts them back at its end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "radio/radio.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::radio {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Accepted by the address check in Argv, so it can serve wherever the address is not what is being
// tested.
const std::string stream = "https://radio.example/live";

// A program search over a fixed set of names; it records what it was asked.
struct fakeSearch {
  // The std::less<> comparison lets find() take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> found;
  std::vector<std::string> asked;
  // The returned function points back to this object, so the object must outlive it. Later changes
  // to found take effect in functions already handed out.
  LookPath fn() {
    return [this](std::string_view name) -> Result<std::string> {
      asked.emplace_back(name);
      if (auto it = found.find(name); it != found.end()) return it->second;
      return errors::Fail("not found");
    };
  }
};

// The returned function owns its map, so it may outlive the argument. A name that is not in the
// map gives nullopt, which is not the same as an empty value.
std::function<std::optional<std::string>(const char*)> envOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    if (auto it = vars.find(name); it != vars.end()) return it->second;
    return std::nullopt;
  };
}

// Both kinds of slash end a folder, letters become lower case and a final ".exe" is dropped:
// C:\Tools\MPV.EXE gives "mpv". In "x.exe.bak" the ".exe" is not at the end and stays. A path that
// ends in a slash has an empty base name.
TEST(Players, BaseNameAndVolume) {
  for (auto [path, want] : std::vector<std::pair<std::string, std::string>>{{"C:\\Tools\\MPV.EXE", "mpv"},
                                                                            {"mpv", "mpv"},
                                                                            {"/usr/bin/ffplay", "ffplay"},
                                                                            {"D:/apps/VLC.exe", "vlc"},
                                                                            {"x.exe.bak", "x.exe.bak"},
                                                                            {"C:\\Tools\\", ""}}) {
    EXPECT_EQ(baseName(path), want) << path;
  }
  for (std::string_view name : {"mpv", "ffplay", "mplayer", "browser"}) EXPECT_TRUE(SetsVolume(name)) << name;
  // SetsVolume expects a name already reduced by baseName: "MPV" and "mpv.exe" are not recognised.
  for (std::string_view name : {"cvlc", "vlc", "MPV", "", "mpv.exe"}) EXPECT_FALSE(SetsVolume(name)) << name;
}

TEST(Players, ArgvOfEveryRow) {
  // The returned pointer leads into the table that players() gives, so it relies on that table
  // lasting beyond the call.
  auto row = [](std::string_view name) {
    for (const auto& r : players()) {
      if (r.name == name) return &r;
    }
    // The cast gives both return statements the same type; a bare nullptr would leave the lambda's
    // return type in conflict.
    return static_cast<const playerRow*>(nullptr);
  };
  struct tc {
    std::string player;
    int volume;
    Args want;
  };
  // The volume is held to 0 to 100: 130 becomes 100 and -5 becomes 0. Where a row has "--", it
  // ends the options, so what follows is taken as the address. The cvlc, vlc and browser arguments
  // carry no volume.
  for (const tc& c : std::vector<tc>{
           {"mpv", 70, {"--no-video", "--really-quiet", "--no-terminal", "--ytdl=no", "--volume=70", "--", stream}},
           {"mpv", 130, {"--no-video", "--really-quiet", "--no-terminal", "--ytdl=no", "--volume=100", "--", stream}},
           {"ffplay",
            -5,
            {"-nodisp", "-autoexit", "-loglevel", "quiet", "-protocol_whitelist", "http,https,tcp,tls,crypto",
             "-volume", "0", stream}},
           {"cvlc", 50, {"--intf", "dummy", "--no-video", "--", stream}},
           {"vlc", 50, {"--intf", "dummy", "--no-video", "--", stream}},
           {"mplayer", 100, {"-really-quiet", "-volume", "100", stream}},
           {"browser", 50, {stream}},
       }) {
    Player p{c.player, "/bin/" + c.player, row(c.player)};
    auto got = p.Argv(stream, c.volume);
    ASSERT_TRUE(got) << c.player;
    EXPECT_EQ(*got, c.want) << c.player << " " << c.volume;
  }
  Player mpv{"mpv", "/bin/mpv", row("mpv")};
  // Argv checks the address itself, so a bad one gives an error and no arguments, also for an
  // address with a leading hyphen that a player could take for an option.
  for (const std::string bad : {"ftp://radio.example/x", "-https://radio.example/", "https://radio.example/a b"}) {
    auto got = mpv.Argv(bad, 50);
    ASSERT_FALSE(got) << bad;
    EXPECT_EQ(got.error().text(), "radio: the stream address is not a plain http or https URL");
  }
}

TEST(PlayerFind, ConfiguredProgram) {
  fakeSearch s;
  s.found = {{"C:\\Tools\\MPV.EXE", "C:\\Tools\\MPV.EXE"}, {"tools/other", "tools/other"}, {"browser", "/bin/browser"}};
  auto mpv = Find("C:\\Tools\\MPV.EXE", s.fn());
  ASSERT_TRUE(mpv) << mpv.error().text();
  EXPECT_EQ(mpv->Name, "mpv");
  EXPECT_EQ(mpv->Path, "C:\\Tools\\MPV.EXE");
  // The base name selects the arguments while the path stays as configured. Position 4 is the
  // volume option, after four fixed ones.
  EXPECT_EQ(mpv->Argv(stream, 70)->at(4), "--volume=70");

  auto other = Find("tools/other", s.fn());
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Name, "other");
  // A program that is not a known player gets the address alone; the volume 70 is dropped.
  EXPECT_EQ(*other->Argv(stream, 70), Args{stream});

  auto browser = Find("browser", s.fn());
  ASSERT_TRUE(browser);
  EXPECT_EQ(*browser->Argv(stream, 70), Args{stream});

  // Forget the searches made so far, so that the check after the loop sees only those for the
  // malformed settings.
  s.asked.clear();
  struct bad {
    std::string setting, want;
  };
  // The explicit length 4 keeps the zero byte, where a plain literal would be cut off. Error texts
  // show control bytes as escapes such as \x00 and \r\n, so the message stays on one line.
  for (const bad& c : std::vector<bad>{
           {"-x", R"(radio: ui.radio_player "-x" is not a program)"},
           {std::string("mp\0v", 4), R"(radio: ui.radio_player "mp\x00v" is not a program)"},
           {"mpv\r\n--help", R"(radio: ui.radio_player "mpv\r\n--help" is not a program)"},
       }) {
    auto got = Find(c.setting, s.fn());
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().text(), c.want);
  }
  EXPECT_TRUE(s.asked.empty()) << "a malformed setting is never searched";

  auto missing = Find(R"(C:\My "Player".exe)", s.fn());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().text(), R"(radio: ui.radio_player "C:\\My \"Player\".exe" was not found)");
  // A configured program that is missing is an error of its own, and no other player is tried in
  // its place. ErrNoPlayer is kept for a search without a setting.
  EXPECT_FALSE(errors::is(missing.error(), ErrNoPlayer));
}

TEST(PlayerFind, SearchPathBeforeInstallPlaces) {
  auto places = [](std::string_view name) {
    return windowsPlaces(name, envOf({{"ProgramFiles", "C:\\Program Files"}, {"SystemDrive", "C:"}}));
  };
  fakeSearch s;
  // Here ffplay is on the search path and mpv only in an install place. Although mpv is asked for
  // first, ffplay is chosen: the install places come after the search path has failed for all
  // names.
  s.found = {{"ffplay", "/usr/bin/ffplay"}, {"C:\\Program Files\\mpv\\mpv.exe", "C:\\Program Files\\mpv\\mpv.exe"}};
  auto got = find("", s.fn(), places);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Name, "ffplay");
  EXPECT_EQ(got->Path, "/usr/bin/ffplay");
  // The search ends at the first hit, so no name after ffplay is asked for.
  EXPECT_EQ((Args{"mpv", "ffplay"}), s.asked);

  s.found.erase("ffplay");
  s.asked.clear();
  got = find("", s.fn(), places);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Name, "mpv");
  EXPECT_EQ(got->Path, "C:\\Program Files\\mpv\\mpv.exe");
  // A player found in an install place still gets the arguments of its own row.
  EXPECT_EQ(got->Argv(stream, 10)->at(4), "--volume=10");
  EXPECT_EQ(s.asked.size(), 6u) << "each row on the search path, then mpv's first place";

  s.found.clear();
  got = find("", s.fn(), places);
  ASSERT_FALSE(got);
  EXPECT_TRUE(errors::is(got.error(), ErrNoPlayer));
  EXPECT_EQ(got.error().text(), "radio: no audio player found");
  // Wrapping keeps the identity of the error, so callers can test for ErrNoPlayer without
  // comparing texts.
  auto wrapped = errors::Wrap(got.error(), "radio screen: " + got.error().text());
  EXPECT_TRUE(errors::is(wrapped, ErrNoPlayer));

  // This system has no install places: the search path is all.
  EXPECT_TRUE(installPlaces("mpv").empty());
}

TEST(PlayerFind, WindowsPlaces) {
  // The values are awkward on purpose: one ends in a backslash, one is a relative path, one is a
  // network share, one has forward slashes, and ProgramFiles is not set.
  auto env = envOf({{"SystemDrive", "C:"},
                    {"LOCALAPPDATA", "C:\\Users\\ann\\AppData\\Local\\"},
                    {"USERPROFILE", "relative\\ann"},
                    {"ProgramData", "\\\\server\\share"},
                    {"ProgramFiles(x86)", "d:/x86/"}});
  // The trailing backslash of LOCALAPPDATA is not doubled, and the relative profile and the
  // network share give no places at all.
  EXPECT_EQ(
      windowsPlaces("ffplay", env),
      (Args{"C:\\ffmpeg\\bin\\ffplay.exe", "C:\\Users\\ann\\AppData\\Local\\Microsoft\\WinGet\\Links\\ffplay.exe"}));
  EXPECT_EQ(windowsPlaces("mpv", env), (Args{"C:\\Users\\ann\\AppData\\Local\\Programs\\mpv\\mpv.exe",
                                             "C:\\Users\\ann\\AppData\\Local\\Microsoft\\WinGet\\Links\\mpv.exe"}));
  // Only the last slash of d:/x86/ is removed; the one inside stays, so the result mixes both
  // kinds.
  EXPECT_EQ(windowsPlaces("vlc", env), (Args{"d:/x86\\VideoLAN\\VLC\\vlc.exe",
                                             "C:\\Users\\ann\\AppData\\Local\\Microsoft\\WinGet\\Links\\vlc.exe"}));
  auto all = envOf({{"ProgramFiles", "C:\\PF"},
                    {"ProgramFiles(x86)", "C:\\PF86"},
                    {"LOCALAPPDATA", "C:\\L"},
                    {"USERPROFILE", "C:\\U"},
                    {"ProgramData", "C:\\PD"},
                    {"SystemDrive", "C:"}});
  // The order matters, since the first place that holds the program is used: program folders, then
  // scoop, chocolatey and WinGet.
  EXPECT_EQ(windowsPlaces("vlc", all),
            (Args{"C:\\PF\\VideoLAN\\VLC\\vlc.exe", "C:\\PF86\\VideoLAN\\VLC\\vlc.exe",
                  "C:\\U\\scoop\\apps\\vlc\\current\\vlc.exe", "C:\\U\\scoop\\shims\\vlc.exe",
                  "C:\\PD\\chocolatey\\bin\\vlc.exe", "C:\\L\\Microsoft\\WinGet\\Links\\vlc.exe"}));
  for (std::string_view name : {"cvlc", "mplayer", "other"}) EXPECT_TRUE(windowsPlaces(name, all).empty()) << name;

  // A drive letter and a colon must be followed by a slash of either kind or by the end. "C:x"
  // fails because Windows takes it relative to the current folder of that drive.
  for (auto [path, ok] : std::vector<std::pair<std::string, bool>>{{"C:", true},
                                                                   {"c:\\", true},
                                                                   {"Z:/x", true},
                                                                   {"C:x", false},
                                                                   {"C", false},
                                                                   {"1:\\", false},
                                                                   {"\\\\server\\share", false},
                                                                   {"", false}}) {
    EXPECT_EQ(absWindows(path), ok) << path;
  }
}

// The real search never finds a program in the current folder.
TEST(PlayerFind, LookPathSkipsTheCurrentFolder) {
  testutil::TempDir dir("nuvrel-radio");
  fs::create_directories(dir / "bin");
  // Both copies can be run, so only the rule about relative PATH entries can keep the search from
  // finding them.
  for (const char* name : {"mpv", "bin/mpv"}) {
    testutil::WriteFile(dir / name, "#!/bin/sh\n", fs::perms::owner_all);
  }
  fs::create_directories(dir / "abs");
  testutil::WriteFile(dir / "abs" / "ffplay", "#!/bin/sh\n", fs::perms::owner_all);
  // May be read but not run, in a folder the search does accept, so the missing permission is the
  // only reason to skip it.
  testutil::WriteFile(dir / "abs" / "mplayer", "#!/bin/sh\n", fs::perms::owner_read);

  // Saved because the PATH and the working folder are shared by the whole process, and later tests
  // would otherwise run with the changed ones.
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  const fs::path oldDir = fs::current_path();
  // From here the relative entries of the new PATH lead to real files. Its first entry is empty,
  // which on Unix means the current folder, just like the later "."; only the last entry is
  // absolute.
  fs::current_path(dir.path);
  ::setenv("PATH", (":bin:.:" + (dir / "abs").string()).c_str(), 1);

  auto mpv = lookPath("mpv");
  EXPECT_FALSE(mpv) << "found " << *mpv;
  auto ffplay = lookPath("ffplay");
  ASSERT_TRUE(ffplay);
  EXPECT_EQ(*ffplay, (dir / "abs" / "ffplay").string());
  EXPECT_FALSE(lookPath("mplayer")) << "not executable";
  EXPECT_FALSE(lookPath("abs")) << "a folder";
  auto here = lookPath("./mpv");
  ASSERT_TRUE(here) << "a name with a slash is used where it stands";
  EXPECT_EQ(*here, "./mpv");
  // With an empty search function Find uses the real search. The two mpv copies are passed over,
  // and ffplay is the next name.
  auto chosen = Find("", {});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Name, "ffplay");

  ::setenv("PATH", oldPath.c_str(), 1);
  fs::current_path(oldDir);
}

}  // namespace
}  // namespace nuvrel::radio
