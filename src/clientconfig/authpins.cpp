/*
 * Keeps a JSON list of server and handle pairs on disk and answers whether a pair is in it. A
 * lookup takes the process mutex and parses the whole file. Adding a pair takes the mutex, then a
 * lock file beside the record, then reads the list afresh, appends to it and hands the full text
 * to an atomic write. The lock file orders writers in different processes; lookups do not take it.
 */
#include "clientconfig/authpins.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utf8proc.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "base/atomicfile.hpp"
#include "clientconfig/config.hpp"

namespace nuvrel::clientconfig {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

namespace {

// A lock left behind must age out before a waiter gives up, so staleAge has to stay below
// lockWait. With these values a waiter that meets a brand-new leftover can remove it after about 3
// s, with 2 s to spare.
constexpr auto lockWait = std::chrono::seconds(5);
constexpr auto staleAge = std::chrono::seconds(3);
constexpr auto lockPoll = std::chrono::milliseconds(10);

// Serialises every read and write of the record within the process, whatever the folder.
std::mutex processLock;

struct PinEntry {
  std::string server;
  std::string handle;
};

// A missing file, a null document and a null or missing list all read as no entries. Any other
// unexpected shape is an error, because RememberV2 writes back what this returns and a lenient
// read would lose the entries it skipped.
Result<std::vector<PinEntry>> readPins(const fs::path& path) {
  auto text = fsutil::ReadFile(path);
  if (!text) {
    if (fsutil::IsNotExist(text.error())) return std::vector<PinEntry>{};
    return errors::Fail(text.error());
  }
  auto bad = [&](std::string_view why) { return errors::Fail(fmt::format("{}: {}", path.string(), why)); };
  // The last argument turns exceptions off, so a syntax error shows up as a discarded value.
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded()) return bad("not valid JSON");
  if (doc.is_null()) return std::vector<PinEntry>{};
  if (!doc.is_object()) return bad("not a JSON object");
  std::vector<PinEntry> out;
  auto list = doc.find("v2_seen");
  if (list == doc.end() || list->is_null()) return out;
  if (!list->is_array()) return bad("v2_seen is not a list");
  for (const auto& e : *list) {
    if (!e.is_object()) return bad("an entry of v2_seen is not an object");
    PinEntry pin;
    // A missing or null key leaves its string empty and the entry is still kept.
    for (auto [key, field] : {std::pair{"server", &pin.server}, std::pair{"handle", &pin.handle}}) {
      auto it = e.find(key);
      if (it == e.end() || it->is_null()) continue;
      if (!it->is_string()) return bad(fmt::format("{} of an entry is not a string", key));
      *field = it->get<std::string>();
    }
    out.push_back(std::move(pin));
  }
  return out;
}

// Walks the code points of s; bytes that are not UTF-8 come through one by one as negative values.
template <class F>
void eachRune(std::string_view s, F f) {
  while (!s.empty()) {
    utf8proc_int32_t cp = 0;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                              static_cast<utf8proc_ssize_t>(s.size()), &cp);
    if (n <= 0) {
      // Negative values cannot collide with code points, and the extra -1 keeps them off zero:
      // byte 0x80 becomes -129. Moving on by one byte makes sure the walk ends.
      f(-static_cast<utf8proc_int32_t>(static_cast<unsigned char>(s[0])) - 1, s.substr(0, 1));
      n = 1;
    } else {
      f(cp, s.substr(0, static_cast<size_t>(n)));
    }
    s.remove_prefix(static_cast<size_t>(n));
  }
}

std::vector<utf8proc_int32_t> runes(std::string_view s) {
  std::vector<utf8proc_int32_t> out;
  eachRune(s, [&](utf8proc_int32_t cp, std::string_view) { out.push_back(cp); });
  return out;
}

// Equal under simple case folding.
bool equalFold(std::string_view a, std::string_view b) {
  auto ra = runes(a), rb = runes(b);
  // Counts code points, not bytes, since the two cases of a letter can differ in UTF-8 length.
  if (ra.size() != rb.size()) return false;
  for (size_t i = 0; i < ra.size(); ++i) {
    auto x = ra[i], y = rb[i];
    if (x == y) continue;
    // A stray byte matches only the same byte, which the equality test above has already accepted.
    if (x < 0 || y < 0) return false;
    // Some letters meet in one direction only: final and medial sigma share an upper case but not
    // a lower case, while the Kelvin sign and "k" share only the lower case.
    if (utf8proc_tolower(x) != utf8proc_tolower(y) && utf8proc_toupper(x) != utf8proc_toupper(y)) return false;
  }
  return true;
}

