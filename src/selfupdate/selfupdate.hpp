// Replacing this program's own file with the published build for its system and processor: the
// download is checked against the site's checksum list before anything on disk is touched, the
// previous file is kept beside the new one, and every failure before the swap changes nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/context.hpp"
#include "base/errors.hpp"

namespace nuvrel::netdial {
class Transport;
}

namespace nuvrel::selfupdate {

// The checksum list's file name under <site>/dl/.
inline constexpr std::string_view sumsName = "SHA256SUMS";
inline constexpr size_t maxSumsBytes = 65536;
inline constexpr int64_t defaultMaxBytes = int64_t{64} << 20;
// The longest download site accepted: one is shown and advised whole, so it must fit the line it is
// printed on (and a DNS name is at most 253 characters).
inline constexpr int maxSiteBytes = 2048;

// "not writable", found inside every NotWritableError.
extern const Error ErrNotWritable;
// "checksum mismatch", wrapped into the mismatch message.
extern const Error ErrChecksumMismatch;

// The program file may not be replaced; the text is Path + ": " + Why.
class NotWritableError final : public errors::Node {
 public:
  NotWritableError(std::string path, std::string why);
  std::string text() const override { return Path + ": " + Why; }
  std::string Path;
  std::string Why;
};

struct Options {
  std::string Base;  // the download site
  std::string OS;    // empty: the running system
  std::string Arch;  // empty: the running processor
  std::string Exe;   // empty: this program's own file
  // Used instead of the shared transport (tests); the redirect rule applies to either.
  std::shared_ptr<netdial::Transport> HTTPClient;
  int64_t MaxBytes = 0;  // below 1: 64 MiB
};

struct UpdateResult {
  std::string Exe;
  std::string Asset;
  std::string Sum;   // lower-case hexadecimal
  std::string Prev;  // where the previous file was kept; empty when nothing was replaced
  bool Unchanged = false;
};

Result<std::string> AssetName(std::string_view system, std::string_view processor);
// The site in canonical form without trailing "/", at most maxSiteBytes long.
Result<std::string> ValidateBase(std::string_view site);
// The absolute path of this program's file, links resolved.
Result<std::string> Executable();
// A NotWritableError when the file may not or cannot be replaced.
Status CheckWritable(const std::string& path);

Result<std::string> FetchSum(const Context& ctx, std::string_view base, std::string_view asset, const Options& opts);
Result<std::string> ParseSums(std::string_view list, std::string_view asset);
Result<std::string> FileSum(const std::filesystem::path& path);

std::string PrevPath(const std::string& path, std::string_view system);
std::string OldPath(const std::string& path);

Result<UpdateResult> Update(const Context& ctx, const Options& opts);

// What the program at path says its version is ("nuvrel <version>"), or "" when it does not say.
std::string InstalledVersion(const Context& ctx, const std::string& path);
// The version in what a program's "version" command printed: the rest of a first line "nuvrel
// <version>", at most 100 bytes without blank, tab or ESC; "" otherwise.
std::string VersionOfOutput(std::string_view out);

}  // namespace nuvrel::selfupdate
