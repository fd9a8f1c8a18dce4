/*
 * Runs a whole board inside the test process. Start fills the state from a seed, adds the routes,
 * makes certificates when TLS is on and starts the server, whose requests then pass through
 * Core::Handle: fault table, log, router. Tests steer the board through the other methods, which
 * change accounts, content and the board document directly while holding state.mu. The request log
 * and the fault table are reached without that lock.
 */
#include "board/board.hpp"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "base/atomicfile.hpp"

#include "board/acks.hpp"
#include "board/certs.hpp"
#include "board/live_hub.hpp"
#include "board/request_log.hpp"
#include "board/routes.hpp"
#include "board/routes_content.hpp"
#include "board/seed.hpp"
#include "board/server.hpp"
#include "board/signin.hpp"

namespace nuvrel::testboard {

// Everything the server's callback needs lives here at a fixed address, since the callback keeps a
// plain pointer to it.
struct Board::Core {
  Options opts;
  State state;
  Router router;
  FaultTable faults;
  RequestLog log;
  std::string caPem;
  std::string scheme;
  // Empty until CaFile has created the folder; the destructor removes only a folder recorded here.
  std::filesystem::path caDir;
  std::unique_ptr<Server> server;  // last: it stops, and stops calling Handle, before the rest goes

  Answer Handle(Request req) {
    const auto hit = faults.Take(req);
    // Logged before any answer is made, so a request that meets a fault is counted too.
    const std::size_t number = log.Add(req);
    using K = Fault::Kind;
    // For these three kinds the route does not run, so the request leaves the state unchanged.
    // With another kind the route does its work first and ApplyFault then alters its answer.
    const bool replaced =
        hit && (hit->fault.kind == K::Reply || hit->fault.kind == K::Cut || hit->fault.kind == K::Huge);
    Answer a = replaced ? Answer{} : router.Dispatch(req, state);
    if (hit) ApplyFault(*hit, a);
    // The callback marks this request's log entry as answered. An upgrade gets no such callback.
    if (!a.upgrade) a.sent = [this, number] { log.Answered(number); };
    return a;
  }

