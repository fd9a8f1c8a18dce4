// Refusing a configuration folder that others can reach or whose entries lead elsewhere.
#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "clientconfig/folder.hpp"
#include "keystore/access.hpp"

namespace nuvrel::clientconfig {

namespace fs = std::filesystem;

namespace {

enum class Kind { file, folder };

struct Entry {
  std::string_view name;
  Kind kind;
};

// The order counts: .pending is checked before the entries inside it, so a .pending that links
// elsewhere is refused before its contents are looked at.
constexpr Entry knownEntries[] = {
    {"key", Kind::file},
    {"config.toml", Kind::file},
    {"auth-v2-seen.json", Kind::file},
    {"netaddrs.json", Kind::file},
    {".pending", Kind::folder},
    {".pending/key", Kind::file},
    {".pending/state", Kind::file},
};

// The UnsafeError type lets a caller tell a refusal from other failures.
Status unsafe(std::string msg) { return errors::Fail(errors::Make<UnsafeError>(std::move(msg))); }

// Every link along the path resolved; nullopt when that fails.
std::optional<fs::path> resolve(const fs::path& p) {
  // Given a null buffer, realpath allocates the result, which must be released with free. It fails
  // when any part of the path does not exist.
  char* real = ::realpath(p.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  fs::path out(real);
  std::free(real);
  return out;
}

// Whether target lies inside folder (the folder itself included); both are resolved paths.
bool within(const fs::path& folder, const fs::path& target) {
  // The comparison goes by whole path components. Against /a/cfg, /a/cfg/x gives "x" and the
  // folder itself ".", while /a/cfg2 gives "../cfg2" and is outside although the text starts
  // alike.
  const fs::path rel = target.lexically_relative(folder);
  if (rel.empty()) return false;
  auto first = rel.begin();
  return *first != "..";
}

Status secureEntry(const fs::path& folder, const Entry& e) {
  fs::path path = folder / fs::path(e.name).make_preferred();
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  if (S_ISLNK(st.st_mode)) {
    auto target = resolve(path);
    // A dangling link does not resolve, so it is refused with the same message.
    if (!target || !within(folder, *target)) {
      return unsafe(fmt::format("{} in the config folder is a link that points outside it. Not using it.", e.name));
    }
    // From here on the kind and the access rights are those of the link's target.
    path = *target;
  }
  if (::stat(path.c_str(), &st) != 0) return unsafe(fmt::format("Cannot look at {} in the config folder.", e.name));
  const bool right = e.kind == Kind::folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
  if (!right) return unsafe(fmt::format("{} in the config folder is not what it should be. Not using it.", e.name));
  // Restrict runs only when the entry is open to others, and only its failure leads to a refusal.
  if (keystore::OpenToOthers(path) && !keystore::Restrict(path, e.kind == Kind::folder)) {
    return unsafe(
        fmt::format("{} in the config folder can be read by other users and could not be made private.", e.name));
  }
  return {};
}

}  // namespace

Status SecureDir(const fs::path& dir) {
  const std::string shown = dir.string();
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    return unsafe(fmt::format("Cannot look at the config folder {}.", shown));
  }
  // The folder must be fully resolved, because within compares it with resolved targets. With a
  // link higher up in the path, an entry linking to its own folder would otherwise seem to point
  // outside.
  fs::path folder = dir;
  if (S_ISLNK(st.st_mode)) {
    auto target = resolve(dir);
    if (!target) return unsafe(fmt::format("The config folder {} is a link to somewhere that does not exist.", shown));
    folder = *target;
  } else if (auto real = resolve(dir)) {
    folder = *real;
  }
  // For a linked folder st still describes the link, so the target is looked at anew.
  if (::stat(folder.c_str(), &st) != 0) return unsafe(fmt::format("Cannot look at the config folder {}.", shown));
  if (!S_ISDIR(st.st_mode)) return unsafe(fmt::format("{} is not a folder.", shown));
  if (keystore::OpenToOthers(folder) && !keystore::Restrict(folder, true)) {
    return unsafe(fmt::format("The config folder {} can be read by other users and could not be made private.", shown));
  }
  for (const auto& e : knownEntries) {
    // The first refusal ends the walk; entries checked before it may already have been made
    // private.
    if (auto r = secureEntry(folder, e); !r) return r;
  }
  return {};
}

}  // namespace nuvrel::clientconfig
