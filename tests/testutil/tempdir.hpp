// A fresh folder under the system's temporary folder, removed with everything in it when dropped.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/atomicfile.hpp"

namespace nuvrel::testutil {

struct TempDir {
  std::filesystem::path path;
  explicit TempDir(std::string_view tag = "nuvrel") {
    path = std::filesystem::temp_directory_path() / (std::string(tag) + "-" + fsutil::RandomHex(6));
    std::filesystem::create_directories(path);
    // Replaces whatever mode the umask left, so only the owner can enter.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path operator/(std::string_view name) const { return path / name; }
};

// A file that cannot be opened reads as an empty string, so a test that must tell the two apart
// has to check existence itself.
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::filesystem::path& p, std::string_view data,
                      std::filesystem::perms mode = std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_write) {
  {
    // The inner scope closes and flushes the stream before the mode is set, so a mode without
    // write permission works, and an existing file gets the new mode as well.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << data;
  }
  std::filesystem::permissions(p, mode);
}

// The permission bits of what is at the path (links followed).
inline unsigned ModeOf(const std::filesystem::path& p) {
  // The mask keeps the set-user-ID, set-group-ID and sticky bits beside the nine access bits.
  return static_cast<unsigned>(std::filesystem::status(p).permissions()) & 07777;
}

// The names in a folder, sorted.
inline std::string Listing(const std::filesystem::path& dir) {
  // Directory iteration has no set order, hence the sort.
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (auto& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}

}  // namespace nuvrel::testutil
