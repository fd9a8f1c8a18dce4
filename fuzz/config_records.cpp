// fuzz-deps: nuvrel_clientconfig nuvrel_keystore
// fuzz-max-len: 8192
// The small records of the configuration folder from any bytes: the key file, the pending set-up
// and the login-method pins load or refuse, and never crash.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/atomicfile.hpp"
#include "clientconfig/authpins.hpp"
#include "clientconfig/folder.hpp"
#include "keystore/key.hpp"

namespace {

const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    // Memory-backed when the machine has it: truncating a file on a disk costs milliseconds.
    std::error_code ec;
    const auto base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                    : std::filesystem::temp_directory_path();
    auto d = base / ("nuvrel-fuzz-" + nuvrel::fsutil::RandomHex(6));
    std::filesystem::create_directories(d / ".pending");
    std::filesystem::permissions(d, std::filesystem::perms::owner_all);
    ::umask(077);  // the key file must be owner-only to be read at all
    return d;
  }();
  // Registered after dir is built, so it runs before dir is destroyed.
  [[maybe_unused]] static const bool cleanup = std::atexit([] {
                                                 std::error_code ec;
                                                 std::filesystem::remove_all(folder(), ec);
                                               }) == 0;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nuvrel;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto& dir = folder();
  for (const char* name : {"key", ".pending/state", "auth-v2-seen.json"}) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  (void)keystore::Load(dir / "key");
  (void)clientconfig::LoadPending(dir);
  (void)clientconfig::AuthPins(dir).V2Seen("https://b.example", "ann");
  return 0;
}
