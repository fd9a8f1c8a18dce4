// A board of areas for the interface tests: districts with nuvrels, subnuvrel trees and details,
// and subscription writes that succeed unless refused; every call is noted with its arguments.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tui/areas/areas.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows.hpp"
#include "tui/moderation/state.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {

// Builds sample records, a stand-alone service fake and a model ready for use by the area tests.
// The fake notes each request as a line of text, then answers from maps and fields that a test
// fills directly; they are read anew on each call, so a test can change an answer between two
// requests. The rig hands the fake to a runner, which carries commands and messages through the
// model and on to the fake. A test can then compare both the state of the model and the calls that
// were noted.
inline client::Nuvrel nuv(std::string slug, std::string title, bool subscribed = false) {
  client::Nuvrel n;
  n.Slug = std::move(slug);
  n.Title = std::move(title);
  n.Subscribed = subscribed;
  return n;
}

// Sets the slug, the nuvrels and the steward and nothing more. Without a steward argument the
// district has an empty one.
inline client::District districtRecord(std::string slug, std::vector<client::Nuvrel> ns, std::string steward = {}) {
  client::District d;
  d.Slug = std::move(slug);
  d.Nuvrels = std::move(ns);
  d.Steward = std::move(steward);
  return d;
}

inline client::Subnuvrel subRecord(std::string slug, bool subscribed = false, std::string district = "kitchen",
                                   std::string nuvrel = "pantry") {
  client::Subnuvrel s;
  s.Slug = std::move(slug);
  // Reads s.Slug and not the parameter, which was moved from on the line above. The slug "tea"
  // gives the title "tea title".
  s.Title = s.Slug + " title";
  s.District = std::move(district);
  s.Nuvrel = std::move(nuvrel);
  s.Subscribed = subscribed;
  return s;
}

// Drawn lines as plain text, one line each.
inline std::string joined(const lines& ls) {
  std::string out;
  // A newline follows every line, the last one included.
  for (const auto& l : tuikit::PlainLines(ls)) out += l + "\n";
  return out;
}

struct areaBoard : client::testkit::FakeAPI {
  // Keyed by district slug. A slug that is not in the map is answered with an error, not with an
  // empty district.
  std::map<std::string, client::District> districts;
  std::map<std::string, client::SubnuvrelPage> trees;  // by "<district>/<nuvrel>"
  // By the whole request as noted ("<district>/<nuvrel> sort=… limit=… q=… cursor=…"), before trees.
  std::map<std::string, client::SubnuvrelPage> pages;
  // Keyed by subnuvrel slug. A missing entry reads as a 404, which lets a test tell an unknown
  // subnuvrel from a request the fake does not serve.
  std::map<std::string, client::SubnuvrelDetail> details;
  // Affects the subscribe and unsubscribe calls, which go through write. Creating, editing and
  // deleting subnuvrels follow createErr and writeErr instead.
  bool refuse = false;
  bool down = false;  // the board cannot be reached

  Result<client::BoardInfo> Board(const Context&) override {
    // Noted before the check of down, so an attempt to reach an unreachable board still shows
    // among the calls.
    note("Board");
    if (down) return std::unexpected(client::testkit::Unreachable("Board"));
    return client::BoardInfo{};
  }

