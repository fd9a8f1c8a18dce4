// A client signed in as the seeded member "mira" against an in-process test board, and the
// table of operations checked against the board's request log.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "board/board.hpp"
#include "client/client.hpp"
#include "client/errors.hpp"
#include "keystore/key.hpp"

namespace nuvrel::client {

using Doc = nlohmann::json;

// What one operation must send, and whether the board takes it.
struct WireCase {
  std::string name;
  std::function<Status(Client&, const Context&)> op;
  std::string method;
  std::string path;           // as sent, escapes kept
  std::string query;          // as sent: keys sorted; "" for none
  std::optional<Doc> body{};  // nullopt: no body and no Content-Type
  bool ok = true;             // the board accepts it
  bool token = true;          // sent with the member's token
};

// The status of an operation's result.
template <class T>
Status done(const Result<T>& r) {
  if (!r) return errors::Fail(r.error());
  return {};
}
inline Status done(const Status& s) { return s; }

// The code of the board's refusal in `err`; "" when it is not one.
std::string refusalCode(const Error& err);
template <class T>
std::string refused(const Result<T>& r) {
  return r ? "succeeded" : refusalCode(r.error());
}

class OpsTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // A client of the board for that handle, holding `key`.
  std::shared_ptr<Client> clientFor(const std::string& handle, keystore::KeyPtr key);
  // The last request that was not part of a sign-in.
  testboard::Request lastRequest() const;
  // Runs each case on the client with a fresh log and checks what reached the board.
  void runTable(const std::vector<WireCase>& cases);

  std::unique_ptr<testboard::Board> board;
  keystore::KeyPtr key;
  std::shared_ptr<Client> mira;
  Context ctx = Context::Background();
};

}  // namespace nuvrel::client
