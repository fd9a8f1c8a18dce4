// Runs a libFuzzer entry point without libFuzzer: every file of the given corpus folders, then a
// fixed number of inputs from a seeded generator, so the run is the same every time.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void runFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  size_t files = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    if (!std::filesystem::is_directory(argv[i], ec)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
      if (entry.is_regular_file()) {
        runFile(entry.path());
        ++files;
      }
    }
  }
  // Printable-heavy random inputs reach further into text parsers than uniform bytes do.
  std::mt19937_64 rng(0x6e757672656cULL);
  static constexpr char alphabet[] = "\x1b[]{}\":,0123456789abcxyz\\/.-+ \n\r\t\x7f\xc2\xe2\x80\xae";
  std::vector<uint8_t> buf;
  for (int round = 0; round < 2000; ++round) {
    buf.resize(rng() % 512);
    for (auto& b : buf) {
      b = (rng() % 4 == 0) ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(alphabet[rng() % (sizeof alphabet - 1)]);
    }
    LLVMFuzzerTestOneInput(buf.data(), buf.size());
  }
  std::printf("replayed %zu corpus files and 2000 generated inputs\n", files);
  return 0;
}
