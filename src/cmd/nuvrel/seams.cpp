/*
 * Each function here writes one failure line on err, ignores its other arguments and returns 1, so
 * a pass that reaches one ends the restart loop.
 */
#include "cmd/nuvrel/seams.hpp"

namespace nuvrel::cmd {

int runUpdate(const std::vector<std::string>&, std::FILE*, std::FILE* err) {
  return failf(err, "update: not available in this build yet");
}

int runScreensaver(const std::string&, std::int64_t, std::FILE* err) {
  return failf(err, "the screensaver is not available in this build yet");
}

int runStartup(const Options&, std::FILE*, std::FILE* err) {
  return failf(err, "the interactive client is not available in this build yet");
}

}  // namespace nuvrel::cmd
