// The send path: one call by the composer's mode, with the exact arguments and marks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/client.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/writes.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

struct writer : client::testkit::FakeAPI {
  Result<client::Thread> CreateThread(const Context&, std::string_view d, std::string_view t, std::string_view,
                                      const std::vector<std::string>&) override {
    note("CreateThread " + std::string(d) + " [" + std::string(t) + "]");
    return client::Thread{};
  }
  Result<client::Thread> CreateThreadIn(const Context&, const client::NewThread& in) override {
    note("CreateThreadIn " + in.Subnuvrel + " " + in.AckVersion);
    return client::Thread{};
  }
  Result<client::Post> Reply(const Context&, int64_t id, std::string_view, std::optional<int64_t> parent) override {
    note("Reply " + std::to_string(id) + (parent ? " parent" : ""));
    return client::Post{};
  }
  Result<client::Post> EditPost(const Context&, int64_t id, std::string_view) override {
    note("EditPost " + std::to_string(id));
    return std::unexpected(errors::New("refused"));
  }
  Result<client::Message> SendDM(const Context&, std::string_view to, std::string_view) override {
    note("SendDM " + std::string(to));
    return client::Message{};
  }
};

TEST(Compose, OneCallByMode) {
  auto api = std::make_shared<writer>();
  rig r({}, api);
  struct row {
    composeSend s;
    std::string call;
  };
  std::vector<row> table = {
      {{.mode = 0, .district = "tea", .title = "  hi  "}, "CreateThread tea [  hi  ]"},
      {{.mode = 0, .district = "tea", .subnuvrel = "green"}, "CreateThreadIn green "},
      {{.mode = 1, .nuvrel = "left over", .threadID = 5}, "Reply 5"},
      {{.mode = 4, .title = " @@bob "}, "SendDM @bob"},
  };
  for (const auto& t : table) {
    auto msg = cmdCompose(r.m(), nullptr, t.s)();
    ASSERT_TRUE(msg.is<composeDoneMsg>());
    EXPECT_EQ(api->calls().back(), t.call);
  }
  auto failed = *cmdCompose(r.m(), nullptr, {.mode = 2, .postID = 9})().as<composeDoneMsg>();
  EXPECT_TRUE(failed.err);
  ASSERT_TRUE(failed.post) << "a failed send still carries its one (empty) record";
  EXPECT_FALSE(failed.thread || failed.dm || failed.appeal);
}

TEST(Compose, BoostHandsItsArgumentsBack) {
  auto api = std::make_shared<client::testkit::FakeAPI>();
  rig r({}, api);
  auto msg = *cmdBoost(r.m(), 12, false)().as<boostMsg>();
  EXPECT_EQ(api->calls().back(), "Unboost");
  EXPECT_EQ(msg.id, 12);
  EXPECT_FALSE(msg.want);
  EXPECT_TRUE(msg.err);
}

}  // namespace
}  // namespace nuvrel::tui::testing
