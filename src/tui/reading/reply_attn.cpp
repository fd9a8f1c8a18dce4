#include "tui/reading/reply_attn.hpp"

#include "tui/core/view.hpp"
#include "tui/draw/hover.hpp"

namespace nuvrel::tui {

std::vector<seg> replyAttnSegs(Model& m, std::string text, bool hovered) {
  const Theme& th = modelTheme(m);
  return {styled(std::move(text), hovered ? hoverStyle(th) : th.Unread)};
}

}  // namespace nuvrel::tui
