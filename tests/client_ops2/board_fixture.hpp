// A client signed in as "ana" at a loopback test board, and the board's record of what it sent.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/board.hpp"
#include "client/client.hpp"
#include "keystore/key.hpp"
#include "netdial/transport.hpp"

namespace nuvrel::client::testing {

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto b = testboard::Board::Start();
    ASSERT_TRUE(b) << b.error().text();
    board = std::move(*b);
    auto key = keystore::GenerateEphemeral();
    ASSERT_TRUE(key) << key.error().text();
    ASSERT_TRUE(board->AddAccount({.handle = "ana", .publicKeys = {(*key)->PublicBase64()}}));
    ASSERT_TRUE(board->AddAccount({.handle = "bob"}));
    auto c = New(board->URL(), "ana", *key, std::chrono::seconds(10), netdial::SharedTransport(), nullptr, "", "");
    ASSERT_TRUE(c) << c.error().text();
    client = std::move(*c);
    ASSERT_TRUE(client->Login(ctx));
    board->ClearLog();
  }

  // The one request the last operation sent.
  testboard::Request Sent() const {
    auto log = board->Log();
    EXPECT_EQ(log.size(), 1u);
    return log.empty() ? testboard::Request{} : log.back();
  }

  // Runs an operation and checks the one request it sent.
  template <class Op>
  void ExpectSent(Op&& op, std::string_view method, std::string_view target, std::string_view body) {
    board->ClearLog();
    auto st = op();
    EXPECT_TRUE(st) << target << ": " << st.error().text();
    auto r = Sent();
    EXPECT_EQ(r.method, method) << target;
    EXPECT_EQ(r.target, target);
    EXPECT_EQ(r.body, body) << target;
  }

  Context ctx = Context::Background();
  std::unique_ptr<testboard::Board> board;
  std::shared_ptr<Client> client;
};

}  // namespace nuvrel::client::testing
