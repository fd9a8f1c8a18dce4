/*
 * Looks up and edits the home place of each server, and works out the configuration folder and the
 * server address. Home places are matched with normServer applied to both sides, so entries that
 * differ only in outer blanks or trailing slashes count as one server. The two Resolve functions
 * take the first non-empty source in a fixed order.
 */
#include "clientconfig/config.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "base/atomicfile.hpp"
#include "base/build_settings.hpp"
#include "base/strutil.hpp"

namespace nuvrel::clientconfig {

namespace fs = std::filesystem;

Config Default() { return Config{}; }

// " host// " becomes "host"; letter case is left alone.
std::string normServer(std::string_view server) {
  std::string_view s = strutil::TrimSpace(server);
  while (s.ends_with('/')) s.remove_suffix(1);
  return std::string(s);
}

std::optional<HomePlace> Config::HomePlaceFor(std::string_view server) const {
  const std::string want = normServer(server);
  for (const auto& hp : HomePlaces) {
    if (normServer(hp.Server) == want) return hp;
  }
  return std::nullopt;
}

// Every entry of the server is dropped, duplicates included: setting "a" in the list a, b, a/
// leaves b, a.
void Config::SetHomePlace(std::string_view server, std::string_view path, std::string_view title) {
  const std::string s = normServer(server);
  std::vector<HomePlace> next;
  for (const auto& hp : HomePlaces) {
    if (normServer(hp.Server) != s) next.push_back(hp);
  }
  if (!path.empty()) next.push_back(HomePlace{s, std::string(path), std::string(title)});
  HomePlaces = std::move(next);
}

namespace {

// The user's home folder: $HOME, else the account database.
Result<fs::path> homeDir() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return fs::path(home);
  struct passwd pw {};
  struct passwd* found = nullptr;
  // The strings in pw point into this buffer, so the folder is copied into a path before
  // returning.
  char buf[4096];
  if (::getpwuid_r(::geteuid(), &pw, buf, sizeof buf, &found) == 0 && found != nullptr && found->pw_dir != nullptr &&
      *found->pw_dir != '\0') {
    return fs::path(found->pw_dir);
  }
  return errors::Fail("$HOME is not defined");
}

}  // namespace

// A given folder is returned unchanged, without checking that it exists.
Result<fs::path> ResolveDir(const fs::path& given) {
  if (!given.empty()) return given;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
    return fs::path(xdg) / "nuvrel";
  }
  auto home = homeDir();
  if (!home) return home;
  return *home / ".config" / "nuvrel";
}

Status EnsureDir(const fs::path& dir) { return fsutil::MkdirAll(dir, 0700); }

std::string ResolveServer(std::string_view given, std::string_view configured) {
  if (!given.empty()) return std::string(given);
  if (!configured.empty()) return std::string(configured);
  return std::string(settings::DefaultAPI);
}

}  // namespace nuvrel::clientconfig
