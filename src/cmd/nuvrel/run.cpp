#include "cmd/nuvrel/run.hpp"

#include <fmt/format.h>

#include "version/version.hpp"

namespace nuvrel::cmd {

int runOnce(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  if (!args.empty() && (args[0] == "version" || args[0] == "-version" || args[0] == "--version")) {
    fmt::print(out, "nuvrel {}\n", version::String());
    return 0;
  }
  fmt::print(err, "nuvrel: the interactive client is not built yet\n");
  return 1;
}

int run(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  return runOnce(args, out, err);
}

}  // namespace nuvrel::cmd
