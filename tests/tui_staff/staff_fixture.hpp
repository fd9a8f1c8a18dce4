// A model on an area board that also takes the staff's thread moves, with the role "sysop", a set of
// board rules, and a harness form of the staff action engine whose write is noted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tui/core/press.hpp"
#include "tui/moderation/state.hpp"
#include "tui/staff/sysop_form.hpp"
#include "tui_areas/areas_fixture.hpp"

namespace nuvrel::tui::testing {

// Each override notes one line with the arguments it was given and then returns a fixed answer.
// Tests compare these lines in full, so a change to the wording or the order of the fields breaks
// them. The error members are empty at first, which means success, and a test sets one to make its
// requests fail.
struct staffBoard : areaBoard {
  Error moveErr{};
  Result<int64_t> SysopMoveThreadInto(const Context&, int64_t id, std::string_view nuvrel, std::string_view sub,
                                      std::string_view note) override {
    // The this-> is required: the parameter note hides the inherited function of the same name.
    this->note("SysopMoveThreadInto " + std::to_string(id) + " nuvrel=" + std::string(nuvrel) +
               " subnuvrel=" + std::string(sub) + " note=" + std::string(note));
    // The call is noted before the error is returned, so a refused move still appears among the
    // calls.
    if (moveErr) return std::unexpected(moveErr);
    return 7;
  }
  // The thread chooser's own moves and the pin requests, noted with what they send.
  Result<int64_t> SysopMoveThread(const Context&, int64_t id, std::string_view nuvrel, std::string_view note) override {
    this->note("SysopMoveThread " + std::to_string(id) + " nuvrel=" + std::string(nuvrel) + " note=" + std::string(note));
    // The three move requests answer 7, 8 and 9, so a result tells which of them ran.
    return 8;
  }
  Result<int64_t> SysopMoveThreadPlace(const Context&, int64_t id, std::string_view nuvrel, std::string_view place,
                                       std::string_view note) override {
    this->note("SysopMoveThreadPlace " + std::to_string(id) + " nuvrel=" + std::string(nuvrel) +
               " place=" + std::string(place) + " note=" + std::string(note));
    return 9;
  }
  Error pinErr{};
  // The one path for all three pin requests. Noting comes before the error check, so a failed try
  // and its retry both show up, as in "PinThread 104" twice. Clearing pinErr between them lets the
  // second succeed.
  Status pinAnswer(std::string call) {
    this->note(std::move(call));
    if (pinErr) return std::unexpected(pinErr);
    return {};
  }
  Status PinThread(const Context&, int64_t id) override { return pinAnswer("PinThread " + std::to_string(id)); }
  Status PinThreadAt(const Context&, int64_t id, std::string_view level) override {
    return pinAnswer("PinThreadAt " + std::to_string(id) + " level=" + std::string(level));
  }
  Status UnpinThread(const Context&, int64_t id) override { return pinAnswer("UnpinThread " + std::to_string(id)); }
  Result<client::Me> Me(const Context&) override {
    this->note("Me");
    return client::Me{};
  }
  // The brigade tools' writes, noted with what they send.
  Error brigadeErr{};
  // Of the brigade writes only this one heeds brigadeErr; UndoMove, SuggestMove and SetDebatePlace
  // succeed whatever it holds.
  Result<client::MoveResult> MoveToDebate(const Context&, int64_t id, const client::MoveInput& in) override {
    this->note("MoveToDebate " + std::to_string(id) + " post=" + std::to_string(in.PostID) + " note=" + in.Note);
    if (brigadeErr) return std::unexpected(brigadeErr);
    return client::MoveResult{};
  }
  Result<client::MoveResult> UndoMove(const Context&, int64_t id, std::string_view note) override {
    this->note("UndoMove " + std::to_string(id) + " note=" + std::string(note));
    return client::MoveResult{};
  }
  Status SuggestMove(const Context&, int64_t id, int64_t post) override {
    this->note("SuggestMove " + std::to_string(id) + " post=" + std::to_string(post));
    return {};
  }
  Result<client::DebatePlace> SetDebatePlace(const Context&, const client::DebatePlaceInput& in) override {
    this->note("SetDebatePlace district=" + in.District + " nuvrel=" + in.Nuvrel + " subnuvrel=" + in.Subnuvrel +
               " enabled=" + (in.Enabled ? "yes" : "no") + " note=" + in.Note);
    return client::DebatePlace{};
  }
  Result<int64_t> SysopSetSlowMode(const Context&, const client::SlowModeInput& in) override {
    this->note("SysopSetSlowMode thread=" + std::to_string(in.ThreadID) + " district=" + in.District +
               " nuvrel=" + in.Nuvrel + " subnuvrel=" + in.Subnuvrel + " interval=" +
               std::to_string(in.IntervalSeconds) + " duration=" + std::to_string(in.DurationSeconds) +
               " note=" + in.Note);
    return 1;
  }
  // District and nuvrel are joined by a slash, so a suspension for a whole district, with an empty
  // nuvrel, is noted as "kitchen/" with nothing after the slash.
  Result<int64_t> SysopSuspendScoped(const Context&, std::string_view action, std::string_view handle,
                                     std::string_view district, std::string_view nuvrel, int64_t rule, int64_t sec,
                                     std::string_view note, bool repeat) override {
    this->note("SysopSuspendScoped " + std::string(action) + " " + std::string(handle) + " " + std::string(district) +
               "/" + std::string(nuvrel) + " rule=" + std::to_string(rule) + " sec=" + std::to_string(sec) +
               " note=" + std::string(note) + " repeat=" + (repeat ? "yes" : "no"));
    return 1;
  }
};

// The key is derived from the ID, so rule 3 has the key "k3" and distinct IDs give distinct keys.
inline ruleItem ruleOf(int64_t id, std::string title, std::string text = "Be kind.") {
  return {.ID = id, .Title = std::move(title), .Text = std::move(text), .Key = "k" + std::to_string(id)};
}

// Holds a model signed in as mira with one district, kitchen, the role "sysop" and three loaded
// rules. Derived rigs add districts or take the role away.
struct staffRig {
  staffRig() : board(std::make_shared<staffBoard>()) {
    Deps d;
    d.Handle = "mira";
    r = std::make_unique<rig>(std::move(d), board);
    Model& mm = m();
    mm.districts = {{.Slug = "kitchen", .Zone = "indoors", .Title = "Kitchen"}};
    // This has to come before setRules, which writes through mod and needs it filled.
    modState& s = mm.mod.emplace();
    s.role = "sysop";
    setRules({ruleOf(1, "No spam"), ruleOf(2, "Be civil"), ruleOf(3, "Stay on topic")});
  }
  Model& m() { return r->m(); }
  // Fills both the full rules and the offer, which takes only those with a positive ID: from the
  // IDs 1, 2 and 0 the offer keeps 1 and 2. The offer is cleared first so that a second call does
  // not add to the rules of the first.
  void setRules(std::vector<ruleItem> rs) {
    m().mod->rules = rs;
    m().mod->offer.clear();
    for (const auto& x : rs) {
      if (x.ID > 0) m().mod->offer.push_back(x);
    }
    m().mod->rulesLoaded = true;
  }
  void run(term::Cmd c) { r->run->run(std::move(c)); }
  void send(const term::Msg& msg) { r->run->send(msg); }
  void key(const std::string& k) { send(term::KeyPressMsg{keyFor(k)}); }
  // Sends one key press per byte, so only ASCII text can be typed this way. A space has to go by
  // its key name.
  void type(const std::string& text) {
    for (char c : text) key(c == ' ' ? "space" : std::string(1, c));
  }
  // With no overlay this is an empty string, so a test that expects text fails on the comparison
  // instead of reading through a null pointer.
  std::string view(int w = 60, int h = 20) {
    auto* o = m().overlay.get();
    return o ? joined(o->view(drawCtx(m()), w, h)) : std::string{};
  }
  std::string status() { return m().status.text; }

