// A client signed in as "ana" (a member, or staff) at a loopback test board (seeded with its content
// fixture), and the board's record of what it sent.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "board/board.hpp"
#include "client/client.hpp"
#include "client/errors.hpp"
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

  // One row of a table of operations: the one request it sends, and the board's refusal (its status
  // and code) when one is due; 0 for a success.
  struct Row {
    std::function<Status()> op;
    std::string method, target, body;
    int refused = 0;
    std::string code;
  };

  // Runs the rows in order (board state carries from row to row) and checks each; gives the requests
  // they sent, for checks of their own.
  std::vector<testboard::Request> ExpectRows(std::span<const Row> rows) {
    std::vector<testboard::Request> sent;
    for (const auto& k : rows) {
      SCOPED_TRACE(k.method + " " + k.target + " " + k.body);
      board->ClearLog();
      auto st = k.op();
      if (k.refused == 0) {
        EXPECT_TRUE(st) << st.error().text();
      } else {
        EXPECT_FALSE(st);
        if (!st) {
          EXPECT_TRUE(IsAPI(st.error(), k.refused, k.code)) << st.error().text();
        }
      }
      auto r = Sent();
      EXPECT_EQ(r.method, k.method);
      EXPECT_EQ(r.target, k.target);
      EXPECT_EQ(r.body, k.body);
      sent.push_back(std::move(r));
    }
    return sent;
  }

  std::string role;  // ana's role at the board: set it before SetUp ("sysop" for staff)
  Context ctx = Context::Background();
  std::unique_ptr<testboard::Board> board;
  std::shared_ptr<Client> client;
};

// An operation's outcome without its value, for a table of rows.
template <class T>
Status asStatus(const Result<T>& r) {
  if (!r) return errors::Fail(r.error());
  return {};
}

}  // namespace nuvrel::client::testing
