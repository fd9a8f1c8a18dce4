// The board document, joining, linking a device, signing out and the member's own account.
#include "client/ops.hpp"
#include "client/ops_bodies.hpp"

namespace nuvrel::client {

namespace {

// Joining and linking send the device's public key without a token; on success the client
// speaks for the handle given, and signs in afterwards as it.
template <class T, class Body>
Result<T> join(Client& c, const Context& ctx, std::string_view path, Body body) {
  // Checked before anything is sent, because the next line dereferences the key.
  if (!c.HasKey()) return errors::Fail("no key available");
  body.PublicKey = c.Key()->PublicBase64();
  T out{};
  // The empty token marks a request made before the device can sign in. The body is encoded here,
  // so moving its handle out afterwards does not affect what was sent.
  if (auto st = c.call(ctx, "POST", path, nullptr, "", json::Encode(body), Into(out)); !st) {
    return errors::Fail(st.error());
  }
  // Reached only on success: a refused or undecodable answer leaves the client's handle as it was.
  c.SetHandle(std::move(body.Handle));
  return out;
}

}  // namespace

Result<BoardInfo> Client::Board(const Context& ctx) {
  BoardInfo out;
  // std::move is only a cast here, and valueOr takes a reference. The value is moved inside
  // valueOr, after call has filled out, whatever order the arguments are evaluated in.
  return valueOr(call(ctx, "GET", "/v1/board", nullptr, "", std::nullopt, Into(out)), std::move(out));
}

Result<Registered> Client::Register(const Context& ctx, std::string_view handle, std::string_view inviteCode,
                                    bool attested) {
  // PublicKey is left unset; join fills it in from the client's key.
  registerBody body;
  body.Handle = handle;
  body.InviteCode = inviteCode;
  body.Attested = attested;
  return join<Registered>(*this, ctx, "/v1/auth/register", std::move(body));
}

Result<KeyInfo> Client::LinkDeviceWith(const Context& ctx, std::string_view handle, std::string_view linkCode,
                                       std::string_view label, bool temporary) {
  linkBody body;
  body.Handle = handle;
  body.LinkCode = linkCode;
  body.Label = label;
  body.Temporary = temporary;
  return join<KeyInfo>(*this, ctx, "/v1/auth/link", std::move(body));
}

Result<KeyInfo> Client::LinkDevice(const Context& ctx, std::string_view handle, std::string_view linkCode,
                                   std::string_view label) {
  return LinkDeviceWith(ctx, handle, linkCode, label, false);
}

Status Client::SignOut(const Context& ctx) {
  // The token is dropped only once the board has accepted the sign-out; on failure it stays, so
  // the call can be repeated.
  if (auto st = authedBare(*this, ctx, "POST", "/v1/auth/signout"); !st) return st;
  ClearToken();
  return {};
}

// The type is written client::Me because inside the class plain Me names this method.
Result<client::Me> Client::Me(const Context& ctx) { return authedGet<client::Me>(*this, ctx, "/v1/me"); }

Result<client::LinkCode> Client::IssueLinkCode(const Context& ctx) {
  client::LinkCode out;
  // Calls authed directly, since authedSend would always encode a body and this request has none.
  return valueOr(authed(ctx, "POST", "/v1/auth/link-codes", nullptr, std::nullopt, Into(out)), std::move(out));
}

Result<std::vector<KeyInfo>> Client::ListKeys(const Context& ctx) {
  return authedList<KeyInfo>(*this, ctx, "/v1/me/keys", "keys");
}

Status Client::RemoveKey(const Context& ctx, int64_t keyID) {
  return authedBare(*this, ctx, "DELETE", idPath("/v1/me/keys/", keyID));
}

Result<InviteList> Client::Invites(const Context& ctx) { return authedGet<InviteList>(*this, ctx, "/v1/invites"); }

Result<NewInvite> Client::CreateInvite(const Context& ctx) {
  NewInvite out;
  return valueOr(authed(ctx, "POST", "/v1/invites", nullptr, std::nullopt, Into(out)), std::move(out));
}

Status Client::AckTerms(const Context& ctx, std::string_view termsVersion) {
  // The null decoder means that the answer's body is not read, only success or failure.
  return authed(ctx, "POST", "/v1/me/terms", nullptr, json::Encode(versionBody{std::string(termsVersion)}), nullptr);
}

Result<std::vector<Sponsor>> Client::Sponsors(const Context& ctx) {
  std::vector<Sponsor> out;
  // Uses call with an empty token, so no sign-in is needed. An answer without "sponsors" gives an
  // empty list, not an error.
  return valueOr(call(ctx, "GET", "/v1/sponsors", nullptr, "", std::nullopt, memberInto(out, "sponsors")),
                 std::move(out));
}

}  // namespace nuvrel::client