  // What the harness form's write was given, one line per write.
  std::shared_ptr<std::vector<std::string>> writes = std::make_shared<std::vector<std::string>>();
  // The form's write reads this at the moment it runs, so a test can set or clear the error after
  // the form was made.
  std::shared_ptr<Error> writeErr = std::make_shared<Error>();
  // A form of the given steps in the overlay slot, asking "Do it? y/n".
  std::shared_ptr<sysopForm> form(std::vector<sysopStep> steps) {
    auto f = newSysopForm("Harness", std::move(steps));
    f->ask = [](const sysopInput& in) {
      return "Do it under " + std::to_string(in.rule.ID) + " for " + in.span.label + " at " + std::to_string(in.level) +
             "? y/n";
    };
    // The lambda holds its own shares of the notes and the error, not a pointer to the rig. The
    // input is noted before the error is returned, so failed writes are listed too.
    f->run = [w = writes, e = writeErr](client::API&, const Context&, const sysopInput& in) -> Error {
      w->push_back("rule=" + std::to_string(in.rule.ID) + " sec=" + std::to_string(in.span.sec) +
                   " level=" + std::to_string(in.level) + " note=" + in.note);
      return *e;
    };
    f->done = "Done it.";
    // The overlay and the caller share the form, so a test can still look at it after the overlay
    // has closed.
    m().overlay = f;
    return f;
  }

  // Shared with the rig, which is given the same board, so calls made by the model can be read
  // here and errors set here reach it.
  std::shared_ptr<staffBoard> board;
  std::unique_ptr<rig> r;
};

}  // namespace nuvrel::tui::testing
