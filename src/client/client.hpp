// The one client of the board's JSON REST API. Every operation is a thin wrapper over callS (one
// exchange without sign-in) or authedS (the same carrying the sign-in token, signing in first when
// there is none and once more after the board refuses the token). One per pass, shared by every task.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "client/authpin.hpp"
#include "client/banstatus.hpp"
#include "client/baseurl.hpp"
#include "client/paths.hpp"
#include "keystore/key.hpp"
#include "netdial/transport.hpp"

namespace nuvrel::client {

// Decodes a successful answer body into the caller's result; absent when no result is wanted.
using Decoder = std::function<Status(std::string_view body)>;

// The largest answer body read: 8 MiB.
inline constexpr std::size_t MaxAnswerBytes = std::size_t(8) << 20;

inline constexpr std::chrono::milliseconds DefaultTimeout = std::chrono::seconds(10);

class Client;

struct RuleSet;
struct ReportInput;
struct Report;
struct HiddenPost;
struct Notice;
struct Appeal;
struct ModLogPage;
struct Block;
struct AddedBlock;
struct MoveInput;
struct MoveResult;
struct DebatePlaceInput;
struct DebatePlace;

// Checks the settings and builds a client. `hc` absent: the dialer's shared transport, which never
// follows a redirect.
Result<std::shared_ptr<Client>> New(std::string_view baseURL, std::string handle, keystore::KeyPtr key,
                                    std::chrono::milliseconds timeout, std::shared_ptr<netdial::Transport> hc,
                                    std::shared_ptr<AuthPin> pin, std::string authMin, std::string version);

class Client {
 public:
  struct settings {
    BaseURL base;
    std::shared_ptr<netdial::Transport> hc;
    keystore::KeyPtr key;
    std::chrono::milliseconds timeout{};
    std::string handle;
    std::shared_ptr<AuthPin> pin;
    std::string authMin;
    std::string version;
  };
  explicit Client(settings s);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  const BaseURL& Base() const { return base_; }

  // One exchange: JSON in and out, no sign-in. `body` is JSON text; `result` decodes a success.
  // Returns the HTTP status of a success; a refusal is an APIError.
  Result<int> callS(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
                    std::string_view token, const std::optional<std::string>& body, const Decoder& result) const;
  Status call(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
              std::string_view token, const std::optional<std::string>& body, const Decoder& result) const;

  // callS with the sign-in token; signs in when none is held, and once more when it is refused.
  Result<int> authedS(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
                      const std::optional<std::string>& body, const Decoder& result);
  Status authed(const Context& ctx, std::string_view method, std::string_view path, const Query* query,
                const std::optional<std::string>& body, const Decoder& result);

  // Signs in at once.
  Status Login(const Context& ctx);
  // "v1" or "v2" of the latest sign-in; "" before the first.
  std::string LoginMethod() const;
  // The warning kept when the pin record could not be written; "" otherwise.
  std::string PinWarning() const;
  // Gives up the held token at the board.
  Status Logout(const Context& ctx);

  // The token-free ban proof: reads the ban, or appeals it with a statement.
  Result<client::BanStatus> BanStatus(const Context& ctx);
  Result<client::BanStatus> BanAppeal(const Context& ctx, std::string_view statement);

  // Moderation: rules (public), reports, hidden posts, notices, appeals, the log and blocks.
  Result<RuleSet> Rules(const Context& ctx);
  Result<Report> CreateReport(const Context& ctx, const ReportInput& in);
  Result<HiddenPost> ExpandHidden(const Context& ctx, int64_t postID);
  Result<std::vector<Notice>> Notices(const Context& ctx);
  Result<Appeal> CreateAppeal(const Context& ctx, int64_t modActionID, std::string_view statement);
  Result<ModLogPage> ModLog(const Context& ctx, std::string_view cursor, int64_t limit);
  Result<std::vector<Block>> Blocks(const Context& ctx);
  Result<AddedBlock> AddBlock(const Context& ctx, std::string_view handle);
  Status RemoveBlock(const Context& ctx, int64_t blockID);

  // Debate places: moving a thread or branch there and back, suggesting a move, switching one.
  Result<MoveResult> MoveToDebate(const Context& ctx, int64_t threadID, const MoveInput& in);
  Result<MoveResult> UndoMove(const Context& ctx, int64_t moveID, std::string_view note);
  Status SuggestMove(const Context& ctx, int64_t threadID, int64_t postID);
  Result<DebatePlace> SetDebatePlace(const Context& ctx, const DebatePlaceInput& in);

  std::string Handle() const;
  // Replaces the handle after a registration or a device link.
  void SetHandle(std::string handle);
  // Drops the held token (sign-out).
  void ClearToken();
  bool HasKey() const { return key_ != nullptr; }
  const keystore::KeyPtr& Key() const { return key_; }

 private:
  struct proof;

  Result<std::string> login(const Context& ctx, const std::string& refused);
  Result<proof> buildProof(const Context& ctx, const std::string& handle) const;
  Result<std::string> serverSpeaksV2(const Context& ctx) const;
  Status checkMayDowngrade(const std::string& handle) const;
  void rememberV2(const std::string& handle);
  Result<client::BanStatus> banRequest(const Context& ctx, std::string_view path,
                                       std::optional<std::string_view> statement);
  std::string pinKeyHandle(const std::string& handle) const;

  const BaseURL base_;
  const std::string audience_;
  const std::shared_ptr<netdial::Transport> hc_;
  const keystore::KeyPtr key_;
  const std::chrono::milliseconds timeout_;
  const std::shared_ptr<AuthPin> pin_;
  const std::string authMin_;
  const std::string ver_;

  // Guards the four fields below; held across a whole sign-in and a whole ban proof.
  mutable std::mutex mu_;
  std::string handle_;
  std::string token_;  // wiped when replaced or dropped
  std::string method_;
  std::string pinWarn_;
};

// Context marks a writer sets once; the operations that create threads and replies carry them.
Context WithConnected(const Context& ctx);
Context WithAgentsMayAnswer(const Context& ctx);
// The body keys the marks ask for: "connected" and "agents_may_answer", each only when marked true.
std::vector<std::string_view> markedKeys(const Context& ctx);

}  // namespace nuvrel::client
