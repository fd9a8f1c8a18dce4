/*
 * Runs tables of client operations against a test board and compares the request logged for each
 * with the expected method, path, query, token and body. SetUp registers mira's key at the board
 * before clientFor builds her client, and runTable shares that client across its cases.
 */
#include "ops_fixture.hpp"

#include "board_transport.hpp"

namespace nuvrel::client {

std::string refusalCode(const Error& err) {
  const auto* api = errors::as<APIError>(err);
  return api == nullptr ? "" : api->Code;
}

void OpsTest::SetUp() {
  auto b = testboard::Board::Start();
  ASSERT_TRUE(b) << b.error().text();
  board = std::move(*b);
  key = *keystore::GenerateEphemeral();
  ASSERT_TRUE(board->AddDevice("mira", key->PublicBase64(), "laptop"));
  mira = clientFor("mira", key);
}

std::shared_ptr<Client> OpsTest::clientFor(const std::string& handle, keystore::KeyPtr k) {
  auto c = New(board->URL(), handle, std::move(k), {}, std::make_shared<BoardTransport>(), nullptr, "", "");
  EXPECT_TRUE(c) << c.error().text();
  return c ? *c : nullptr;
}

testboard::Request OpsTest::lastRequest() const {
  const auto log = board->Log();
  for (auto it = log.rbegin(); it != log.rend(); ++it) {
    // Sign-in traffic is passed over, so a case that signs in is still judged by its own request;
    // a log holding nothing else gives an empty Request.
    if (!it->path.starts_with("/v1/auth/challenge") && !it->path.starts_with("/v1/auth/verify")) return *it;
  }
  return {};
}

void OpsTest::runTable(const std::vector<WireCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, an operation that sent nothing would be judged by the previous case's request.
    board->ClearLog();
    const Status st = c.op(*mira, ctx);
    EXPECT_EQ(st.has_value(), c.ok) << (st ? "" : st.error().text());
    const testboard::Request r = lastRequest();
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.query, c.query);
    EXPECT_EQ(r.HeaderValue("Authorization").has_value(), c.token);
    if (c.body) {
      EXPECT_EQ(r.HeaderValue("Content-Type"), "application/json");
      EXPECT_EQ(Doc::parse(r.body, nullptr, false), *c.body);
    } else {
      EXPECT_FALSE(r.HeaderValue("Content-Type").has_value());
      EXPECT_EQ(r.body, "");
    }
  }
}

}  // namespace nuvrel::client
