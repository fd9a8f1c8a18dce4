// A scratch folder that stands in for the user's cache folder, and small file helpers.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/atomicfile.hpp"

namespace nuvrel::cache::testing {

namespace fs = std::filesystem;

struct ScratchHome {
  fs::path path;
  std::optional<std::string> oldXdg;
  ScratchHome() {
    path = fs::temp_directory_path() / ("cache-test-" + fsutil::RandomHex(6));
    fs::create_directories(path);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
    if (const char* v = std::getenv("XDG_CACHE_HOME")) oldXdg = v;
    ::setenv("XDG_CACHE_HOME", (path / "xdg").c_str(), 1);
  }
  ~ScratchHome() {
    if (oldXdg) {
      ::setenv("XDG_CACHE_HOME", oldXdg->c_str(), 1);
    } else {
      ::unsetenv("XDG_CACHE_HOME");
    }
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

inline std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline unsigned modeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

inline std::vector<std::string> entries(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace nuvrel::cache::testing
