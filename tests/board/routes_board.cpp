// Reads that need no sign-in: the board document and its sponsors.
#include "board/routes.hpp"

namespace nuvrel::testboard {

void AddBoardRoutes(Router& r) {
  r.Add("GET", "/v1/board", Access::Public, [](Call& c) { return JsonAnswer(200, c.state.board); });
  r.Add("GET", "/v1/sponsors", Access::Public, [](Call& c) {
    return JsonAnswer(200, {{"sponsors", c.state.sponsors}});
  });
}

}  // namespace nuvrel::testboard
