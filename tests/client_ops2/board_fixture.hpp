// A client signed in as "ana" (a member, or staff) at a loopback test board (seeded with its content
// fixture), and the board's record of what it sent.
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
    client = SignedIn("ana", role);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(board->AddAccount({.handle = "bob"}));
    board->ClearLog();
  }

  // A new account with that role, and a client signed in as it; nullptr after a failed check.
  std::shared_ptr<Client> SignedIn(const std::string& handle, const std::string& role = "") {
    auto key = keystore::GenerateEphemeral();
    EXPECT_TRUE(key) << key.error().text();
    if (!key) return nullptr;
    EXPECT_TRUE(board->AddAccount({.handle = handle, .publicKeys = {(*key)->PublicBase64()}, .role = role}));
    auto c = New(board->URL(), handle, *key, std::chrono::seconds(10), netdial::SharedTransport(), nullptr, "", "");
    EXPECT_TRUE(c) << c.error().text();
    if (!c || !(*c)->Login(ctx)) return nullptr;
    return *c;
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

  std::string role;  // ana's role at the board: set it before SetUp ("sysop" for staff)
  Context ctx = Context::Background();
  std::unique_ptr<testboard::Board> board;
  std::shared_ptr<Client> client;
};

}  // namespace nuvrel::client::testing
