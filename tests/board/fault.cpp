/*
 * Turns scripted misbehaviour into changed answers. A test builds a Fault with a factory, narrows
 * it with the chaining setters and adds it to a FaultTable; Take finds the first entry that fits a
 * request and uses up one of its answers, and ApplyFault rewrites the routes' answer from that
 * hit. A hit is a copy, so it stays valid when its entry is removed. A Gather fault also has a
 * gate, shared by the entry and its hits, that holds answers back until enough have arrived.
 */
#include "board/fault.hpp"

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

namespace nuvrel::testboard {

// Holds the answers of a Gather fault until enough requests wait for theirs.
struct GatherGate {
  explicit GatherGate(int need) : need(need) {}

  void Arrive(std::function<void()> resume) {
    std::vector<std::function<void()>> ready;
    {
      std::lock_guard lock(mu);
      ++arrived;
      // With a need of 3, the first two callers are parked here and the third goes on to release
      // them. The count is not reset, so a fourth passes straight through.
      if (arrived < need) {
        waiting.push_back(std::move(resume));
        return;
      }
      ready.swap(waiting);
    }
    // Resumed outside the lock, in order of arrival, so a callback that comes back to the gate
    // cannot deadlock on mu.
    for (auto& r : ready) r();
    resume();
  }

  std::mutex mu;
  int need;
  int arrived = 0;
  std::vector<std::function<void()>> waiting;
};

Fault Fault::Reply(int status, std::string body, std::string contentType) {
  Fault f;
  f.kind = Kind::Reply;
  f.status = status;
  f.body = std::move(body);
  if (!contentType.empty()) f.headers.emplace_back("Content-Type", std::move(contentType));
  return f;
}

Fault Fault::Refuse(int status, std::string code, std::string message) {
  nlohmann::json env = {{"error", {{"code", std::move(code)}, {"message", std::move(message)}}}};
  return Reply(status, env.dump());
}

Fault Fault::Redirect(int status, std::string location) {
  Fault f = Reply(status, "moved", "text/plain");
  f.headers.emplace_back("Location", std::move(location));
  return f;
}

Fault Fault::Delay(std::chrono::milliseconds d) {
  Fault f;
  f.delay = d;
  return f;
}

Fault Fault::Cut() {
  Fault f;
  f.kind = Kind::Cut;
  return f;
}

Fault Fault::Drop() {
  Fault f;
  f.kind = Kind::Drop;
  return f;
}

Fault Fault::CutMidBody() {
  Fault f;
  f.kind = Kind::CutMidBody;
  return f;
}

Fault Fault::Malformed() {
  Fault f;
  f.kind = Kind::Malformed;
  return f;
}

Fault Fault::Huge(std::size_t bytes) {
  Fault f;
  f.kind = Kind::Huge;
  f.size = bytes;
  return f;
}

Fault Fault::Gather(int requests) {
  Fault f;
  f.kind = Kind::Gather;
  f.gather = requests;
  return f;
}

Fault& Fault::On(std::string m, std::string pathPattern) {
  method = std::move(m);
  path = std::move(pathPattern);
  return *this;
}

Fault& Fault::Times(int n) {
  times = n;
  return *this;
}

Fault& Fault::After(std::chrono::milliseconds d) {
  delay = d;
  return *this;
}

Fault& Fault::WithHeader(std::string name, std::string value) {
  headers.emplace_back(std::move(name), std::move(value));
  return *this;
}

bool MatchPattern(std::string_view pattern, std::string_view text) {
  // Greedy glob with backtracking to the last star: linear enough for paths.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // A mismatch lets the last star take one more byte and tries again behind it. For "/a*c"
      // against "/abcc" the star first takes nothing, then "b", then "bc", because after "b" the
      // pattern ends with text left over.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

int FaultTable::Add(Fault f) {
  std::lock_guard lock(mu_);
  std::shared_ptr<GatherGate> gate;
  if (f.kind == Fault::Kind::Gather) gate = std::make_shared<GatherGate>(std::max(1, f.gather));
  entries_.push_back({nextId_, std::move(f), std::move(gate)});
  return nextId_++;
}

void FaultTable::Remove(int id) {
  std::lock_guard lock(mu_);
  std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void FaultTable::Clear() {
  std::lock_guard lock(mu_);
  entries_.clear();
}

std::optional<FaultTable::Hit> FaultTable::Take(const Request& req) {
  std::lock_guard lock(mu_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (!it->fault.method.empty() && !EqualFold(it->fault.method, req.method)) continue;
    if (!it->fault.path.empty() && !MatchPattern(it->fault.path, req.path)) continue;
    // Copied first, since the erase below destroys the entry.
    Hit hit{it->fault, it->gate};
    // A count of 1 drops to 0 and removes the entry; the default of -1 fails the first test, so
    // the entry stays until it is removed.
    if (it->fault.times > 0 && --it->fault.times == 0) entries_.erase(it);
    return hit;
  }
  return std::nullopt;
}

namespace {

// A JSON object of exactly n bytes ({"pad":"xxx..."}), or n spaces when that cannot fit.
std::string hugeBody(std::size_t n) {
  constexpr std::string_view head = R"({"pad":")", tail = R"("})";
  // The frame takes 8 + 2 = 10 bytes, so n = 25 gives 15 bytes of padding and n = 9 falls back to
  // spaces.
  if (n < head.size() + tail.size()) return std::string(n, ' ');
  std::string body(head);
  body.append(n - head.size() - tail.size(), 'x');
  body.append(tail);
  return body;
}

void setHeader(Answer& a, std::string_view name, std::string value) {
  std::erase_if(a.headers, [&](const Header& h) { return EqualFold(h.first, name); });
  a.headers.emplace_back(std::string(name), std::move(value));
}

}  // namespace

void ApplyFault(const FaultTable::Hit& hit, Answer& answer) {
  const Fault& f = hit.fault;
  answer.delay = f.delay;
  switch (f.kind) {
    case Fault::Kind::Pass:
      break;
    case Fault::Kind::Reply:
      answer.status = f.status;
      answer.headers.clear();
      answer.body = f.body;
      break;
    case Fault::Kind::Cut:
    case Fault::Kind::Drop:
      answer.cut = Answer::Cut::BeforeAnswer;
      break;
    case Fault::Kind::CutMidBody:
      answer.cut = Answer::Cut::MidBody;
      // Half of a body under 2 bytes would be nothing, so a short one is replaced to leave
      // something to send before the cut.
      if (answer.body.size() < 2) answer.body = R"({"error":"cut"})";
      break;
    case Fault::Kind::Malformed:
      answer.body = R"({"this is": not json)";
      break;
    case Fault::Kind::Huge:
      answer.status = 200;
      answer.body = hugeBody(f.size);
      setHeader(answer, "Content-Type", "application/json");
      break;
    case Fault::Kind::Gather:
      // The closure shares ownership of the gate, which thereby outlives the table's entry.
      answer.hold = [gate = hit.gate](std::function<void()> resume) { gate->Arrive(std::move(resume)); };
      break;
  }
  // Applied last, so the fault's own headers win over those set by the routes or by Huge; with a
  // repeated name the last value stays.
  for (const auto& [n, v] : f.headers) setHeader(answer, n, v);
}

}  // namespace nuvrel::testboard
