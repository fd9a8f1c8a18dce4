/*
 * Checks the built-in themes: their order and descriptions, the completeness and readability of
 * those kept as TOML texts, and that a second TOML reader agrees with the project's own. The texts
 * are loaded with no theme folder, then built into a theme whose report must list no failures.
 */
#include <gtest/gtest.h>

#include "testutil/shell.hpp"
#include "testutil/tempdir.hpp"
#include "themes/themes.hpp"

namespace nuvrel::themes {
namespace {

// The order is part of the test: these names must stand between "terminal" and "omarchy" in
// BuiltinNames(). A theme belongs here only if loading it gives a Spec.
const std::vector<std::string> kTextNames{"phosphor", "amber", "ice",  "ember", "neon", "moss", "lilac",
                                          "ocean",    "mono",  "rose", "paper", "sand", "frost"};

TEST(BuiltinThemes, TableInMenuOrder) {
  std::vector<std::string> want{"house", "terminal"};
  want.insert(want.end(), kTextNames.begin(), kTextNames.end());
  want.push_back("omarchy");
  EXPECT_EQ(BuiltinNames(), want);
  for (const auto& name : want) {
    auto d = Describe(name);
    ASSERT_TRUE(d) << name;
    EXPECT_FALSE(d->desc.empty());
    EXPECT_EQ(d->light, name == "paper" || name == "sand" || name == "frost") << name;
  }
  EXPECT_EQ(Describe("house")->desc, "the default: vivid colours on a dark terminal");
  EXPECT_EQ(Describe("omarchy")->desc, "follows your current Omarchy theme, live");
  EXPECT_EQ(Describe("frost")->desc, "cool ink on pale blue-white");
  EXPECT_FALSE(Describe("dark"));
  EXPECT_FALSE(Describe(""));
}

// Each text sets every part, warns about nothing, and its own background passes every contrast check.
TEST(BuiltinThemes, TextsAreCompleteCleanAndReadable) {
  for (const auto& name : kTextNames) {
    SCOPED_TRACE(name);
    auto got = Load(name, "");
    ASSERT_TRUE(got) << got.error().text();
    EXPECT_EQ(got->Source, "built in");
    EXPECT_EQ(got->Builtin, "");
    // The streamed front() is evaluated only when the expectation fails, that is when the list has
    // an element.
    EXPECT_TRUE(got->Warnings.empty()) << got->Warnings.front();
    ASSERT_TRUE(got->Spec);
    const auto& s = *got->Spec;
    EXPECT_EQ(s.Name, name);
    EXPECT_EQ(s.Roles.size(), 17u);
    EXPECT_EQ(s.Gradient.size(), 4u);
    EXPECT_EQ(s.Warm.size(), 4u);
    EXPECT_EQ(s.Zones.size(), 4u);
    EXPECT_TRUE(s.Background && s.Breath);
    EXPECT_FALSE(s.Band.empty());
    EXPECT_EQ(s.Animation, name == "phosphor" ? "rain" : "");
    auto [theme, report] = tui::Build(1, nullptr, name, &s, nullptr);
    EXPECT_TRUE(report.Failed.empty()) << report.Failed.front();
    EXPECT_EQ(report.Background, art::Hex(*s.Background));
  }
  auto paper = Load("paper", "");
  EXPECT_EQ(paper->Spec->Roles.at("accent_dark"), "#7a1f5c");
  EXPECT_EQ(*paper->Spec->Background, (art::RGB{0xf7, 0xf5, 0xee}));
}

// Another TOML reader reads the texts alike.
TEST(BuiltinThemes, TextsReadByPythonTomllib) {
  // RunShell gives nullopt on a non-zero exit, so a missing interpreter or module skips the test;
  // a successful import prints nothing but still counts as a result.
  if (!testutil::RunShell("python3 -c 'import tomllib' 2>/dev/null")) GTEST_SKIP() << "python3 with tomllib is missing";
  testutil::TempDir dir("builtins");
  std::string args;
  for (const auto& name : kTextNames) {
    testutil::WriteFile(dir / (name + ".toml"), builtinText(name));
    args += " " + (dir / (name + ".toml")).string();
  }
  // Single quotes keep the shell away from the script's double quotes and line breaks. The paths
  // follow as arguments in kTextNames order, which is also the order of the output lines.
  auto out = testutil::RunShell(
      "python3 -c 'import sys, tomllib\n"
      "for p in sys.argv[1:]:\n"
      "    d = tomllib.load(open(p, \"rb\"))\n"
      "    print(d[\"name\"], len(d[\"roles\"]), d[\"roles\"][\"link\"], d[\"background\"])'" +
      args);
  ASSERT_TRUE(out);
  std::string want;
  for (const auto& name : kTextNames) {
    auto got = Load(name, "");
    // Python prints the strings as written while Load normalises them, so the texts must already
    // hold the normalised spelling: a link of "#ABC" would differ from "#aabbcc".
    want += name + " 17 " + got->Spec->Roles.at("link") + " " + art::Hex(*got->Spec->Background) + "\n";
  }
  EXPECT_EQ(*out, want);
}

}  // namespace
}  // namespace nuvrel::themes