  // Call with state.mu held, and keep it while using the pointer, which leads into the state. An
  // unknown handle becomes an error, so callers need no null check.
  Result<Account*> account(std::string_view handle) {
    Account* a = state.FindHandle(handle);
    if (a == nullptr) return errors::Fail(fmt::format("test board: no account {}", handle));
    return a;
  }
};

Board::Board(std::unique_ptr<Core> core) : core_(std::move(core)) {}

Board::~Board() {
  // The server goes first, so that no request is running while the rest is taken down.
  core_->server.reset();
  if (!core_->caDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(core_->caDir, ignored);
  }
}

Result<std::unique_ptr<Board>> Board::Start(Options opts) {
  auto core = std::make_unique<Core>();
  core->opts = opts;
  core->scheme = opts.tls ? "https" : "http";
  AddAllRoutes(core->router);
  core->state.live = NewLiveHub();
  // An empty seed option means the built-in seed.
  if (auto st = LoadSeed(core->state, opts.seed.empty() ? DefaultSeed() : std::string_view(opts.seed), opts.seedTimesToNow);
      !st) {
    return errors::Fail(st.error());
  }
  core->state.nonceLifetime = opts.nonceLifetime;

  ServerOptions so{.host = opts.host, .port = opts.port, .tls = opts.tls};
  if (opts.tls) {
    auto certs = MakeCertificates({.names = opts.certNames, .expired = opts.certExpired});
    if (!certs) return errors::Fail(certs.error());
    core->caPem = certs->caPem;
    so.certChainPem = certs->certPem;
    so.keyPem = certs->keyPem;
  }
  // Moving the unique_ptr into the Board later moves only the pointer, not the Core, so this
  // address stays valid for the callback.
  Core* raw = core.get();
  auto server = Server::Start(so, [raw](Request req) { return raw->Handle(std::move(req)); });
  if (!server) return errors::Fail(server.error());
  core->server = std::move(*server);

  // The default audiences contain the port the server reports, so they can be built only once it
  // has started. They name the configured host and localhost; a list given in the options replaces
  // both.
  const std::uint16_t port = core->server->Port();
  core->state.audiences = opts.audiences.empty() ? std::vector<std::string>{AudienceOf(core->scheme, opts.host, port),
                                                                            AudienceOf(core->scheme, "localhost", port)}
                                                 : opts.audiences;
  return std::unique_ptr<Board>(new Board(std::move(core)));
}

std::string Board::URL() const {
  const std::string& host = core_->opts.host;
  return fmt::format("{}://{}:{}", core_->scheme, host.find(':') != std::string::npos ? "[" + host + "]" : host,
                     Port());
}

std::uint16_t Board::Port() const { return core_->server->Port(); }

std::string Board::Audience() const { return AudienceOf(core_->scheme, core_->opts.host, Port()); }

const std::string& Board::CaPem() const { return core_->caPem; }

std::string Board::CaFile() {
  // Without TLS there is no certificate and so no file; the empty string says so.
  if (core_->caPem.empty()) return {};
  if (!core_->caDir.empty()) return (core_->caDir / "ca.pem").string();
  const auto dir = std::filesystem::temp_directory_path() / ("nuvrel-testboard-" + RandomHex(8));
  const auto file = dir / "ca.pem";
  std::error_code ec;
  // create_directory also returns false when the folder already exists, so a folder made by
  // someone else is not adopted, nor deleted later by the destructor.
  if (!std::filesystem::create_directory(dir, ec)) return {};
  // Recorded before the file is written, so the folder is removed at the end even if the write
  // fails.
  core_->caDir = dir;
  if (!fsutil::WriteFileAtomic(file, core_->caPem, {})) return {};
  return file.string();
}

Result<std::int64_t> Board::AddAccount(const AccountSpec& spec) {
  // All keys are decoded before the account is made, so one bad key leaves no half-built account
  // behind.
  std::vector<PublicKey> keys;
  for (const auto& text : spec.publicKeys) {
    const auto raw = FromBase64(text);
    if (!raw || raw->size() != 32) return errors::Fail("test board: a public key is standard base64 of 32 bytes");
    std::copy(raw->begin(), raw->end(), keys.emplace_back().begin());
  }
  std::lock_guard lock(core_->state.mu);
  Account* a = core_->state.AddAccount(spec.handle);
  if (a == nullptr) return errors::Fail(fmt::format("test board: handle {} is taken", spec.handle));
  a->cls = spec.cls;
  a->role = spec.role;
  a->trust = spec.trust;
  // A new account starts with the current terms already acknowledged.
  a->termsAcknowledged = core_->state.TermsVersion();
  // Labels count from 1: the first key is "device 1".
  for (std::size_t i = 0; i < keys.size(); ++i)
    core_->state.AddKey(*a, keys[i], fmt::format("device {}", i + 1), false);
  return a->id;
}

Result<std::int64_t> Board::AddDevice(std::string_view handle, std::string_view publicKeyBase64, std::string label,
                                      bool temporary) {
  const auto raw = FromBase64(publicKeyBase64);
  if (!raw || raw->size() != 32) return errors::Fail("test board: a public key is standard base64 of 32 bytes");
  PublicKey pub;
  std::copy(raw->begin(), raw->end(), pub.begin());
  std::lock_guard lock(core_->state.mu);
  auto a = core_->account(handle);
  if (!a) return errors::Fail(a.error());
  return core_->state.AddKey(**a, pub, std::move(label), temporary).id;
}

Status Board::ForgetDevice(std::string_view handle, std::string_view publicKeyBase64) {
  const auto raw = FromBase64(publicKeyBase64);
  if (!raw || raw->size() != 32) return errors::Fail("test board: a public key is standard base64 of 32 bytes");
  std::lock_guard lock(core_->state.mu);
  auto a = core_->account(handle);
  if (!a) return errors::Fail(a.error());
  auto& keys = (*a)->keys;
  // std::equal takes its length from d.pub alone, so it relies on the 32-byte check above to stay
  // within raw.
  const auto k = std::find_if(keys.begin(), keys.end(),
                              [&](const DeviceKey& d) { return std::equal(d.pub.begin(), d.pub.end(), raw->begin()); });
  if (k == keys.end()) return errors::Fail("test board: no such device key");
  // Copied out first, because erase invalidates k.
  const std::int64_t id = k->id;
  keys.erase(k);
  core_->state.RevokeKeyTokens(id);
  return {};
}

Status Board::BanAccount(std::string_view handle, const BanSpec& ban) {
  std::lock_guard lock(core_->state.mu);
  auto a = core_->account(handle);
  if (!a) return errors::Fail(a.error());
  Ban& b = (*a)->ban;
  // Start from a blank record, so that nothing from an earlier ban survives into this one.
  b = Ban{};
  b.banned = true;
  b.bannedAt = core_->state.NowMs();
  b.ruleId = ban.ruleId;
  b.ruleKey = ban.ruleKey;
  b.ruleTitle = ban.ruleTitle;
  b.noAppeal = ban.noAppeal;
  // This limit belongs to the whole board, not to the account. Zero or less keeps the present one,
  // and LiftBan does not put the old one back.
  if (ban.statementMax > 0) core_->state.statementMax = ban.statementMax;
  core_->state.RevokeTokens((*a)->id);
  return {};
}

// Clears the ban record only; tokens revoked by the ban are not given back, so the account needs
// new ones.
Status Board::LiftBan(std::string_view handle) {
  std::lock_guard lock(core_->state.mu);
  auto a = core_->account(handle);
  if (!a) return errors::Fail(a.error());
  (*a)->ban = Ban{};
  return {};
}

Status Board::AddNotice(std::string_view handle, const std::string& noticeJSON) {
  std::lock_guard lock(core_->state.mu);
  auto a = core_->account(handle);
  if (!a) return errors::Fail(a.error());
  // Unlike the parse in PatchBoard, this one throws on malformed JSON.
  core_->state.notices[(*a)->id].push_back(json::parse(noticeJSON));
  return {};
}

Result<std::string> Board::IssueToken(std::string_view handle) {
  std::lock_guard lock(core_->state.mu);
  auto a = core_->account(handle);
  if (!a) return errors::Fail(a.error());
  // The token is tied to the account's first device key, or to 0 when it has none.
  const std::int64_t key = (*a)->keys.empty() ? 0 : (*a)->keys.front().id;
  return core_->state.NewToken(**a, key);
}

Status Board::RevokeTokens(std::string_view handle) {
  std::lock_guard lock(core_->state.mu);
  auto a = core_->account(handle);
  if (!a) return errors::Fail(a.error());
  core_->state.RevokeTokens((*a)->id);
  return {};
}

Result<std::string> Board::IssueLinkCode(std::string_view handle) {
  std::lock_guard lock(core_->state.mu);
  auto a = core_->account(handle);
  if (!a) return errors::Fail(a.error());
  return core_->state.AddLinkCode((*a)->id);
}

std::string Board::AddInvite(std::string code) {
  std::lock_guard lock(core_->state.mu);
  State& s = core_->state;
  // Five random bytes give a code of ten hex digits.
  if (code.empty()) code = RandomHex(5);
  return s.AddInvite(std::move(code), 0).code;
}

void Board::SetAuthVersions(std::vector<std::string> versions) {
  std::lock_guard lock(core_->state.mu);
  core_->state.board["auth"]["versions"] = versions;
}

Status Board::PatchBoard(std::string_view mergePatch) {
  // The false turns exceptions off: bad input yields a discarded value, which the next line
  // reports as an error.
  json patch = json::parse(mergePatch, nullptr, false);
  if (patch.is_discarded()) return errors::Fail("test board: the patch is not JSON");
  std::lock_guard lock(core_->state.mu);
  // A merge patch changes just the members it names. {"auth":{"versions":["2"]}} replaces that
  // whole array and keeps the rest of auth, while a null removes its member.
  core_->state.board.merge_patch(patch);
  return {};
}

void Board::SetAck(std::string_view kind, std::string text, std::string version, std::string agree) {
  std::lock_guard lock(core_->state.mu);
  // AckInForce is filled by position as text, agree, version, which is not the order of this
  // method's parameters.
  SetAckOf(core_->state, kind, {std::move(text), std::move(agree), std::move(version)});
}

std::string Board::BoardDocument() const {
  std::lock_guard lock(core_->state.mu);
  return core_->state.board.dump();
}

void Board::SetAudiences(std::vector<std::string> audiences) {
  std::lock_guard lock(core_->state.mu);
  core_->state.audiences = std::move(audiences);
}

void Board::SetRadio(std::string_view stationsJSON) {
  // Parsed before the lock is taken, so malformed JSON throws with the stations still as they
  // were.
  json stations = json::parse(stationsJSON);
  std::lock_guard lock(core_->state.mu);
  core_->state.radio = std::move(stations);
}

void Board::AdvanceClock(std::chrono::milliseconds d) {
  std::lock_guard lock(core_->state.mu);
  core_->state.AdvanceClock(d);
}

void Board::HoldQuestionPhases(bool held) {
  std::lock_guard lock(core_->state.mu);
  core_->state.content.phasesHeld = held;
}

Result<std::int64_t> Board::AddReply(std::int64_t thread, std::string_view author, std::string body) {
  std::lock_guard lock(core_->state.mu);
  State& s = core_->state;
  const auto t = s.content.threads.find(thread);
  if (t == s.content.threads.end()) return errors::Fail(fmt::format("test board: no thread {}", thread));
  // With no author given, the thread's own author replies.
  auto a = core_->account(author.empty() ? std::string_view(t->second.Author) : author);
  if (!a) return errors::Fail(a.error());
  client::Post p;
  p.ID = s.NextId();
  p.CreatedAt = At(s.NowMs());
  p.Author = (*a)->handle;
  p.AuthorClass = (*a)->cls;
  p.Body = std::move(body);
  // The thread's last activity takes the very time of the post, so the two agree.
  t->second.LastActivity = p.CreatedAt;
  t->second.Posts.push_back(p);
  // Announced after the post is stored and still under the lock; push_back took a copy, so p is
  // intact here.
  s.live->Emit(Announcement("post_created", t->second, p, t->second.Author));
  return p.ID;
}

LiveHub& Board::Live() { return *core_->state.live; }

int Board::AddFault(Fault f) { return core_->faults.Add(std::move(f)); }
void Board::RemoveFault(int id) { core_->faults.Remove(id); }
void Board::ClearFaults() { core_->faults.Clear(); }

std::vector<Request> Board::Log() const { return core_->log.All(); }
void Board::ClearLog() { core_->log.Clear(); }

std::size_t Board::Count(std::string_view method, std::string_view path) const {
  return core_->log.Count(method, path);
}

bool Board::WaitForLog(const std::function<bool(const std::vector<Request>&)>& pred,
                       std::chrono::milliseconds timeout) const {
  return core_->log.WaitUntil(pred, timeout);
}

bool Board::WaitForCount(std::string_view method, std::string_view path, std::size_t n,
                         std::chrono::milliseconds timeout) const {
  // The predicate counts over the whole log it is given, so requests that came before this call
  // count too. Reaching n or more is enough.
  return core_->log.WaitUntil(
      [&](const std::vector<Request>& log) {
        return static_cast<std::size_t>(std::count_if(log.begin(), log.end(), [&](const Request& r) {
                 // An empty method matches any; the path must match exactly.
                 return (method.empty() || EqualFold(r.method, method)) && r.path == path;
               })) >= n;
      },
      timeout);
}

}  // namespace nuvrel::testboard
