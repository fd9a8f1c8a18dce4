#include "cmd/nuvrel/interface.hpp"

#include "cmd/nuvrel/run.hpp"

namespace nuvrel::cmd {

int runInterface(const uiStart&, std::FILE* err) {
  return failf(err, "the interactive client is not available in this build yet");
}

}  // namespace nuvrel::cmd
