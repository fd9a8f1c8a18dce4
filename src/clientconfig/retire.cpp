// Moving the device key aside when this device starts set-up again.
#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>

#include "base/atomicfile.hpp"
#include "clientconfig/config.hpp"
#include "clientconfig/folder.hpp"

namespace nuvrel::clientconfig {

namespace fs = std::filesystem;

namespace {

// The first free name of the form base, base-2 .. base-99.
Result<std::string> freeName(const fs::path& dir, const std::string& base) {
  for (int n = 1; n <= 99; ++n) {
    std::string candidate = n == 1 ? base : fmt::format("{}-{}", base, n);
    struct stat st {};
    // lstat does not follow links, so even a dangling link counts as a name in use.
    if (::lstat((dir / candidate).c_str(), &st) != 0) {
      // Only ENOENT proves the name free. Any other error stops the search, because rename would
      // replace an existing file and lose an older key.
      if (errno == ENOENT) return candidate;
      return errors::Fail(fsutil::PathError("lstat", dir / candidate, errno));
    }
  }
  return errors::Fail(fmt::format("too many old keys named {} in {}", base, dir.string()));
}

// Moves the key aside; an empty name when there is none.
Result<std::string> moveKey(const fs::path& dir, std::chrono::local_seconds now) {
  struct stat st {};
  if (::lstat((dir / "key").c_str(), &st) != 0) {
    if (errno == ENOENT) return std::string();
    return errors::Fail(fsutil::PathError("lstat", dir / "key", errno));
  }
  // Flooring to whole days drops the time of day. The zero-padded parts make the names sort by
  // date, and freeName adds -2, -3 and so on for further keys of the same day.
  const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(now)};
  const std::string base = fmt::format("key.old-{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  auto name = freeName(dir, base);
  if (!name) return name;
  if (::rename((dir / "key").c_str(), (dir / *name).c_str()) != 0) {
    return errors::Fail(fsutil::PathError("rename", dir / "key", errno));
  }
  return name;
}

}  // namespace

// The key moves first; if that fails, config.toml is not touched. When there is no key the name is
// empty, but the handle is still cleared.
Retired RetireKey(const fs::path& dir, std::chrono::local_seconds now) {
  auto name = moveKey(dir, now);
  if (!name) return {"", errors::Fail(name.error())};
  auto loaded = Load(dir);
  if (!loaded.status) return {*name, loaded.status};
  // An empty handle skips Save, so the file is not rewritten without need.
  if (!loaded.config.Handle.empty()) {
    loaded.config.Handle.clear();
    // Save validates the whole config, so a bad value elsewhere in it comes back as the status
    // here, with the handle still in the file and the key already moved.
    if (auto st = Save(dir, loaded.config); !st) return {*name, st};
  }
  return {*name, {}};
}

std::chrono::local_seconds LocalNow() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  // Adding the zone offset turns UTC seconds into wall-clock seconds: two hours east of UTC adds
  // 7200, and zones to the west subtract. This decides which day moveKey puts in the name.
  return std::chrono::local_seconds(std::chrono::seconds(t + local.tm_gmtoff));
}

}  // namespace nuvrel::clientconfig
