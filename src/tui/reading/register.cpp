#include "tui/reading/register.hpp"

#include "tui/core/view.hpp"
#include "tui/reading/reply_attn.hpp"

namespace nuvrel::tui {

void registerReading() {
  // Frame.
  featureFrame().replies = replyAttnSegs;
}

}  // namespace nuvrel::tui
