// The review of answers: the asker's questions whose results wait for "helped" or "didn't help",
// the banner about them, the REVIEW list and the palette's credit entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records_questions.hpp"
#include "term/cmd.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class Model;
struct paletteCmd;

// One question awaiting the member's response.
struct awaitRow {
  int64_t thread = 0;
  std::string title{};  // one line
  int64_t respondBy = 0;  // Unix ms
};

// What the program knows of the answers to review this run (the model's rv).
struct reviewState {
  bool asking = false;
  bool asked = false;  // a list arrived since start
  std::vector<awaitRow> items{};
  client::Band band{};
  bool seen = false;  // the list was opened or the banner dismissed: the banner stays down
};

// The answer of GET /v1/me/question-review; open: the member asked to see the list.
struct reviewMsg {
  client::QuestionReview r{};
  Error err{};
  bool open = false;
};

// The request, or none while credit is off.
term::Cmd cmdReview(Model& m, bool open);
term::Cmd onReview(Model& m, const reviewMsg& msg);
// The banner's text at the screen's width; "" when it does not show.
std::string reviewBannerLine(const Model& m);
// The banner was clicked: the request for the list.
term::Cmd reviewBannerClick(Model& m);
// The follow-through line; "" for a band outside the four.
std::string bandText(const std::string& band, int64_t results, int64_t responded, const std::string& note);
// "review answers", "didn't help" and, while the banner shows, "dismiss review notice".
std::vector<paletteCmd> creditCommands(Model& m);

// REVIEW: the questions awaiting a response; enter opens one in the reader.
class reviewList : public overlay, public named, public overlayClicker {
 public:
  std::string title() const override { return "Answers to review"; }
  std::string screenName() const override { return "REVIEW"; }
  std::vector<std::string> hints() const override { return {"enter open", "\u2191\u2193 move", "esc close"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;

  term::Cmd open(Model& m);
  lines head(const Model& m, int width) const;

  int cur = 0;
  drawn<int> off{};  // drawing state: the first item shown, which keeps the cursor's row in view
};

}  // namespace nuvrel::tui
