// The record of an unfinished set-up in <dir>/.pending/state.
#include <nlohmann/json.hpp>

#include <cstdio>

#include "base/atomicfile.hpp"
#include "clientconfig/folder.hpp"

namespace nuvrel::clientconfig {

namespace fs = std::filesystem;

namespace {

fs::path pendingDir(const fs::path& dir) { return dir / ".pending"; }

}  // namespace

// ordered_json keeps the keys in the order they are set here.
Status SavePending(const fs::path& dir, std::string_view server, std::string_view handle) {
  nlohmann::ordered_json j;
  j["server"] = std::string(server);
  j["handle"] = std::string(handle);
  // An indent of -1 gives a single line. The replace handler turns invalid UTF-8 into U+FFFD,
  // where the default handler would throw.
  const std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (auto st = fsutil::MkdirAll(pendingDir(dir), 0700); !st) return st;
  return fsutil::WriteFileAtomic(pendingDir(dir) / "state", text, {.tempPrefix = ".state-"});
}

std::optional<Pending> LoadPending(const fs::path& dir) {
  auto text = fsutil::ReadFile(pendingDir(dir) / "state", 4096);
  if (!text) return std::nullopt;
  // With exceptions turned off, broken JSON comes back as a discarded value, which the next line
  // tests.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  auto field = [&](const char* key) -> std::optional<std::string> {
    auto it = j.find(key);
    // A missing or null key reads as empty text and a value of another type as nullopt; the test
    // at the end turns both into "none".
    if (it == j.end() || it->is_null()) return std::string();
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  auto server = field("server");
  auto handle = field("handle");
  if (!server || !handle || server->empty() || handle->empty()) return std::nullopt;
  return Pending{*server, *handle};
}

void ClearPending(const fs::path& dir) {
  std::error_code ec;
  // The state file goes first because remove deletes a folder only when it is empty. If another
  // entry such as .pending/key is there, the folder stays.
  fs::remove(pendingDir(dir) / "state", ec);
  fs::remove(pendingDir(dir), ec);  // only an empty folder goes
}

}  // namespace nuvrel::clientconfig
