#include "tui/draw/errtext.hpp"

#include "base/strutil.hpp"
#include "client/errors.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

std::string errText(const Error& err) {
  if (client::IsOffline(err)) return "cannot reach the server";
  if (const auto* api = client::AsAPIError(err); api != nullptr && !api->Message.empty()) {
    return oneLine(cleanTitle(api->Message));
  }
  return oneLine(cleanTitle(err.text()));
}

std::string oneLine(std::string_view text) {
  std::string out;
  bool space = false;
  for (char c : strutil::TrimSpace(text)) {
    if (strutil::IsSpace(c)) {
      space = true;
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

}  // namespace nuvrel::tui
