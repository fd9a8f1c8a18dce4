// A signed-in member ("mira") with a thread open in the reader, against a fake service whose
// writes and hidden-post fetches a test scripts.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/records.hpp"
#include "term/messages.hpp"
#include "tui/core/model.hpp"
#include "tui/core/press.hpp"
#include "tui/core/status.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/reading/reader.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/fake_api.hpp"

namespace nuvrel::tui::testing {

// Calls are noted before the failure check, so a test can count failed attempts as well. Setting
// fail makes the scripted calls fail until it is cleared.
struct actAPI : client::testkit::FakeAPI {
  Status Boost(const Context&, int64_t) override { return answer("Boost"); }
  Status Unboost(const Context&, int64_t) override { return answer("Unboost"); }
  Status DeletePost(const Context&, int64_t) override { return answer("DeletePost"); }
  Result<client::HiddenPost> ExpandHidden(const Context&, int64_t id) override {
    note("ExpandHidden");
    if (fail) return std::unexpected(*fail);
    client::HiddenPost h;
    h.ID = id;
    h.Author = hiddenAuthor;
    h.Body = "the text under the rule\n";
    // 960 seconds before 1'700'000'000 is the 16 minutes that the author line is expected to show
    // as "16m".
    h.CreatedAt = client::Time(std::chrono::seconds(1'700'000'000 - 960));
    return h;
  }
  Status answer(std::string_view op) {
    note(op);
    if (fail) return std::unexpected(*fail);
    return {};
  }
  std::optional<Error> fail{};  // every scripted call fails with it
  // Set it to the member's handle to make the fetched post their own.
  std::string hiddenAuthor = "teo";
};

inline client::Post postBy(int64_t id, std::string author, std::string body = "text") {
  client::Post p;
  p.ID = id;
  p.CreatedAt = client::Time(std::chrono::seconds(1'699'999'000));
  p.Author = std::move(author);
  p.Body = std::move(body);
  return p;
}

// A post hidden under rule 2 ("spam"); expandable as given (none: the board did not say).
inline client::Post hiddenPost(int64_t id, std::optional<bool> expandable, int64_t rule = 2) {
  // Author and body stay empty: the text of a hidden post reaches the reader only through
  // ExpandHidden.
  client::Post p = postBy(id, "", "");
  // Rule 2 gives the key "spam" and rule 3 gives "rule3", so a changed rule differs in both key
  // and number.
  p.HiddenRule = rule == 2 ? "spam" : "rule" + std::to_string(rule);
  p.HiddenRuleID = rule;
  p.Expandable = expandable;
  return p;
}

// The default id 7 is the one the tests repeat in a threadMsg when they reload the thread.
inline client::Thread threadOf(std::vector<client::Post> posts, int64_t id = 7) {
  client::Thread t;
  t.ID = id;
  t.Title = "A thread";
  t.Posts = std::move(posts);
  return t;
}

inline noticeRow hideNotice(int64_t id, int64_t post, bool appealable = true, std::string appeal = "") {
  return {.ID = id,
          .ModAction = 400 + id,
          .Post = post,
          .Kind = "hide",
          .Appealable = appealable,
          .Appeal = std::move(appeal)};
}

// A base of its own so that the fake exists before rig is constructed.
struct apiHolder {
  std::shared_ptr<actAPI> api = std::make_shared<actAPI>();
};

// Bases are initialised in the order listed, so apiHolder must stay ahead of rig, whose
// constructor receives the pointer.
struct actRig : apiHolder, rig {
  explicit actRig(Deps d = {}) : rig(withHandle(std::move(d)), apiHolder::api) {}
  static Deps withHandle(Deps d) {
    // Overwrites any handle passed in; the tests rely on "mira" to decide what is the member's
    // own.
    d.Handle = "mira";
    return d;
  }
  // Opens the thread and takes it in as the service's answer.
  readerState& open(const client::Thread& t) {
    // Only the id is needed to open the reader. The posts follow in the message, which is marked
    // fresh.
    threadRow row;
    row.ID = t.ID;
    newReader(m(), row);
    run->send(threadMsg{.id = t.ID, .t = t, .fresh = true});
    return *m().reader;
  }
  // Dereferences without a check, so open a thread first.
  readerState& reader() { return *m().reader; }
  term::KeyPressMsg press(std::string_view name) { return term::KeyPressMsg{keyFor(name)}; }
  // Sends the key and lets the work it starts finish. To look at a request still in flight, feed
  // press(name) to the runner and settle it later.
  void key(std::string_view name) { run->send(press(name)); }
  // Counts exact names since the rig was made, including calls that failed.
  int calls(std::string_view op) const {
    int n = 0;
    for (const auto& c : api->calls()) n += c == op ? 1 : 0;
    return n;
  }
  std::string status() { return m().status.text; }
};

}  // namespace nuvrel::tui::testing
