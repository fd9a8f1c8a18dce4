#include "cache/layer.hpp"

#include "cache/refresh.hpp"
#include "cache/store.hpp"
#include "client/records_board.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::cache {

const Error ErrNoDirectMessages = errors::New("cache: this API does not support direct messages, mutes or read-state");
const Error ErrNoAgents = errors::New("cache: this API does not support agents or profiles");
const Error ErrNoModeration = errors::New("cache: this API does not support moderation");
const Error ErrNoSocialLists = errors::New("cache: this API does not support the social lists");
const Error ErrNoRadio = errors::New("cache: this API does not support radio");
const Error ErrNoDistrictDetails = errors::New("cache: this API does not support district details or zone lists");
const Error ErrNoReplies = errors::New("cache: this API does not support the replies list");

namespace {

const Error errNoAPI = errors::New("cache: the layer has no API");

}  // namespace

Result<Entry<client::BoardInfo>> Layer::RefreshBoard(const Context& ctx) const {
  if (!API) return errors::Fail(errNoAPI);
  return refresh(
      ctx, Cache.get(), [&] { return API->Board(ctx); }, [](cache::Cache& c) { return c.Board(); },
      [](cache::Cache& c, const client::BoardInfo& v) { return c.PutBoard(v); });
}

Result<Entry<client::Thread>> Layer::RefreshThread(const Context& ctx, int64_t id) const {
  if (!API) return errors::Fail(errNoAPI);
  return refresh(
      ctx, Cache.get(), [&] { return API->Thread(ctx, id); }, [&](cache::Cache& c) { return c.Thread(id); },
      [](cache::Cache& c, const client::Thread& v) { return c.PutThread(v); });
}

}  // namespace nuvrel::cache
