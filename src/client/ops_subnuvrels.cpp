// The areas below a district: nuvrels, subnuvrels, the place tree, and starting a thread in any area.
#include <fmt/format.h>

#include "client/client.hpp"
#include "client/decode.hpp"
#include "client/ops.hpp"
#include "client/ops_body.hpp"
#include "client/records_areas.hpp"
#include "client/records_subnuvrels.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {

namespace {

// These calls address areas by slug: a nuvrel sits under its district's path, whereas a subnuvrel
// is reached by its own slug, with no district or nuvrel before it. The path helpers escape each
// slug, then authedS sends the request, and answer returns the decoded record or done just the
// status. Changes that may leave a field alone take optionals, which patchBody turns into present
// or absent keys. The two calls that start a thread differ in which area keys they send even when
// empty.
std::string districtPath(std::string_view district) { return "/v1/districts/" + PathSegment(district); }

std::string nuvrelPath(std::string_view district, std::string_view nuvrel) {
  return districtPath(district) + "/nuvrels/" + PathSegment(nuvrel);
}

std::string subnuvrelPath(std::string_view slug) { return "/v1/subnuvrels/" + PathSegment(slug); }

// "title" and "blurb" each when given, an empty text included.
std::string patchBody(const std::optional<std::string>& title, const std::optional<std::string>& blurb) {
  // With no title and an empty blurb the body holds only an empty "blurb", which asks for the text
  // to be emptied. With neither given it holds no keys, and the PATCH is still sent.
  Body b;
  if (title) b.Str("title", *title);
  if (blurb) b.Str("blurb", *blurb);
  return b.Done();
}

}  // namespace

Status Client::SubscribeNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel) {
  // The nullopt means that no body is sent, and the last nullptr that there is nothing to decode
  // into: only the status comes back. Unsubscribing uses the same path with DELETE.
  return done(authedS(ctx, "POST", nuvrelPath(district, nuvrel) + "/subscribe", nullptr, std::nullopt, nullptr));
}

Status Client::UnsubscribeNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel) {
  return done(authedS(ctx, "DELETE", nuvrelPath(district, nuvrel) + "/subscribe", nullptr, std::nullopt, nullptr));
}

Result<Nuvrel> Client::CreateNuvrel(const Context& ctx, std::string_view district, std::string_view slug,
                                    std::string_view title, std::string_view blurb) {
  Nuvrel out;
  // All three texts are sent even when empty, unlike in a patch.
  auto body = Body().Str("slug", slug).Str("title", title).Str("blurb", blurb).Done();
  return answer(authedS(ctx, "POST", districtPath(district) + "/nuvrels", nullptr, body, Into(out)), out);
}

Result<Nuvrel> Client::PatchNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel,
                                   const std::optional<std::string>& title, const std::optional<std::string>& blurb) {
  Nuvrel out;
  return answer(authedS(ctx, "PATCH", nuvrelPath(district, nuvrel), nullptr, patchBody(title, blurb), Into(out)), out);
}

Result<std::vector<Nuvrel>> Client::ReorderNuvrels(const Context& ctx, std::string_view district,
                                                   const std::vector<std::string>& order) {
  // The list returned is the one in the board's reply, not a copy of the order that was sent.
  std::vector<Nuvrel> out;
  auto body = Body().Strs("nuvrels", order).Done();
  return answer(authedS(ctx, "PUT", districtPath(district) + "/nuvrels", nullptr, body, IntoList(out, "nuvrels")), out);
}

Status Client::DeleteNuvrel(const Context& ctx, std::string_view district, std::string_view nuvrel, bool moveThreads) {
  Query q;
  // The key is sent only to ask for the move; false sends no key rather than "false".
  if (moveThreads) q["move_threads"] = {"true"};
  return done(authedS(ctx, "DELETE", nuvrelPath(district, nuvrel), &q, std::nullopt, nullptr));
}

