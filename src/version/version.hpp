// The build stamp and the one rule that orders two builds.
#pragma once

#include <string>
#include <string_view>

namespace nuvrel::version {

// The build stamp fixed at build time ("<commit>+YYYYMMDD[.seq]"); empty in a development build.
extern const std::string_view Stamp;

// The stamp, or "dev" when the build carries none.
std::string String();

struct Parsed {
  long long date = 0;
  long long sequence = 0;
  bool ok = false;
};
Parsed ParseStamp(std::string_view s);
bool Comparable(std::string_view s);

struct Order {
  int order = 0;  // -1: a is older, 0: equal, 1: a is newer
  bool ok = false;
};
Order Compare(std::string_view a, std::string_view b);
bool Older(std::string_view a, std::string_view b);

// The one-line command that installs the newest build from `site` (the official site when empty).
std::string InstallCommand(std::string_view site, std::string_view system);
std::string TooOldHead(std::string_view current, std::string_view needed);
std::string TooOldText(std::string_view current, std::string_view needed, std::string_view site,
                       std::string_view system);

// The official download site of this build, without a trailing "/".
std::string_view DownloadSite();
// The running system as a build names it: "windows", "linux", "darwin", ...
std::string_view SystemName();
// The processor the build runs on, named as downloads name it: "amd64", "arm64", ...
std::string_view ProcessorName();

}  // namespace nuvrel::version
