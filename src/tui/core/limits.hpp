// Limit wording for refusals with status 429, and the overlay of the member's daily counters.
#pragma once

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_agents.hpp"
#include "term/cmd.hpp"
#include "tui/core/deps.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::client {
class APIError;
}

namespace nuvrel::tui {

class Model;

// The clock time of a Unix-millisecond instant in UTC, "HH:MM" (clamped at the end of year 9999).
std::string clockUTC(int64_t ms);
// A wait in short words: "a moment", "59s", "2m", "1h 2m", "more than a year".
std::string waitText(std::chrono::nanoseconds d);
// The limits sentence for a refusal over the daily limits, pacing or slow mode; empty otherwise.
std::string limitLine(Model& m, const Error& err);
std::string pacingLine(const client::APIError& e, Time now);
// The sentence that says a counter is used up.
std::string usedText(std::string_view counter, int64_t limit);
// A form's write failure: the moderation sentence, else the limit sentence, else the error words.
std::string writeFailText(Model& m, const Error& err);
// The same, first looking the service's refusal code up in a screen's own sentences.
using codeSentences = std::span<const std::pair<std::string_view, std::string_view>>;
std::string writeFailText(Model& m, const Error& err, codeSentences words);

struct limitsMsg {
  client::QuotaView q{};
  Error err{};
};

class limitsOverlay : public overlay {
 public:
  std::string title() const override { return "Limits"; }
  std::vector<std::string> hints() const override { return {"esc close"}; }
  int drawnWidth(int width) const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;

  client::QuotaView q{};
  bool loaded = false;
  std::string err{};
};

// The overlay's rows: the known counters in their order, then the others by name; limit 0 left out.
std::vector<std::pair<std::string, client::Counter>> counterRows(const client::QuotaView& q);
term::Cmd cmdLimits(Model& m);
// An empty overlay and its load.
std::pair<std::shared_ptr<limitsOverlay>, term::Cmd> newLimits(Model& m);

}  // namespace nuvrel::tui
