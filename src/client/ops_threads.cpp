// The directory of areas, thread lists, threads and posts.
#include <fmt/format.h>

#include "client/ops.hpp"
#include "client/ops_bodies.hpp"

namespace nuvrel::client {

namespace {

// "<prefix><slug as one segment><suffix>".
std::string slugPath(std::string_view prefix, std::string_view slug, std::string_view suffix = {}) {
  // Only the slug is escaped. The prefix and the suffix are copied as they are, slashes included,
  // so they must be fixed path text: "/v1/zones/", "east" and "/threads" give
  // "/v1/zones/east/threads".
  return fmt::format("{}{}{}", prefix, PathSegment(slug), suffix);
}

// The suffix must bring its own leading slash.
std::string threadSub(int64_t id, std::string_view suffix) { return threadPath(id) + std::string(suffix); }

// The three thread-list reads: a missing thread list reads as empty.
Result<ThreadPage> threadPage(Client& c, const Context& ctx, const std::string& path, const Query& query) {
  return authedGet<ThreadPage>(c, ctx, path, &query);
}

// Taking a threadBody by value lets the callers pass a plain braced list, which a template
// parameter could not deduce. The list is read by position: marks, title, text, tags, nuvrel.
// Title and text are both strings, so swapping them would still compile.
Result<client::Thread> createThread(Client& c, const Context& ctx, std::string_view district, threadBody body) {
  return authedSend<client::Thread>(c, ctx, "POST", slugPath("/v1/districts/", district, "/threads"), body);
}

}  // namespace

// This stands outside the unnamed namespace because SubnuvrelThreads in ops_subnuvrels.cpp uses it
// too. That caller relies on an empty text adding no key, so a new area filter added here has to
// be cleared there as well.
Query values(const ListOpts& opts) {
  Query q;
  url::SetText(q, "sort", opts.Sort);
  url::SetText(q, "tag", opts.Tag);
  url::SetText(q, "cursor", opts.Cursor);
  url::SetPositive(q, "limit", opts.Limit);
  url::SetText(q, "nuvrel", opts.Nuvrel);
  url::SetText(q, "subnuvrel", opts.Subnuvrel);
  url::SetText(q, "place", opts.Place);
  return q;
}

Result<std::vector<Zone>> Client::Zones(const Context& ctx) {
  std::vector<Zone> out;
  // The reply is an object, and the list is taken from its "zones" member.
  return valueOr(authed(ctx, "GET", "/v1/zones", nullptr, std::nullopt, memberInto(out, "zones")), std::move(out));
}

Status Client::SubscribeZone(const Context& ctx, std::string_view zone) {
  // Subscribing and unsubscribing share one path and differ only in the method, so the two must
  // change together.
  return authedBare(*this, ctx, "POST", slugPath("/v1/zones/", zone, "/subscribe"));
}

Status Client::UnsubscribeZone(const Context& ctx, std::string_view zone) {
  return authedBare(*this, ctx, "DELETE", slugPath("/v1/zones/", zone, "/subscribe"));
}

Result<std::vector<client::District>> Client::Districts(const Context& ctx, std::string_view zone) {
  Query q;
  // An empty zone adds no key, so the request then asks for districts without a zone filter.
  url::SetText(q, "zone", zone);
  std::vector<client::District> out;
  return valueOr(authed(ctx, "GET", "/v1/districts", &q, std::nullopt, memberInto(out, "districts")), std::move(out));
}

Result<client::District> Client::District(const Context& ctx, std::string_view district) {
  return authedGet<client::District>(*this, ctx, slugPath("/v1/districts/", district));
}

Status Client::SubscribeDistrict(const Context& ctx, std::string_view district) {
  return authedBare(*this, ctx, "POST", slugPath("/v1/districts/", district, "/subscribe"));
}

Status Client::UnsubscribeDistrict(const Context& ctx, std::string_view district) {
  return authedBare(*this, ctx, "DELETE", slugPath("/v1/districts/", district, "/subscribe"));
}

Result<ThreadPage> Client::DistrictThreads(const Context& ctx, std::string_view district, const ListOpts& opts) {
  return threadPage(*this, ctx, slugPath("/v1/districts/", district, "/threads"), values(opts));
}

Result<ThreadPage> Client::ZoneThreads(const Context& ctx, std::string_view zone, const ListOpts& opts) {
  return threadPage(*this, ctx, slugPath("/v1/zones/", zone, "/threads"), values(opts));
}

Result<ThreadPage> Client::Feed(const Context& ctx, const ListOpts& opts) {
  // The feed has no slug in its path; an area can narrow it only through the options.
  return threadPage(*this, ctx, "/v1/feed", values(opts));
}

Result<client::Thread> Client::Thread(const Context& ctx, int64_t threadID) {
  return authedGet<client::Thread>(*this, ctx, threadPath(threadID));
}

Result<client::Thread> Client::CreateThread(const Context& ctx, std::string_view district, std::string_view title,
                                            std::string_view body, const std::vector<std::string>& tags) {
  // The last braces leave the nuvrel empty. CreateThreadInNuvrel sends the same body with that
  // field filled.
  return createThread(*this, ctx, district, {marksOf(ctx), std::string(title), std::string(body), tags, {}});
}

Result<client::Thread> Client::CreateThreadInNuvrel(const Context& ctx, std::string_view district,
                                                    std::string_view nuvrel, std::string_view title,
                                                    std::string_view body, const std::vector<std::string>& tags) {
  return createThread(*this, ctx, district,
                      {marksOf(ctx), std::string(title), std::string(body), tags, std::string(nuvrel)});
}

Result<Post> Client::Reply(const Context& ctx, int64_t threadID, std::string_view body,
                           std::optional<int64_t> parentPost) {
  // The parent stays an optional all the way into the body, so a reply to the thread itself is
  // kept apart from a reply to a post.
  return authedSend<Post>(*this, ctx, "POST", threadSub(threadID, "/posts"),
                          replyBody{marksOf(ctx), std::string(body), parentPost});
}

Result<Post> Client::EditPost(const Context& ctx, int64_t postID, std::string_view body) {
  // An edit carries only the new text: the marks from the context that go with a new thread or a
  // reply are not added here.
  return authedSend<Post>(*this, ctx, "PATCH", idPath("/v1/posts/", postID), textBody{std::string(body)});
}

// A member takes down their own post with the hide request.
Status Client::DeletePost(const Context& ctx, int64_t postID) {
  return authedBare(*this, ctx, "POST", idPath("/v1/posts/", postID) + "/hide");
}

Status Client::Boost(const Context& ctx, int64_t threadID) {
  // The request names no account and carries no count. Unboost sends DELETE to the same path.
  return authedBare(*this, ctx, "POST", threadSub(threadID, "/boost"));
}

Status Client::Unboost(const Context& ctx, int64_t threadID) {
  return authedBare(*this, ctx, "DELETE", threadSub(threadID, "/boost"));
}

Status Client::PinThread(const Context& ctx, int64_t threadID) {
  // No level is named here; PinThreadAt posts to the same path and can add one.
  return authedBare(*this, ctx, "POST", threadSub(threadID, "/pin"));
}

Status Client::UnpinThread(const Context& ctx, int64_t threadID) {
  // Unpinning takes no level, whichever call set the pin.
  return authedBare(*this, ctx, "DELETE", threadSub(threadID, "/pin"));
}

}  // namespace nuvrel::client
