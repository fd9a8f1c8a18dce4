// The interface's base (core/ and draw/) includes no feature folder: a feature registers what it owns,
// and the base asks it through abilities. Only app/, the wiring, puts the features together.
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

// "file:line: #include ..." for every include of a feature folder in the files under dir.
std::vector<std::string> featureIncludes(const fs::path& dir) {
  static const std::regex include(R"re(^\s*#\s*include\s*"tui/([A-Za-z0-9_]+)/)re");
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::smatch m;
      if (std::regex_search(line, m, include) && !notFeatures.contains(m[1].str())) {
        found.push_back(fs::relative(e.path(), TUI_SOURCE_DIR).string() + ":" + std::to_string(n) + ": " + line);
      }
    }
  }
  return found;
}

TEST(Layers, BaseIncludesNoFeature) {
  for (const auto& folder : baseFolders) {
    fs::path dir = fs::path(TUI_SOURCE_DIR) / folder;
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    EXPECT_THAT(featureIncludes(dir), testing::IsEmpty()) << "the base folder " << folder << " reaches a feature";
  }
}

// The check itself: a feature include is found, a base include is not.
TEST(Layers, CheckFindsFeatureIncludes) {
  fs::path dir = fs::temp_directory_path() / ("tui_layers_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "a.cpp") << "#include \"tui/core/model.hpp\"\n#include \"tui/draw/line.hpp\"\n"
                                  "  #  include \"tui/reading/reader.hpp\"\n#include \"tui/app/wiring.hpp\"\n";
  auto found = featureIncludes(dir);
  fs::remove_all(dir);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_THAT(found[0], testing::HasSubstr("tui/reading/reader.hpp"));
}

}  // namespace