  Result<client::District> District(const Context&, std::string_view d) override {
    note("District " + std::string(d));
    auto it = districts.find(std::string(d));
    if (it == districts.end()) return std::unexpected(client::testkit::NotServed("District"));
    return it->second;
  }
  Status SubscribeZone(const Context&, std::string_view s) override { return write("SubscribeZone", s); }
  Status UnsubscribeZone(const Context&, std::string_view s) override { return write("UnsubscribeZone", s); }
  Status SubscribeDistrict(const Context&, std::string_view s) override { return write("SubscribeDistrict", s); }
  Status UnsubscribeDistrict(const Context&, std::string_view s) override { return write("UnsubscribeDistrict", s); }
  Status SubscribeNuvrel(const Context&, std::string_view d, std::string_view n) override {
    // District and nuvrel are joined by a space, so kitchen and pantry are noted as
    // "SubscribeNuvrel kitchen pantry".
    return write("SubscribeNuvrel", std::string(d) + " " + std::string(n));
  }
  Status UnsubscribeNuvrel(const Context&, std::string_view d, std::string_view n) override {
    return write("UnsubscribeNuvrel", std::string(d) + " " + std::string(n));
  }
  Status SubscribeSubnuvrel(const Context&, std::string_view s) override { return write("SubscribeSubnuvrel", s); }
  Status UnsubscribeSubnuvrel(const Context&, std::string_view s) override {
    return write("UnsubscribeSubnuvrel", s);
  }
  Result<client::SubnuvrelPage> ListSubnuvrels(const Context&, std::string_view d, std::string_view n,
                                               const client::SubnuvrelListOpts& o) override {
    std::string key = std::string(d) + "/" + std::string(n);
    // Sort and limit are written even when empty or zero, search text and cursor only when set.
    // Sort "new", limit 20 and search "tea" on kitchen/pantry give "kitchen/pantry sort=new
    // limit=20 q=tea", which is also the exact key to use in pages.
    std::string asked = key + " sort=" + o.Sort + " limit=" + std::to_string(o.Limit);
    if (!o.Q.empty()) asked += " q=" + o.Q;
    if (!o.Cursor.empty()) asked += " cursor=" + o.Cursor;
    note("ListSubnuvrels " + asked);
    // An exact request wins over the general tree, so a test can script a second page or a search
    // and leave the other requests to trees.
    if (auto p = pages.find(asked); p != pages.end()) return p->second;
    auto it = trees.find(key);
    if (it == trees.end()) return std::unexpected(client::testkit::NotServed("ListSubnuvrels"));
    return it->second;
  }
  Result<client::SubnuvrelDetail> GetSubnuvrel(const Context&, std::string_view s) override {
    note("GetSubnuvrel " + std::string(s));
    auto it = details.find(std::string(s));
    if (it == details.end()) return std::unexpected(notFound());
    return it->second;
  }
  Result<client::ThreadPage> DistrictThreads(const Context&, std::string_view d, const client::ListOpts& o) override {
    // Empty filters are written too, so a test can see that a request carried no nuvrel or cursor.
    note("DistrictThreads " + std::string(d) + " nuvrel=" + o.Nuvrel + " subnuvrel=" + o.Subnuvrel +
         " cursor=" + o.Cursor);
    return client::ThreadPage{};
  }
  Result<client::ThreadPage> SubnuvrelThreads(const Context&, std::string_view s, const client::ListOpts& o) override {
    note("SubnuvrelThreads " + std::string(s) + " cursor=" + o.Cursor);
    return client::ThreadPage{};
  }
  Result<client::Subscriptions> MySubscriptions(const Context&) override {
    note("MySubscriptions");
    return client::Subscriptions{};
  }

  // The subnuvrel form's requests: a name is free unless `checks` says otherwise; a create answers
  // `created` or `createErr`; a search answers `searched`.
  std::map<std::string, client::NameCheck> checks;
  // Returned as it stands, whatever the request held; a test that looks at the answer has to fill
  // it first.
  client::SubnuvrelDetail created;
  // createErr is for creating, writeErr for editing and deleting. Both start empty, which means
  // success.
  Error createErr{}, writeErr{};
  std::vector<client::Subnuvrel> searched;
  // Whole create requests in order, refused ones included, for fields that the noted line leaves
  // out.
  std::vector<client::NewSubnuvrel> creates;

