#include "tui/draw/line.hpp"
#include "tui/people/people.hpp"

namespace nuvrel::tui {

std::string agoText(int64_t unixMs, std::chrono::system_clock::time_point now) {
  std::string a = age(unixMs, now);
  if (a == "now" || a == "-") return a;
  return a + " ago";
}

}  // namespace nuvrel::tui
