/*
 * These tests pin how the client's config record is loaded, checked and saved, using a fresh
 * temporary directory in each test that touches the disk. Load turns config.toml into a record
 * plus a status. A decoding failure yields the defaults, while a value that decodes but breaks a
 * rule stays in the record. Save applies the same rules before it writes, so a refused record
 * leaves the old file as it was. The remaining tests cover the list of home places and the order
 * in which a directory or server is chosen. The messages are compared word for word, so rewording
 * one means changing its row here.
 */
#include "clientconfig/config.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "base/build_settings.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::clientconfig {
namespace {

using testutil::TempDir;
// This text has no line, column or key name, unlike the type errors below, so one constant fits an
// unknown key at any depth.
const std::string strictError = "config.toml: strict mode: fields in the document are missing in the target struct";

// The text replaces whatever config.toml held before, so a test can call this repeatedly on one
// directory and each Load sees only the latest text.
Loaded loadText(const TempDir& dir, std::string_view text) {
  testutil::WriteFile(dir / "config.toml", text);
  return Load(dir.path);
}

TEST(ConfigLoad, MissingOrEmptyFileGivesTheDefaults) {
  TempDir dir;
  // Nothing has been written yet, so this Load meets a directory without config.toml and must
  // still report success.
  auto missing = Load(dir.path);
  EXPECT_TRUE(missing.status);
  EXPECT_EQ(missing.config, Default());
  auto empty = loadText(dir, "");
  EXPECT_TRUE(empty.status);
  EXPECT_EQ(empty.config, Default());
  // 720 hours is 30 days; Default() holds it as a duration, and the save test below expects it
  // back as "720h0m0s".
  EXPECT_EQ(Default().UI.QuietAfter.value, std::chrono::hours(720));
  EXPECT_EQ(Default().Net.Timeout.value, std::chrono::seconds(10));
}

TEST(ConfigLoad, KeysInTheFileReplaceOnlyTheirDefaults) {
  TempDir dir;
  auto band = loadText(dir, "[ui]\nband = \"static\"\n");
  ASSERT_TRUE(band.status);
  // The expected record starts from Default() and differs in one field, so comparing whole records
  // also catches a [ui] table that resets its other keys.
  Config want = Default();
  want.UI.Band = "static";
  EXPECT_EQ(band.config, want);

  // The server key has to stand before [net]: in TOML a key after a table header belongs to that
  // table, and net.server would be refused as unknown.
  auto more = loadText(dir,
                       "server = \"https://b.example\"\n[net]\ntimeout = \"1h30m\"\n[[home_place]]\nserver = "
                       "\"https://b.example/\"\npath = \"us/al\"\ntitle = \"Alabama\"\n");
  ASSERT_TRUE(more.status) << more.status.error().text();
  EXPECT_EQ(more.config.Server, "https://b.example");
  EXPECT_EQ(more.config.Net.Timeout.value, std::chrono::minutes(90));
  // The size is asserted, not just expected, because the next line indexes the first element.
  ASSERT_EQ(more.config.HomePlaces.size(), 1u);
  EXPECT_EQ(more.config.HomePlaces[0].Title, "Alabama");
}

TEST(ConfigLoad, DecodingFailuresGiveTheDefaultsAndTheReadersText) {
  struct Case {
    std::string_view text;
    std::string want;  // the whole text, or a prefix ending in "*"
  };
  // Columns count from 1 and point at the value: in compact_below = "60" the key takes 13
  // characters and " = " three more, so the value is at column 17. When a table is given where an
  // array of tables is needed, the position is that of the header. Integers are not converted from
  // other types: 4.0 is refused although it is whole, and so are 4e79 and -inf.
  const Case cases[] = {
      {"[ui]\nband = \"static\"\ncolour = \"red\"\n", strictError},
      {"band = \"static\"\n", strictError},
      {"[[home_place]]\nserver = \"s\"\npath = \"a\"\nicon = \"x\"\n", strictError},
      {"[extra]\n", strictError},
      {"[ui]\ncompact_below = \"60\"\n", "config.toml: line 2, column 17: ui.compact_below must be an integer"},
      {"[cache]\nmax_threads = 4.0\n", "config.toml: line 2, column 15: cache.max_threads must be an integer"},
      {"[cache]\nmax_threads = 4e79\n", "config.toml: line 2, column 15: cache.max_threads must be an integer"},
      {"[ui]\nmin_rows = -inf\n", "config.toml: line 2, column 12: ui.min_rows must be an integer"},
      {"[ui]\nmouse = 1\n", "config.toml: line 2, column 9: ui.mouse must be true or false"},
      {"[net]\ntimeout = 10\n", "config.toml: line 2, column 11: net.timeout must be a duration text*"},
      {"[net]\ntimeout = \"10 s\"\n", "config.toml: line 2, column 11: net.timeout: unknown unit*"},
      {"ui = 3\n", "config.toml: line 1, column 6: ui must be a table"},
      {"[home_place]\nserver = \"s\"\n", "config.toml: line 1, column 1: home_place must be an array of tables"},
      {"server = \n", "config.toml: line 1*"},
      {"[ui]\nband = \"static\"\n[ui]\n", "config.toml: line 3*"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto got = loadText(dir, c.text);
    ASSERT_FALSE(got.status) << c.text;
    const std::string text = got.status.error().text();
    if (c.want.ends_with('*')) {
      EXPECT_TRUE(text.starts_with(c.want.substr(0, c.want.size() - 1))) << c.text << " gave " << text;
    } else {
      EXPECT_EQ(text, c.want) << c.text;
    }
    // Several rows set a good value before the bad one, such as band = "static" ahead of an
    // unknown colour. The record must still equal the defaults, so nothing half decoded may leak
    // out.
    EXPECT_EQ(got.config, Default()) << c.text;
  }
}

TEST(ConfigLoad, InvalidValuesKeepTheDecodedRecord) {
  TempDir dir;
  // 101 is a proper integer and decodes, but it is one above the allowed maximum, so the failure
  // comes from the value check and its text begins with "config:" instead of "config.toml:".
  auto got = loadText(dir, "handle = \"ann\"\n[ui]\nradio_volume = 101\n");
  ASSERT_FALSE(got.status);
  EXPECT_EQ(got.status.error().text(), "config: ui.radio_volume must be between 0 and 100");
  // Both the unrelated handle and the offending 101 remain, so a caller gets a filled record
  // together with a failed status and has to look at the status.
  EXPECT_EQ(got.config.Handle, "ann");
  EXPECT_EQ(got.config.UI.RadioVolume, 101);
}

TEST(ConfigLoad, UnreadableFileIsAFailure) {
  TempDir dir;
  // A directory under the file's name exists but cannot be read as text. That tells it apart from
  // a missing file, which succeeds, and it works for root too, whom permission bits would not
  // stop.
  std::filesystem::create_directory(dir / "config.toml");
  auto got = Load(dir.path);
  ASSERT_FALSE(got.status);
  EXPECT_EQ(got.config, Default());
}

// Each row changes a default record and names the exact message, or none if the change is allowed.
// Rows sit on both sides of many limits, so a shifted bound shows up.
TEST(ConfigValidate, EveryCheckInOrder) {
  struct Case {
    std::string name;
    std::function<void(Config&)> change;
    std::string want;  // empty: passes
  };
  const std::string url = "config: server must be an http(s) URL";
  const std::string wide = "config: ui.wide_from must be greater than ui.compact_below";
  const std::string idle = "config: ui.temporary_idle_minutes must be between 2 and 720";
  const std::string theme = "config: ui.theme must be a theme name: lower-case letters, digits, - and _ (at most 32)";
  const std::string place = "config: each [[home_place]] needs a server and a place path such as \"us/al/birmingham\"";
  const std::string title = "config: a [[home_place]] title must be one line of at most 200 bytes";
  const std::string player = "config: ui.radio_player must be a command name or a path to a program";
  // The returned function captures by value because the parameters of this lambda are gone by the
  // time the loop below calls it.
  auto home = [](std::string server, std::string path, std::string t = "") {
    return [=](Config& c) { c.HomePlaces.push_back({server, path, t}); };
  };
  // Some rows need a second look. An idle time of 0 passes beside the range 2 to 720, while 1
  // fails. CompactBelow set to 0 gives the wide_from message, so that text covers two conditions.
  // The player with a NUL is built with an explicit length, since a plain literal would end at
  // "mp". A home server of " / " counts as none once blanks and slashes are trimmed. A place path
  // may have three segments but not four. U+0085 is a control character although it takes two
  // bytes in UTF-8.
  const std::vector<Case> cases = {
      {"defaults", [](Config&) {}, ""},
      {"bare host", [](Config& c) { c.Server = "board.example"; }, url},
      {"other scheme", [](Config& c) { c.Server = "ftp://board.example"; }, url},
      {"no host", [](Config& c) { c.Server = "https://"; }, url},
      {"only a port", [](Config& c) { c.Server = "https://:443"; }, url},
      {"bad port", [](Config& c) { c.Server = "https://b.example:x1"; }, url},
      {"blank in host", [](Config& c) { c.Server = "https://b example/"; }, url},
      {"escaped host", [](Config& c) { c.Server = "https://exa%2Fmple.com"; }, url},
      {"bad escape", [](Config& c) { c.Server = "https://b.example/%zz"; }, url},
      {"one slash", [](Config& c) { c.Server = "https:/b.example"; }, url},
      {"capital scheme", [](Config& c) { c.Server = "HTTPS://Board.Example:8443/api"; }, ""},
      {"http", [](Config& c) { c.Server = "http://[::1]:8080"; }, ""},
      {"min_rows", [](Config& c) { c.UI.MinRows = 0; }, "config: ui.min_cols and ui.min_rows must be positive"},
      {"compact 0", [](Config& c) { c.UI.CompactBelow = 0; }, wide},
      {"wide equal", [](Config& c) { c.UI.WideFrom = c.UI.CompactBelow; }, wide},
      {"timeout", [](Config& c) { c.Net.Timeout = {}; }, "config: net.timeout must be positive"},
      {"max_threads", [](Config& c) { c.Cache.MaxThreads = -1; }, "config: cache.max_threads must be positive"},
      {"background", [](Config& c) { c.UI.Background = "Black"; },
       "config: ui.background must be \"terminal\" or \"black\""},
      {"splash daily", [](Config& c) { c.UI.Splash = "daily"; }, ""},
      {"splash never", [](Config& c) { c.UI.Splash = "never"; }, ""},
      {"splash always", [](Config& c) { c.UI.Splash = "always"; }, ""},
      {"splash bad", [](Config& c) { c.UI.Splash = "sometimes"; }, "config: ui.splash must be \"on\" or \"off\""},
      {"band", [](Config& c) { c.UI.Band = "x"; }, "config: ui.band must be \"on\", \"static\" or \"off\""},
      {"masthead", [](Config& c) { c.UI.MastheadFX = "x"; }, "config: ui.masthead_fx must be \"on\" or \"off\""},
      {"reply_sound", [](Config& c) { c.UI.ReplySound = "x"; }, "config: ui.reply_sound must be \"bell\" or \"off\""},
      {"screensaver -1", [](Config& c) { c.UI.ScreensaverMinutes = -1; },
       "config: ui.screensaver_minutes must be between 0 and 120"},
      {"screensaver 120", [](Config& c) { c.UI.ScreensaverMinutes = 120; }, ""},
      {"idle 1", [](Config& c) { c.UI.TemporaryIdleMinutes = 1; }, idle},
      {"idle 0", [](Config& c) { c.UI.TemporaryIdleMinutes = 0; }, ""},
      {"idle 2", [](Config& c) { c.UI.TemporaryIdleMinutes = 2; }, ""},
      {"idle 721", [](Config& c) { c.UI.TemporaryIdleMinutes = 721; }, idle},
      {"palette", [](Config& c) { c.UI.Palette = "x"; }, "config: ui.palette must be \"house\" or \"terminal\""},
      {"theme hyphen first", [](Config& c) { c.UI.Theme = "-dark"; }, theme},
      {"theme capital", [](Config& c) { c.UI.Theme = "Dark"; }, theme},
      {"theme underscore", [](Config& c) { c.UI.Theme = "d_ark-2"; }, ""},
      {"theme 32", [](Config& c) { c.UI.Theme = std::string(32, 'a'); }, ""},
      {"theme 33", [](Config& c) { c.UI.Theme = std::string(33, 'a'); }, theme},
      {"animation", [](Config& c) { c.UI.Animation = "_x"; },
       "config: ui.animation must be an animation name: lower-case letters, digits, - and _ (at most 32)"},
      {"density", [](Config& c) { c.UI.Density = "x"; },
       "config: ui.density must be \"auto\", \"comfortable\" or \"compact\""},
      {"home", [](Config& c) { c.UI.Home = "x"; }, "config: ui.home must be \"panes\" or \"classic\""},
      {"auth_min", [](Config& c) { c.UI.AuthMin = "V2"; }, "config: ui.auth_min must be \"v1\" or \"v2\""},
      {"volume", [](Config& c) { c.UI.RadioVolume = -1; }, "config: ui.radio_volume must be between 0 and 100"},
      {"player dash", [](Config& c) { c.UI.RadioPlayer = "-mpv"; }, player},
      {"player newline", [](Config& c) { c.UI.RadioPlayer = "mpv\n"; }, player},
      {"player NUL", [](Config& c) { c.UI.RadioPlayer = std::string("mp\0v", 4); }, player},
      {"player windows path", [](Config& c) { c.UI.RadioPlayer = R"(C:\Program Files\mpv\mpv.exe)"; }, ""},
      {"splash seconds", [](Config& c) { c.UI.SplashSecs = 61; }, "config: ui.splash_seconds must be between 0 and 60"},
      {"home place", home("https://b.example/ ", "us/al/birmingham", "Birmingham"), ""},
      {"home place no server", home(" / ", "us"), place},
      {"home place four segments", home("s", "us/al/b/c"), place},
      {"home place double hyphen", home("s", "us/new--york"), place},
      {"home place capital", home("s", "US"), place},
      {"home place 121 bytes", home("s", std::string(121, 'a')), place},
      {"home place tab", home("s", "us", "a\tb"), title},
      {"home place C1", home("s", "us", "a\u0085b"), title},
      {"home place 201", home("s", "us", std::string(201, 'a')), title},
      {"first failure wins",
       [](Config& c) {
         // Two fields are bad at once, and the one set second is the one reported. The order of
         // checks inside Validate decides, and moving the size check behind the splash check would
         // break this row.
         c.UI.SplashSecs = 99;
         c.UI.MinCols = 0;
       },
       "config: ui.min_cols and ui.min_rows must be positive"},
  };
  for (const auto& c : cases) {
    // A new default record for each row keeps one row's change from reaching the next.
    Config cfg = Default();
    c.change(cfg);
    auto st = Validate(cfg);
    if (c.want.empty()) {
      // GoogleTest evaluates the streamed part only when the check fails, so error() is not called
      // on a passing status.
      EXPECT_TRUE(st) << c.name << ": " << st.error().text();
    } else {
      ASSERT_FALSE(st) << c.name;
      EXPECT_EQ(st.error().text(), c.want) << c.name;
    }
  }
}

// This record passes Validate and is built to strain the writer: quotes and backslashes, a
// non-ASCII letter, durations of 90 minutes and 1.5 seconds, and a false switch. Fields not set
// here keep their initial values, which the save test relies on for max_threads. If a new check
// refuses one of these values, the tests that save this record fail at Save.
Config everything() {
  Config cfg;
  cfg.Server = "https://board.example/api";
  cfg.Handle = "ann";
  cfg.UI.CompactBelow = 50;
  cfg.UI.WideFrom = 150;
  cfg.UI.ReduceMotion = true;
  cfg.UI.QuietAfter = Duration{std::chrono::minutes(90)};
  cfg.UI.Splash = "daily";
  cfg.UI.Animation = "rain";
  cfg.UI.Theme = "night_2";
  cfg.UI.Mouse = false;
  cfg.UI.RadioPlayer = R"(C:\Tools\"mpv".exe)";
  cfg.Net.Timeout = Duration{std::chrono::milliseconds(1500)};
  cfg.Cache.Dir = "/var/cache/nuvrel ü";
  cfg.HomePlaces = {{"https://board.example", "us/al/birmingham", R"(Say "hi" \ back)"},
                    {"http://localhost:8080", "x", ""}};
  return cfg;
}

TEST(ConfigSave, RoundTripsAndWritesOwnerOnlyInFieldOrder) {
  TempDir dir;
  const Config cfg = everything();
  // The directory "sub" does not exist yet, so Save has to create it as well as the file.
  ASSERT_TRUE(Save(dir / "sub", cfg));
  auto back = Load(dir / "sub");
  ASSERT_TRUE(back.status) << back.status.error().text();
  EXPECT_EQ(back.config, cfg);
  // The listing must name config.toml alone, so a helper file left behind by the write would fail
  // here.
  EXPECT_EQ(testutil::Listing(dir / "sub"), "config.toml");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "sub/config.toml").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions: 0600 for the file here, 0700 for
  // its directory below.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat((dir / "sub").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string text = testutil::ReadFile(dir / "sub/config.toml");
  // The start of the file is pinned because server and handle must come before the first table
  // header; written after [ui] they would be read as ui.server and ui.handle.
  EXPECT_TRUE(
      text.starts_with("server = \"https://board.example/api\"\nhandle = \"ann\"\n\n[ui]\ncompact_below = 50\n"))
      << text;
  EXPECT_NE(text.find("quiet_after = \"1h30m0s\""), std::string::npos);
  // This one search pins three things: 1500 ms is written as "1.5s", [cache] follows [net]
  // directly, and max_threads is written though everything() never sets it.
  EXPECT_NE(text.find("\n[net]\ntimeout = \"1.5s\"\n\n[cache]\nmax_threads = 50\n"), std::string::npos);
  EXPECT_NE(text.find(R"(title = "Say \"hi\" \\ back")"), std::string::npos);
}

TEST(ConfigSave, DefaultsLeaveOutEmptyNamesAndHomePlaces) {
  TempDir dir;
  ASSERT_TRUE(Save(dir.path, Default()));
  const std::string text = testutil::ReadFile(dir / "config.toml");
  EXPECT_NE(text.find("quiet_after = \"720h0m0s\""), std::string::npos);
  // An empty server is written out as an empty text, whereas the empty theme and animation are
  // left out altogether, as the loop below checks.
  EXPECT_NE(text.find("server = \"\""), std::string::npos);
  for (std::string_view absent : {"theme", "animation", "home_place"}) {
    EXPECT_EQ(text.find(absent), std::string::npos) << absent;
  }
}

// The written file is TOML to another reader too, with the same values.
TEST(ConfigSave, PythonTomllibReadsTheFile) {
  TempDir dir;
  ASSERT_TRUE(Save(dir.path, everything()));
  // The Python program is in single quotes so that the shell leaves its double quotes alone. It
  // prints three lines: the player path, the first title, then the timeout, the mouse switch and
  // the number of home places.
  const std::string cmd =
      "python3 -c 'import sys,tomllib; d=tomllib.load(open(sys.argv[1],\"rb\")); "
      "print(d[\"ui\"][\"radio_player\"]); print(d[\"home_place\"][0][\"title\"]); "
      "print(d[\"net\"][\"timeout\"], d[\"ui\"][\"mouse\"], len(d[\"home_place\"]))' " +
      (dir / "config.toml").string();
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[256];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // The output is read to its end first, and then pclose gives the exit status, which is not zero
  // if python3 or its tomllib module is unavailable.
  EXPECT_EQ(::pclose(p), 0);
  // The timeout reaches Python as the text 1.5s, not as a number, and the switch as a real
  // boolean, printed as False.
  EXPECT_EQ(out, "C:\\Tools\\\"mpv\".exe\nSay \"hi\" \\ back\n1.5s False 2\n");
}

TEST(ConfigSave, InvalidRecordWritesNothing) {
  TempDir dir;
  testutil::WriteFile(dir / "config.toml", "handle = \"old\"\n");
  Config cfg = Default();
  // An empty duration is zero, which the timeout check refuses.
  cfg.Net.Timeout = {};
  auto st = Save(dir.path, cfg);
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(), "config: net.timeout must be positive");
  // The old content is intact, so the check has to run before the file is opened for writing or
  // replaced.
  EXPECT_EQ(testutil::ReadFile(dir / "config.toml"), "handle = \"old\"\n");
}

