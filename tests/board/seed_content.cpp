// The content sections of a seed fixture: areas, threads and posts in the client's record form;
// conversations, follows, mutes and subscriptions by handle.
#include <fmt/format.h>

#include "board/seed.hpp"
#include "client/json.hpp"

namespace nuvrel::testboard {

namespace {

// Round-trips the section through text, so fixture data passes the same decoder as the client's
// own records. A record that does not decode throws invalid_argument, with the section name in
// front of the decoder's message.
template <class T>
T records(const json& j, const char* what) {
  auto v = client::json::Decode<T>(j.dump());
  if (!v) throw std::invalid_argument(fmt::format("{}: {}", what, v.error().text()));
  return std::move(*v);
}

// The account of a handle; 0 when the accounts leave it out, and the entry naming it is skipped,
// so a fixture may replace the accounts alone.
std::int64_t accountOf(State& s, const json& handle) {
  const Account* a = s.FindHandle(handle.get<std::string>());
  return a == nullptr ? 0 : a->id;
}

}  // namespace

// The accounts must be in the state before this runs, because handles are turned into account ids
// as the entries are read. Zones, districts and subnuvrels replace what was there, while the other
// sections add to or overwrite single entries.
void LoadContent(State& s, const std::function<const json&(const char*)>& section) {
  Content& c = s.content;
  c.zones = records<std::vector<client::Zone>>(section("zones"), "zones");
  c.districts = records<std::vector<client::District>>(section("districts"), "districts");
  c.subnuvrels = records<std::vector<client::Subnuvrel>>(section("subnuvrels"), "subnuvrels");
  // Every thread and post number is reserved, so later ids start above them: with the counter at
  // 1000, a thread 1500 holding post 1720 makes the next id 1721.
  for (auto& t : records<std::vector<client::Thread>>(section("threads"), "threads")) {
    s.ReserveId(t.ID);
    for (const auto& p : t.Posts) s.ReserveId(p.ID);
    c.threads[t.ID] = std::move(t);
  }
  for (const auto& j : section("conversations")) {
    Conversation cv{j.at("id").get<std::int64_t>(),
                    {accountOf(s, j.at("members").at(0)), accountOf(s, j.at("members").at(1))},
                    records<std::vector<client::Message>>(j.at("messages"), "messages")};
    // A conversation needs both accounts. The check comes before ReserveId, so a skipped one takes
    // up no numbers.
    if (cv.members.first == 0 || cv.members.second == 0) continue;
    s.ReserveId(cv.id);
    for (auto& m : cv.messages) {
      // The enclosing conversation decides this id, whatever the message in the fixture says.
      m.ConversationID = cv.id;
      s.ReserveId(m.ID);
    }
    c.conversations[cv.id] = std::move(cv);
  }
  for (const auto& j : section("follows")) {
    const std::int64_t follower = accountOf(s, j.at("follower")), followed = accountOf(s, j.at("followed"));
    if (follower != 0 && followed != 0) c.follows[follower][followed] = j.value("since", std::int64_t{0});
  }
  for (const auto& j : section("mutes")) {
    if (const std::int64_t who = accountOf(s, j.at("handle")); who != 0) {
      c.mutes[who].push_back(records<client::Mute>(j, "mutes"));
    }
  }
  for (const auto& j : section("places")) {
    // The slug is not checked against the loaded districts. Either setting may be left out, and
    // then the state keeps what it had for that slug.
    const std::string slug = j.at("district").get<std::string>();
    if (j.contains("slow_mode")) c.slowModes[slug] = records<client::SlowMode>(j.at("slow_mode"), "slow_mode");
    if (j.contains("moved")) c.moved[slug] = records<std::vector<client::MovePointer>>(j.at("moved"), "moved");
  }
  for (const auto& j : section("notices")) {
    if (const std::int64_t who = accountOf(s, j.at("handle")); who != 0) s.notices[who].push_back(j.at("notice"));
  }
  for (const auto& j : section("subscriptions")) {
    const std::int64_t who = accountOf(s, j.at("handle"));
    if (who == 0) continue;
    for (const auto& z : j.value("zones", json::array())) c.zoneSubs[who][z.get<std::string>()] = 0;
    for (const auto& d : j.value("districts", json::array())) c.districtSubs[who][d.get<std::string>()] = 0;
    for (const auto& n : j.value("nuvrels", json::array())) c.nuvrelSubs[who][n.get<std::string>()] = 0;
    for (const auto& n : j.value("subnuvrels", json::array())) c.subnuvrelSubs[who][n.get<std::string>()] = 0;
  }
}

void LoadQuestions(State& s, const json& questions) {
  for (auto& q : records<std::vector<client::Question>>(questions, "questions")) {
    const auto t = s.content.threads.find(q.ThreadID);
    // Unlike an unknown handle, an unknown thread stops the load. Questions handled before it are
    // already stored by then.
    if (t == s.content.threads.end()) throw std::invalid_argument(fmt::format("question on unknown thread {}", q.ThreadID));
    for (const auto& a : q.Answers) s.ReserveId(a.ID);
    for (const auto& w : q.Workroom) s.ReserveId(w.ID);
    for (const auto& p : q.Proposals) s.ReserveId(p.ID);
    if (q.Combined) s.ReserveId(q.Combined->ID);
    // The thread gets its own copy of the brief part of the question. This has to happen before q
    // is moved into the questions map below.
    t->second.Question = static_cast<const client::QuestionBrief&>(q);
    t->second.QuestionPhase = q.Phase;
    s.content.questions[q.ThreadID] = std::move(q);
  }
}

}  // namespace nuvrel::testboard
