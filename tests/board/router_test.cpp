// The route table takes one handler per method and path: a second one would never run.
#include <stdexcept>

#include <gtest/gtest.h>

#include "board/routes.hpp"

namespace nuvrel::testboard {
namespace {

Answer ok(Call&) { return NoContent(); }

TEST(Router, RefusesASecondHandlerForOneMethodAndPath) {
  Router r;
  r.Add("POST", "/v1/threads/{id}/pin", Access::Member, ok);
  // Parameter names do not tell two patterns apart.
  EXPECT_THROW(r.Add("POST", "/v1/threads/{thread}/pin", Access::Member, ok), std::logic_error);
  EXPECT_NO_THROW(r.Add("DELETE", "/v1/threads/{id}/pin", Access::Member, ok));
  EXPECT_NO_THROW(r.Add("POST", "/v1/threads/7/pin", Access::Member, ok));
  EXPECT_NO_THROW(r.Add("POST", "/v1/threads/{id}/boost", Access::Member, ok));
}

TEST(Router, TheWholeBoardRegistersEachRouteOnce) {
  Router r;
  EXPECT_NO_THROW(AddAllRoutes(r));
}

}  // namespace
}  // namespace nuvrel::testboard