Result<Nuvrel> Client::SetNuvrelSubnuvrels(const Context& ctx, std::string_view district, std::string_view nuvrel,
                                           bool open, int64_t maximum) {
  Nuvrel out;
  // This patches the same path as PatchNuvrel but always sends both keys. A caller who only wants
  // to open or close the nuvrel must pass the present maximum too, or it is overwritten.
  auto body = Body().Bool("subnuvrels_open", open).Int("max_subnuvrels", maximum).Done();
  return answer(authedS(ctx, "PATCH", nuvrelPath(district, nuvrel), nullptr, body, Into(out)), out);
}

Result<SubnuvrelPage> Client::ListSubnuvrels(const Context& ctx, std::string_view district, std::string_view nuvrel,
                                             const SubnuvrelListOpts& opts) {
  Query q;
  url::SetText(q, "sort", opts.Sort);
  url::SetText(q, "q", opts.Q);
  url::SetText(q, "cursor", opts.Cursor);
  // A limit of 0 or below is not sent, which leaves the page size to the board.
  url::SetPositive(q, "limit", opts.Limit);
  SubnuvrelPage out;
  return answer(authedS(ctx, "GET", nuvrelPath(district, nuvrel) + "/subnuvrels", &q, std::nullopt, Into(out)), out);
}

Result<SubnuvrelDetail> Client::GetSubnuvrel(const Context& ctx, std::string_view slug) {
  SubnuvrelDetail out;
  return answer(authedS(ctx, "GET", subnuvrelPath(slug), nullptr, std::nullopt, Into(out)), out);
}

Result<ThreadPage> Client::SubnuvrelThreads(const Context& ctx, std::string_view slug, const ListOpts& opts) {
  // The list's own query without the area keys: the slug already names the area.
  ListOpts list = opts;
  // The options are const and belong to the caller, so the clearing is done on a copy. values()
  // then finds these three empty and adds no key for them, while sort, tag, cursor and limit pass
  // through.
  list.Nuvrel.clear();
  list.Subnuvrel.clear();
  list.Place.clear();
  const Query q = values(list);
  ThreadPage out;
  return answer(authedS(ctx, "GET", subnuvrelPath(slug) + "/threads", &q, std::nullopt, Into(out)), out);
}

Result<NameCheck> Client::CheckSubnuvrelName(const Context& ctx, std::string_view slug) {
  Query q{{"slug", {std::string(slug)}}};  // sent even when empty
  NameCheck out;
  return answer(authedS(ctx, "GET", "/v1/subnuvrels/check", &q, std::nullopt, Into(out)), out);
}

// Every field is sent, a false confirm_similar included.
Result<SubnuvrelDetail> Client::CreateSubnuvrel(const Context& ctx, const NewSubnuvrel& in) {
  auto body = Body()
                  .Str("district", in.District)
                  .Str("nuvrel", in.Nuvrel)
                  .Str("slug", in.Slug)
                  .Str("title", in.Title)
                  .Str("blurb", in.Blurb)
                  .Bool("confirm_similar", in.ConfirmSimilar)
                  .Done();
  SubnuvrelDetail out;
  return answer(authedS(ctx, "POST", "/v1/subnuvrels", nullptr, body, Into(out)), out);
}

Result<SubnuvrelDetail> Client::PatchSubnuvrel(const Context& ctx, std::string_view slug,
                                               const std::optional<std::string>& title,
                                               const std::optional<std::string>& blurb) {
  SubnuvrelDetail out;
  return answer(authedS(ctx, "PATCH", subnuvrelPath(slug), nullptr, patchBody(title, blurb), Into(out)), out);
}

Status Client::DeleteSubnuvrel(const Context& ctx, std::string_view slug, int64_t ruleID, std::string_view note) {
  // The rule and the note travel in the query because this DELETE is sent without a body. A rule
  // id of 0 or below is left out.
  Query q;
  url::SetPositive(q, "rule_id", ruleID);
  url::SetText(q, "note", note);
  return done(authedS(ctx, "DELETE", subnuvrelPath(slug), &q, std::nullopt, nullptr));
}