  Result<client::NameCheck> CheckSubnuvrelName(const Context&, std::string_view s) override {
    note("CheckSubnuvrelName " + std::string(s));
    auto it = checks.find(std::string(s));
    if (it != checks.end()) return it->second;
    // The default answer echoes the slug asked about and reports it as available, with no similar
    // names.
    client::NameCheck free;
    free.Slug = std::string(s);
    free.Available = true;
    return free;
  }
  Result<client::SubnuvrelDetail> CreateSubnuvrel(const Context&, const client::NewSubnuvrel& in) override {
    note("CreateSubnuvrel " + in.Slug + (in.ConfirmSimilar ? " confirm_similar" : ""));
    creates.push_back(in);
    if (createErr) return std::unexpected(createErr);
    return created;
  }
  Result<client::SubnuvrelDetail> PatchSubnuvrel(const Context&, std::string_view s,
                                                 const std::optional<std::string>& title,
                                                 const std::optional<std::string>& blurb) override {
    // "(none)" marks a field that was not sent, which an empty string in the note could not show.
    note("PatchSubnuvrel " + std::string(s) + " title=" + title.value_or("(none)") + " blurb=" + blurb.value_or("(none)"));
    if (writeErr) return std::unexpected(writeErr);
    auto it = details.find(std::string(s));
    // The edit is not applied to details: the stored record comes back as it was, or an empty one
    // when there is none.
    return it == details.end() ? client::SubnuvrelDetail{} : it->second;
  }
  Status DeleteSubnuvrel(const Context&, std::string_view s, int64_t rule, std::string_view n) override {
    note("DeleteSubnuvrel " + std::string(s) + " rule=" + std::to_string(rule) + " note=" + std::string(n));
    if (writeErr) return std::unexpected(writeErr);
    return {};
  }
  Result<client::SubnuvrelSearch> SearchSubnuvrels(const Context&, std::string_view q, int64_t) override {
    note("SearchSubnuvrels " + std::string(q));
    client::SubnuvrelSearch out;
    out.Q = std::string(q);
    // The same list answers any search text; the limit is neither noted nor applied.
    out.Subnuvrels = searched;
    return out;
  }

  // Notes first and refuses second, so a refused write can still be counted.
  Status write(const std::string& op, std::string_view arg) {
    note(op + " " + std::string(arg));
    if (refuse) return std::unexpected(client::testkit::NotServed(op));
    return {};
  }
  // Builds a service error with a chosen status and code, for use in createErr or writeErr.
  static Error refusal(int status, std::string code) {
    auto e = std::make_shared<client::APIError>();
    e->Status = status;
    e->Code = std::move(code);
    return Error(e);
  }
  static Error notFound() {
    auto e = std::make_shared<client::APIError>();
    e->Status = 404;
    e->Code = "not_found";
    return Error(e);
  }
};

// A model on an area board, signed in as mira; indoors holds kitchen, outdoors garden and lake.
struct areaRig {
  areaRig() : board(std::make_shared<areaBoard>()) {
    Deps d;
    d.Handle = "mira";
    r = std::make_unique<rig>(std::move(d), board);
    Model& mm = m();
    // Zones and districts are put straight into the model, so no request is noted before the
    // test's own. The board's maps stay empty until a test fills them.
    mm.zones = {{.Slug = "outdoors", .Title = "Outdoors"}, {.Slug = "indoors", .Title = "Indoors"}};
    mm.districts = {{.Slug = "garden", .Zone = "outdoors", .Title = "Garden"},
                    {.Slug = "kitchen", .Zone = "indoors", .Title = "Kitchen"},
                    {.Slug = "lake", .Zone = "outdoors", .Title = "Lake"}};
  }
  Model& m() { return r->m(); }
  // Takes a command that a test built itself, while send passes a message such as a key press
  // through the model.
  void run(term::Cmd c) { r->run->run(std::move(c)); }
  void send(const term::Msg& msg) { r->run->send(msg); }
  // The same object that the runner calls, kept here so that a test can fill its maps and read its
  // calls.
  std::shared_ptr<areaBoard> board;
  std::unique_ptr<rig> r;
};

}  // namespace nuvrel::tui::testing