std::string lower(std::string_view s) {
  std::string out;
  eachRune(s, [&](utf8proc_int32_t cp, std::string_view raw) {
    if (cp < 0) {
      out.append(raw);
      return;
    }
    utf8proc_uint8_t buf[4];
    auto n = utf8proc_encode_char(utf8proc_tolower(cp), buf);
    out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  });
  return out;
}

// The server is compared byte for byte, so callers must pass the same spelling each time.
bool same(const PinEntry& e, std::string_view server, std::string_view handle) {
  return e.server == server && equalFold(e.handle, handle);
}

// The lock file beside the record, held while it exists; removed when dropped.
class LockFile {
 public:
  static Result<LockFile> Take(const fs::path& dir, const fs::path& path) {
    if (auto st = EnsureDir(dir); !st) return errors::Fail(st.error());
    const auto deadline = Clock::now() + lockWait;
    for (;;) {
      // O_EXCL makes creation fail if the file exists, so one contender wins. The file's existence
      // is the lock, which is why the descriptor can be closed at once.
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd >= 0) {
        ::close(fd);
        return LockFile(path);
      }
      if (errno != EEXIST && errno != EACCES) return errors::Fail(fsutil::PathError("open", path, errno));
      struct stat st {};
      if (::stat(path.c_str(), &st) == 0) {
        const auto mtime = Clock::time_point(std::chrono::duration_cast<Clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
        // Its holder died and left it behind. What cannot be removed (a folder in its place) is waited
        // for like a live holder: trying again at once would never end.
        if (Clock::now() - mtime > staleAge && ::unlink(path.c_str()) == 0) continue;
      }
      if (Clock::now() > deadline) return errors::Fail("another nuvrel process is holding " + path.string());
      std::this_thread::sleep_for(lockPoll);
    }
  }
  // The moved-from object must end up with an empty path; otherwise its destructor would delete
  // the lock file while the new owner still relies on it.
  LockFile(LockFile&& o) noexcept : path_(std::move(o.path_)) { o.path_.clear(); }
  LockFile& operator=(LockFile&&) = delete;
  ~LockFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }

 private:
  explicit LockFile(fs::path p) : path_(std::move(p)) {}
  fs::path path_;
};

}  // namespace

std::string AuthPins::Path() const { return (Dir / "auth-v2-seen.json").string(); }

Result<bool> AuthPins::V2Seen(std::string_view server, std::string_view handle) {
  std::lock_guard lock(processLock);
  auto pins = readPins(Path());
  if (!pins) return errors::Fail(pins.error());
  for (const auto& e : *pins) {
    if (same(e, server, handle)) return true;
  }
  return false;
}

Status AuthPins::RememberV2(std::string_view server, std::string_view handle) {
  std::lock_guard lock(processLock);
  const fs::path path = Path();
  // Declared after the mutex guard, so the lock file is removed before the mutex is released.
  auto held = LockFile::Take(Dir, fs::path(Path() + ".lock"));
  if (!held) return errors::Fail(held.error());
  // Read only once the lock file is held, so that pairs added by another process in the meantime
  // are kept in the rewrite.
  auto pins = readPins(path);
  if (!pins) return errors::Fail(pins.error());
  for (const auto& e : *pins) {
    if (same(e, server, handle)) return {};
  }
  pins->push_back(PinEntry{std::string(server), lower(handle)});

  nlohmann::ordered_json doc;
  doc["v2_seen"] = nlohmann::ordered_json::array();
  for (const auto& e : *pins) doc["v2_seen"].push_back({{"server", e.server}, {"handle", e.handle}});
  // Bytes that are not UTF-8 are written as the replacement character; the default handler would
  // throw here.
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  if (auto st = EnsureDir(Dir); !st) return st;
  return fsutil::WriteFileAtomic(path, text, {.tempPrefix = ".authpin-"});
}

}  // namespace nuvrel::clientconfig