TEST(ConfigSave, TextThatIsNotUtf8StillReadsBack) {
  TempDir dir;
  Config cfg = Default();
  // 0xff cannot occur in UTF-8, while 0x01 and 0x7f are valid but must be escaped in TOML. The
  // first comes back as U+FFFD, three bytes, and the others unchanged, so four bytes become six.
  cfg.Handle = std::string("a\xff\x01\x7f", 4);
  ASSERT_TRUE(Save(dir.path, cfg));
  auto back = Load(dir.path);
  ASSERT_TRUE(back.status) << back.status.error().text();
  EXPECT_EQ(back.config.Handle, "a\xef\xbf\xbd\x01\x7f");
}

TEST(HomePlaces, LookupNormalisesAndSetMovesToTheEnd) {
  Config cfg;
  // The first and third entries name the same server once the blank and slash are trimmed, so they
  // show which one a lookup picks and whether a set removes both.
  cfg.HomePlaces = {
      {"https://a.example/ ", "us", "A"}, {"https://b.example", "gb", "B"}, {"https://a.example", "fr", "A2"}};
  auto a = cfg.HomePlaceFor("https://a.example");
  ASSERT_TRUE(a);
  // The match ignores the trailing slash and blank, but the entry comes back as stored. The first
  // match wins, hence "us" and not "fr".
  EXPECT_EQ(a->Server, "https://a.example/ ");
  EXPECT_EQ(a->Path, "us");
  // The comparison respects case, so a capital in the host finds nothing.
  EXPECT_FALSE(cfg.HomePlaceFor("https://A.example"));

  // Both entries for this server go and a single one is appended with its address trimmed, which
  // puts it behind the entry for b.example.
  cfg.SetHomePlace(" https://a.example//", "de", "Germany");
  EXPECT_EQ(cfg.HomePlaces,
            (std::vector<HomePlace>{{"https://b.example", "gb", "B"}, {"https://a.example", "de", "Germany"}}));
  // An empty path removes the server's entry and adds nothing in its place.
  cfg.SetHomePlace("https://b.example/", "", "");
  EXPECT_EQ(cfg.HomePlaces, (std::vector<HomePlace>{{"https://a.example", "de", "Germany"}}));
}

