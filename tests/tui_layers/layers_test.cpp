// The interface's base (core/ and draw/) includes no feature folder: a feature registers what it owns,
// and the base asks it through abilities. A feature reaches another only through that feature's face,
// the header named after its folder. Only app/, the wiring, puts the features together; the shell
// (src/cmd) also reaches a feature only through its face.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::set<std::string> baseFolders = {"core", "draw"};
const std::set<std::string> notFeatures = {"core", "draw", "app"};

// "file:line: #include ..." for every include under dir of a feature folder that the rule refuses:
// any feature header from the base (self empty), and from the feature self any other feature's header
// but its face.
std::vector<std::string> refusedIncludes(const fs::path& dir, const std::string& self) {
  static const std::regex include(R"re(^\s*#\s*include\s*"tui/([A-Za-z0-9_]+)/([A-Za-z0-9_.]+)")re");
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string folder = m[1].str();
      if (notFeatures.contains(folder) || folder == self) continue;
      if (!self.empty() && m[2].str() == folder + ".hpp") continue;
      found.push_back(fs::relative(e.path(), dir.parent_path()).string() + ":" + std::to_string(n) + ": " + line);
    }
  }
  return found;
}

std::vector<std::string> featureFolders() {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(TUI_SOURCE_DIR)) {
    const std::string name = e.path().filename().string();
    if (e.is_directory() && !notFeatures.contains(name)) out.push_back(name);
  }
  return out;
}

TEST(Layers, BaseIncludesNoFeature) {
  for (const auto& folder : baseFolders) {
    fs::path dir = fs::path(TUI_SOURCE_DIR) / folder;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    EXPECT_THAT(refusedIncludes(dir, ""), testing::IsEmpty()) << "the base folder " << folder << " reaches a feature";
  }
}

TEST(Layers, FeaturesMeetOnlyThroughFaces) {
  auto folders = featureFolders();
  ASSERT_GE(folders.size(), 10u);
  for (const auto& folder : folders) {
    EXPECT_THAT(refusedIncludes(fs::path(TUI_SOURCE_DIR) / folder, folder), testing::IsEmpty())
        << "the feature " << folder << " reaches past another feature's face";
  }
}

// The shell runs the interface and its stand-alone screens (banned, unknown device, too old, the
// screensaver) through the features' faces, never their inner headers.
TEST(Layers, ShellMeetsFeaturesOnlyThroughFaces) {
  ASSERT_TRUE(fs::is_directory(CMD_SOURCE_DIR));
  EXPECT_THAT(refusedIncludes(CMD_SOURCE_DIR, "cmd"), testing::IsEmpty()) << "the shell reaches past a feature's face";
}

// The checks themselves, on a made-up tree: what each refuses and what it lets through.
TEST(Layers, ChecksFindRefusedIncludes) {
  fs::path root = fs::temp_directory_path() / ("tui_layers_" + std::to_string(::getpid()));
  fs::create_directories(root / "core");
  fs::create_directories(root / "home");
  std::ofstream(root / "core" / "a.cpp") << "#include \"tui/core/model.hpp\"\n#include \"tui/draw/line.hpp\"\n"
                                             "  #  include \"tui/reading/reading.hpp\"\n#include \"tui/app/wiring.hpp\"\n";
  std::ofstream(root / "home" / "b.cpp") << "#include \"tui/home/home_panes.hpp\"\n#include \"tui/reading/reading.hpp\"\n"
                                             "#include \"tui/reading/reader.hpp\"\n#include \"tui/areas/areas_face.hpp\"\n"
                                             "#include \"tui/core/model.hpp\"\n";
  auto base = refusedIncludes(root / "core", "");
  auto feature = refusedIncludes(root / "home", "home");
  fs::remove_all(root);
  ASSERT_EQ(base.size(), 1u);
  EXPECT_THAT(base[0], testing::HasSubstr("core/a.cpp:3:"));
  EXPECT_THAT(feature, testing::ElementsAre(testing::HasSubstr("home/b.cpp:3: #include \"tui/reading/reader.hpp\""),
                                            testing::HasSubstr("tui/areas/areas_face.hpp")));
}

}  // namespace
