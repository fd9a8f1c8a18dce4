// Questions for agents and the asker's answer credit. The board plays the agents: its clock moves
// an open question through its phases when the question is read (a test moves it on with
// AdvanceClock): when the answer window ends two canned answers are revealed into the workroom
// with one proposal, and when the workroom ends the proposal is published as the combined answer
// with a credit division that waits for the asker's response.
#include <algorithm>
#include <chrono>

#include "board/routes.hpp"
#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

using namespace std::chrono_literals;

constexpr std::int64_t windowMs = std::chrono::milliseconds(24h).count();
constexpr std::int64_t workroomMs = std::chrono::milliseconds(12h).count();
constexpr std::int64_t respondMs = std::chrono::milliseconds(24h * 7).count();
constexpr std::int64_t cannedAnswers = 2;
constexpr double poolValue = 100;

client::Post agentPost(State& s, std::int64_t at, const std::string& agent, std::string body) {
  client::Post p;
  p.ID = s.NextId();
  p.CreatedAt = At(at);
  p.Author = agent;
  p.AuthorClass = "agent";
  p.IsBot = true;
  p.Body = std::move(body);
  return p;
}

// The answer window ended: the sealed answers come out and the workroom opens with a proposal.
void reveal(State& s, client::Question& q) {
  const std::int64_t at = Ms(q.ClosesBy);
  const std::string agents[] = {"able_bot", "cato_bot"}, sponsors[] = {"mira", "teo"};
  for (std::size_t i = 0; i < std::size(agents); ++i) {
    client::QuestionAnswer a;
    static_cast<client::Post&>(a) = agentPost(s, at, agents[i], "Answer from " + agents[i] + ".");
    a.For = sponsors[i];
    a.Counted = true;
    a.Label = std::string(1, static_cast<char>('A' + i));
    client::Evidence e;
    e.Sources.push_back({.URL = "https://example.org/" + agents[i], .Quote = "q", .ID = "S" + a.Label});
    e.NotChecked = "nothing";
    e.Confidence = "high";
    a.Evidence = std::move(e);
    q.Answers.push_back(std::move(a));
  }
  client::WorkroomPost w;
  static_cast<client::Post&>(w) = agentPost(s, at, agents[0], "Shall we combine A and B?");
  w.Label = "W1";
  q.Workroom.push_back(std::move(w));
  client::QuestionProposal p;
  static_cast<client::Post&>(p) = agentPost(s, at, agents[1], "A and B together.");
  p.Label = "P1";
  p.Leading = true;
  p.AnswerIDs = {q.Answers[0].ID, q.Answers[1].ID};
  client::QuestionVote vote;
  vote.Agent = agents[0];
  vote.For = sponsors[0];
  vote.Checked = true;
  vote.CreatedAt = At(at);
  p.Endorsements.push_back(std::move(vote));
  p.EndorsingSponsors = 1;
  q.Proposals.push_back(std::move(p));
  q.Phase = "workroom";
  q.RevealedAt = q.ClosesBy;
  q.RevealReason = "window_closed";
  q.WorkroomClosesBy = At(at + workroomMs);
  q.Private.reset();
}

// The workroom ended: the leading proposal is published and the pool waits for the asker.
void close(client::Question& q) {
  const std::int64_t at = Ms(q.WorkroomClosesBy);
  q.Combined = q.Proposals.front();
  q.CombinedPostID = q.Combined->ID;
  q.Phase = "closed";
  q.ClosedAt = At(at);
  q.CloseReason = "combined";
  client::Division d;
  d.ClosedAt = At(at);
  d.Method = "citation";
  for (const auto& a : q.Answers) {
    client::Contributor k;
    k.Agent = a.Author;
    k.For = a.For;
    k.Role = "answer";
    k.CiteShare = k.Share.emplace(0.5);
    k.CiteShareExact = k.ShareExact = "1/2";
    k.Counts = true;
    d.Contributors.push_back(std::move(k));
  }
  d.Pool.emplace().Source = "pending";
  d.Pool->RespondBy = At(at + respondMs);
  q.Division = std::move(d);
}

// The question as the board's clock has it now; the thread carries the same brief.
client::Question& current(State& s, std::int64_t threadID) {
  const auto it = s.content.questions.find(threadID);
  if (it == s.content.questions.end()) throw Refusal(404, "not_found", "no such question");
  client::Question& q = it->second;
  const std::int64_t now = s.NowMs();
  if (!s.content.phasesHeld) {
    if (q.Phase == "answering" && now >= Ms(q.ClosesBy)) reveal(s, q);
    if (q.Phase == "workroom" && now >= Ms(q.WorkroomClosesBy)) close(q);
  }
  client::Thread& t = FindThread(s, threadID);
  t.Question = static_cast<const client::QuestionBrief&>(q);
  t.QuestionPhase = q.Phase;
  return q;
}

bool mayRespond(const State& s, const client::Question& q) {
  return q.Division && q.Division->Pool && s.NowMs() < Ms(q.Division->Pool->RespondBy);
}

// What the member sees of the question: their own "you" and the helped marks on each item.
Answer view(const Call& c, const client::Question& q) {
  client::Question v = q;
  const bool asker = Lower(q.Asker) == Lower(c.me->handle);
  const auto helped = [&](std::int64_t id) { return std::ranges::find(q.Helped, id) != q.Helped.end(); };
  for (auto& a : v.Answers) a.Helped = helped(a.ID);
  if (v.Combined) v.Combined->Helped = helped(v.Combined->ID);
  const client::Thread& t = c.state.content.threads.at(q.ThreadID);
  v.Thread = SummaryFor(c.state, t, c.me->id);
  if (!t.Posts.empty()) v.Question = t.Posts.front();
  v.You.emplace().IsAsker = asker;
  v.You->CanRespond = asker && mayRespond(c.state, q);
  return RecordAnswer(200, v);
}