Status Client::SubscribeSubnuvrel(const Context& ctx, std::string_view slug) {
  return done(authedS(ctx, "POST", subnuvrelPath(slug) + "/subscribe", nullptr, std::nullopt, nullptr));
}

Status Client::UnsubscribeSubnuvrel(const Context& ctx, std::string_view slug) {
  return done(authedS(ctx, "DELETE", subnuvrelPath(slug) + "/subscribe", nullptr, std::nullopt, nullptr));
}

Status Client::PinThreadAt(const Context& ctx, int64_t threadID, std::string_view level) {
  // An empty level leaves the optional unset and sends no body, on the same path that PinThread
  // uses. A level such as "district" sends {"level":"district"}.
  std::optional<std::string> body;
  if (!level.empty()) body = Body().Str("level", level).Done();
  return done(authedS(ctx, "POST", threadPath(threadID) + "/pin", nullptr, body, nullptr));
}

Result<SubnuvrelSearch> Client::SearchSubnuvrels(const Context& ctx, std::string_view text, int64_t limit) {
  // The search text is put in directly and so is sent even when empty; the limit is sent only when
  // above 0.
  Query q{{"q", {std::string(text)}}};
  url::SetPositive(q, "limit", limit);
  SubnuvrelSearch out;
  return answer(authedS(ctx, "GET", "/v1/subnuvrels", &q, std::nullopt, Into(out)), out);
}

Result<PlaceList> Client::places(const Context& ctx, std::string_view district, std::string_view parent,
                                 std::string_view text) {
  // Places and SearchPlaces both end here. Places passes an empty text, so its request carries at
  // most the parent.
  Query q;
  url::SetText(q, "parent", parent);
  url::SetText(q, "q", text);
  PlaceList out;
  return answer(authedS(ctx, "GET", districtPath(district) + "/places", &q, std::nullopt, Into(out)), out);
}

Result<PlaceList> Client::Places(const Context& ctx, std::string_view district, std::string_view parent) {
  return places(ctx, district, parent, "");
}

Result<PlaceList> Client::SearchPlaces(const Context& ctx, std::string_view district, std::string_view parent,
                                       std::string_view text) {
  return places(ctx, district, parent, text);
}

Result<Thread> Client::CreateThreadAt(const Context& ctx, std::string_view district, std::string_view nuvrel,
                                      std::string_view place, std::string_view title, std::string_view body,
                                      const std::vector<std::string>& tags) {
  Body b;
  // The nuvrel is sent even when empty, while an empty place is left out. CreateThreadIn treats
  // both as optional.
  b.Str("title", title).Str("body", body).Strs("tags", tags).Str("nuvrel", nuvrel);
  b.StrIf("place", place).Marks(ctx);
  // Client has a method named Thread, which hides the record's name inside members, so the
  // qualifier is needed.
  client::Thread out;
  return answer(authedS(ctx, "POST", districtPath(district) + "/threads", nullptr, b.Done(), Into(out)), out);
}

Result<Thread> Client::CreateThreadIn(const Context& ctx, const NewThread& in) {
  Body b;
  b.Str("title", in.Title).Str("body", in.Body).Strs("tags", in.Tags);
  b.StrIf("nuvrel", in.Nuvrel).StrIf("subnuvrel", in.Subnuvrel).StrIf("place", in.Place);
  b.StrIf("ack_version", in.AckVersion);
  // The listing is already encoded JSON, so it goes in through Raw as a nested object. Adding it
  // with Str would send it as one quoted string. Without a listing the key is absent.
  if (in.Listing) b.Raw("listing", json::Encode(*in.Listing));
  b.Marks(ctx);
  client::Thread out;
  return answer(authedS(ctx, "POST", districtPath(in.District) + "/threads", nullptr, b.Done(), Into(out)), out);
}

}  // namespace nuvrel::client
