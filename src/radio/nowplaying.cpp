#include "radio/radio.hpp"

namespace nuvrel::radio {

std::function<void()> StopOnHangup(const std::shared_ptr<Controller>&) {
  return [] {};
}

Result<std::string> FetchNowPlaying(const Context&, const NowPlayingClient&, const std::string&, const std::string&) {
  return errors::Fail("radio: now playing is not available in this build");
}

}  // namespace nuvrel::radio