TEST(ConfigDir, GivenThenXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const char* oldHome = std::getenv("HOME");
  // The values are copied before the first setenv, which may invalidate what getenv returned.
  // Later the old pointers only tell whether a variable was set.
  const std::string keepXdg = oldXdg ? oldXdg : "", keepHome = oldHome ? oldHome : "";
  ::setenv("XDG_CONFIG_HOME", "/x", 1);
  ::setenv("HOME", "/h", 1);
  EXPECT_EQ(*ResolveDir("/given"), "/given");
  EXPECT_EQ(*ResolveDir(""), "/x/nuvrel");
  ::setenv("XDG_CONFIG_HOME", "", 1);
  // An empty XDG_CONFIG_HOME counts as unset, so the path falls back to .config under HOME.
  EXPECT_EQ(*ResolveDir(""), "/h/.config/nuvrel");
  // A variable that was absent is unset again, not left empty, so later tests in this process see
  // the environment they started with.
  oldXdg ? ::setenv("XDG_CONFIG_HOME", keepXdg.c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
  oldHome ? ::setenv("HOME", keepHome.c_str(), 1) : ::unsetenv("HOME");

  // The first text that is not empty wins: the flag, then the config, then the built-in address.
  EXPECT_EQ(ResolveServer("https://flag", "https://cfg"), "https://flag");
  EXPECT_EQ(ResolveServer("", "https://cfg"), "https://cfg");
  EXPECT_EQ(ResolveServer("", ""), settings::DefaultAPI);
}

}  // namespace
}  // namespace nuvrel::clientconfig
