// The loopback test board: an in-process stand-in for the board's service. It speaks the REST API
// under /v1/ over http or https on a loopback address, checks the device-key sign-in exactly as the
// client builds it, keeps its state in memory, logs every request and misbehaves on cue.
//
//   auto board = testboard::Board::Start({.tls = true}).value();
//   board->AddAccount({.handle = "ana", .publicKeys = {key.PublicBase64()}});
//   board->AddFault(testboard::Fault::Reply(503, "down", "text/plain").On("GET", "/v1/board").Times(1));
//   ... point the client at board->URL(), trusting board->CaPem() ...
//   EXPECT_EQ(board->Count("POST", "/v1/auth/verify"), 1);
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "board/fault.hpp"
#include "board/live_hub.hpp"
#include "board/wire.hpp"

namespace nuvrel::testboard {

struct Options {
  bool tls = false;
  std::string host = "127.0.0.1";  // a loopback address: 127.0.0.0/8 or ::1
  std::uint16_t port = 0;          // 0: any free port; Port() tells which
  std::string seed{};              // fixture text (fixtures/seed.json's form); empty: the built-in fixture
  bool seedTimesToNow = false;     // the fixture's times moved so that its newest post is now (a live-looking demo)
  // With tls: the names the certificate is made for, and whether it has expired.
  std::vector<std::string> certNames = {"localhost", "127.0.0.1", "::1"};
  bool certExpired = false;
  // "v2" audiences the board accepts; empty: its own address with the host as given and as
  // "localhost".
  std::vector<std::string> audiences{};
  std::chrono::seconds nonceLifetime{60};
};

struct AccountSpec {
  std::string handle{};
  std::vector<std::string> publicKeys{};  // standard base64 of 32 bytes each
  std::string cls = "member";
  std::string role{};
  int trust = 1;
};

struct BanSpec {
  std::int64_t ruleId = 0;
  std::string ruleKey{};
  std::string ruleTitle{};
  bool noAppeal = false;
  int statementMax = 0;  // above 0: the longest appeal statement the board takes from now on
};

class Board {
 public:
  static Result<std::unique_ptr<Board>> Start(Options opts = {});
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // Where it listens: "http://127.0.0.1:<port>" or "https://[::1]:<port>".
  std::string URL() const;
  std::uint16_t Port() const;
  // The "v2" audience of URL().
  std::string Audience() const;
  // The authority that signed the https certificate, in PEM; empty over http.
  const std::string& CaPem() const;
  // The same written to a file of its own (for SSL_CERT_FILE or a CA-file option), made on the first
  // call and removed with the board; empty over http or when it cannot be written.
  std::string CaFile();

  // Accounts and devices. Each returns the new id.
  Result<std::int64_t> AddAccount(const AccountSpec& spec);
  Result<std::int64_t> AddDevice(std::string_view handle, std::string_view publicKeyBase64, std::string label = {},
                                 bool temporary = false);
  // The board forgets the device key with this public key (as if removed from another device).
  Status ForgetDevice(std::string_view handle, std::string_view publicKeyBase64);
  Status BanAccount(std::string_view handle, const BanSpec& ban);
  // The ban ends, as when staff lift it; the account signs in again.
  Status LiftBan(std::string_view handle);
  // A notice (the board's JSON form) added to the account's list.
  Status AddNotice(std::string_view handle, const std::string& noticeJSON);
  // A token for the account's first device without the sign-in exchange.
  Result<std::string> IssueToken(std::string_view handle);
  // Every token of the account is refused from now on (as after a restart of the service).
  Status RevokeTokens(std::string_view handle);
  Result<std::string> IssueLinkCode(std::string_view handle);
  // A new unused invite code (random when empty).
  std::string AddInvite(std::string code = {});

  // The board document: the login methods it offers ("auth"."versions"), or any change as an
  // RFC 7386 merge patch.
  void SetAuthVersions(std::vector<std::string> versions);
  Status PatchBoard(std::string_view mergePatch);
  std::string BoardDocument() const;
  // The marketplace acknowledgement of a kind ("listing", "reply", "mandate") changes: writes that
  // carry another version are refused with this text from now on.
  void SetAck(std::string_view kind, std::string text, std::string version, std::string agree = "I agree");
  void SetAudiences(std::vector<std::string> audiences);
  // The stations GET /v1/radio lists from now on (the wire's objects: name, url, description,
  // status_url).
  void SetRadio(std::string_view stationsJSON);
  // Moves the board's clock (nonce, link-code and temporary-key expiry) forward.
  void AdvanceClock(std::chrono::milliseconds d);
  // While held, the board's phase job lags: open questions keep their phase past its deadline.
  void HoldQuestionPhases(bool held);

  // A reply at the end of a thread by an account (the thread's author when empty), announced on the
  // live stream as a member's reply is; returns the post's id.
  Result<std::int64_t> AddReply(std::int64_t thread, std::string_view author, std::string body);

  // The live stream: its event log and its controls (live_hub.hpp).
  LiveHub& Live();

  // Scripted faults (fault.hpp).
  int AddFault(Fault f);
  void RemoveFault(int id);
  void ClearFaults();

  // The request log.
  std::vector<Request> Log() const;
  void ClearLog();
  std::size_t Count(std::string_view method, std::string_view path) const;
  bool WaitForLog(const std::function<bool(const std::vector<Request>&)>& pred,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  bool WaitForCount(std::string_view method, std::string_view path, std::size_t n,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  struct Core;

 private:
  explicit Board(std::unique_ptr<Core> core);
  std::unique_ptr<Core> core_;
};

}  // namespace nuvrel::testboard
