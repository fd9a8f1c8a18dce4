// A scratch folder that stands in for the user's cache folder while a test runs.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testutil/tempdir.hpp"

namespace nuvrel::cache::testing {

namespace fs = std::filesystem;
using testutil::ModeOf;
using testutil::ReadFile;
using testutil::WriteFile;

// $XDG_CACHE_HOME points into a fresh folder until the end of the test.
struct ScratchHome {
  testutil::TempDir tmp{"cache-test"};
  const fs::path& path = tmp.path;
  std::optional<std::string> oldXdg;
  ScratchHome() {
    if (const char* v = std::getenv("XDG_CACHE_HOME")) oldXdg = v;
    ::setenv("XDG_CACHE_HOME", (path / "xdg").c_str(), 1);
  }
  ~ScratchHome() {
    if (oldXdg) {
      ::setenv("XDG_CACHE_HOME", oldXdg->c_str(), 1);
    } else {
      ::unsetenv("XDG_CACHE_HOME");
    }
  }
};

// The names in a folder, sorted; none when it cannot be read.
inline std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace nuvrel::cache::testing