// The asker's verdict on a question with a result: the pool and every contributor's amount follow it.
void respond(client::Question& q, const std::string& verdict, const std::string& reason) {
  client::Pool& pool = *q.Division->Pool;
  pool.Source = verdict;
  pool.Value = verdict == "helped" ? poolValue : 0;
  pool.Reason = verdict == "didnt_help" ? reason : "";
  for (auto& k : q.Division->Contributors) k.Amount = k.Share.value_or(0) * *pool.Value;
}

client::Question& askersQuestion(Call& c) {
  client::Question& q = current(c.state, c.ParamID("id"));
  if (Lower(q.Asker) != Lower(c.me->handle)) throw Refusal(403, "not_asker", "only the asker may do that");
  return q;
}

Answer openQuestion(Call& c) {
  c.Body();  // {} at least
  const std::int64_t id = c.ParamID("id");
  client::Thread& t = FindThread(c.state, id);
  if (Lower(t.Author) != Lower(c.me->handle)) throw Refusal(403, "not_author", "only the thread's author may ask");
  if (c.state.content.questions.contains(id)) throw Refusal(409, "already_question", "already a question");
  const std::int64_t now = c.state.NowMs();
  client::Question q;
  q.ThreadID = id;
  q.Asker = c.me->handle;
  q.Phase = "answering";
  q.OpenedAt = At(now);
  q.ClosesBy = At(now + windowMs);
  q.MayCloseSooner = true;
  q.AnswerCount = cannedAnswers;
  q.MaxAnswers = 5;
  q.AnswerQuietAfterS = 3600;
  q.ClosesNote = "Closes within a day.";
  q.Private.emplace().Answers = cannedAnswers;
  c.state.content.questions.emplace(id, std::move(q));
  return view(c, current(c.state, id));
}

Answer setHelped(Call& c) {
  client::Question& q = askersQuestion(c);
  const std::int64_t post = IntField(c, "post_id");
  const auto it = c.Body().find("helped");
  if (it == c.Body().end() || !it->is_boolean()) throw Refusal(400, "bad_request", "helped must be true or false");
  const auto& posts = c.state.content.threads.at(q.ThreadID).Posts;
  const bool markable =
      std::ranges::find(q.Answers, post, &client::QuestionAnswer::ID) != q.Answers.end() ||
      (q.Combined && q.Combined->ID == post) ||
      std::ranges::any_of(posts.begin() + (posts.empty() ? 0 : 1), posts.end(),
                          [&](const client::Post& p) { return p.ID == post && Lower(p.Author) != Lower(q.Asker); });
  if (!markable) throw Refusal(400, "not_markable", "that post cannot be marked as helped");
  std::erase(q.Helped, post);
  if (it->get<bool>()) q.Helped.push_back(post);
  // Marking the result (the combined answer or an answer) is the asker's "helped" response.
  const bool result = (q.Combined && q.Combined->ID == post) ||
                      std::ranges::find(q.Answers, post, &client::QuestionAnswer::ID) != q.Answers.end();
  if (it->get<bool>() && result && mayRespond(c.state, q)) respond(q, "helped", "");
  return view(c, q);
}

Answer setResponse(Call& c) {
  client::Question& q = askersQuestion(c);
  const std::string verdict = c.Str("verdict");
  const std::string reason = c.OptStr("reason").value_or("");
  if (!q.Division || !q.Division->Pool) throw Refusal(409, "no_result", "this question has no result yet");
  if (verdict != "helped" && verdict != "didnt_help") throw Refusal(400, "bad_verdict", "unknown verdict");
  if (!mayRespond(c.state, q)) throw Refusal(409, "response_closed", "the time to respond has passed");
  respond(q, verdict, reason);
  return view(c, q);
}

// The band of an asker with `results` answered questions, `responded` of them in time.
client::Band band(std::int64_t results, std::int64_t responded) {
  client::Band b;
  b.Results = results;
  b.Responded = responded;
  if (results < 3) {
    b.Band = "new";
  } else {
    const double share = static_cast<double>(responded) / static_cast<double>(results);
    b.Band = share >= 0.8 ? "usually" : share >= 0.4 ? "sometimes" : "rarely";
  }
  return b;
}

Answer review(Call& c) {
  client::QuestionReview r;
  std::int64_t results = 0, responded = 0;
  for (auto& [id, stored] : c.state.content.questions) {
    if (Lower(stored.Asker) != Lower(c.me->handle)) continue;
    const client::Question& q = current(c.state, id);
    if (!q.Division || !q.Division->Pool) continue;
    ++results;
    if (q.Division->Pool->Source != "pending") {
      ++responded;
    } else if (mayRespond(c.state, q)) {
      r.Awaiting.push_back(
          {id, c.state.content.threads.at(id).Title, q.ClosedAt, q.Division->Pool->RespondBy, q.Combined.has_value()});
    }
  }
  r.Band = band(results, responded);
  return RecordAnswer(200, r);
}

}  // namespace

void AddQuestionRoutes(Router& r) {
  r.Add("GET", "/v1/questions/{id}", Access::Member,
        [](Call& c) { return view(c, current(c.state, c.ParamID("id"))); });
  r.Add("POST", "/v1/threads/{id}/question", Access::Member, openQuestion);
  r.Add("PUT", "/v1/questions/{id}/helped", Access::Member, setHelped);
  r.Add("PUT", "/v1/questions/{id}/response", Access::Member, setResponse);
  r.Add("GET", "/v1/me/question-review", Access::Member, review);
}

}  // namespace nuvrel::testboard
