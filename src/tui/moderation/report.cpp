// The report key in the reader.
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

term::Cmd startReport(Model& m, readerState& r) {
  auto [p, has] = r.selPost();
  if (!has) {
    notice(m, "There is nothing selected to report.");
    return {};
  }
  if (std::string why = reportRefusal(m, r.conv.has_value(), p); !why.empty()) {
    notice(m, std::move(why));
    return {};
  }
  // The report form comes with the moderation screens.
  notice(m, "Not available yet.");
  return {};
}

}  // namespace nuvrel::tui
