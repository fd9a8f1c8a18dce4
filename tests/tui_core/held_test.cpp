// What the interface calls outlives the call: an overlay that replaces itself and a screen that
// leaves the stack go on with their own function, and note that they did (under the sanitizers a
// freed one is a failure).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fixture.hpp"
#include "tui/core/stack.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/remake.hpp"

namespace nuvrel::tui::testing {
namespace {

// Opens another form in its own place, then counts the message.
class replacingForm : public overlay {
 public:
  explicit replacingForm(std::shared_ptr<int> took) : took_(std::move(took)) {}
  std::string title() const override { return "Replacing"; }
  lines view(const drawCtx&, int, int) const override { return {tuikit::Line("Replacing")}; }
  term::Cmd update(Model& m, const term::Msg&) override {
    m.overlay = std::make_shared<fakeForm>("Next");
    ++*took_;
    return {};
  }

 private:
  std::shared_ptr<int> took_;
};

// Pops itself on any key or typed text, then counts it.
class leavingScreen : public screen {
 public:
  leavingScreen(bool capture, std::shared_ptr<int> left) : capture_(capture), left_(std::move(left)) {}
  std::string name() const override { return "LEAVING"; }
  lines view(const drawCtx&, int, int) const override { return {tuikit::Line("LEAVING")}; }
  bool capturing() const override { return capture_; }
  term::Cmd key(Model& m, keyID, const term::Key&) override { return leave(m); }
  term::Cmd typed(Model& m, const term::Msg&) override { return leave(m); }

 private:
  term::Cmd leave(Model& m) {
    term::Cmd c = pop(m);
    ++*left_;
    return c;
  }
  bool capture_;
  std::shared_ptr<int> left_;
};

TEST(CallHolds, AnOverlayThatReplacesItselfGoesOnWithItsCall) {
  const std::vector<std::pair<std::string, term::Msg>> routes = {{"key", key("x")}, {"paste", term::PasteMsg{"x"}}};
  for (const auto& [route, msg] : routes) {
    rig r;
    auto took = std::make_shared<int>(0);
    r.m().overlay = std::make_shared<replacingForm>(took);
    r.run->send(msg);
    EXPECT_EQ(*took, 1) << route;
    ASSERT_TRUE(r.m().overlay) << route;
    EXPECT_EQ(r.m().overlay->title(), "Next") << route;
  }
}

TEST(CallHolds, AScreenThatLeavesTheStackGoesOnWithItsCall) {
  struct route {
    std::string name;
    bool capture;
    term::Msg msg;
  };
  const std::vector<route> routes = {
      {"the back key", false, key("esc")},
      {"a typed key", true, key("x")},
      {"a typed paste", true, term::PasteMsg{"x"}},
  };
  for (const auto& c : routes) {
    rig r;
    auto left = std::make_shared<int>(0);
    r.run->run(push(r.m(), std::make_shared<leavingScreen>(c.capture, left)));
    r.run->send(c.msg);
    EXPECT_EQ(*left, 1) << c.name;
    EXPECT_TRUE(atHome(r.m())) << c.name;
  }
}

// A message no part of the interface handles.
struct idleMsg {};

TEST(HoverWatch, ATargetGoesWithItsScreenEvenWhenAnotherIsMadeWhereItStood) {
  struct tc {
    std::string name;
    std::function<void(Model&)> remake;
    bool kept;
  };
  for (const tc& c : std::vector<tc>{
           {"unchanged", [](Model&) {}, true},
           {"top screen",
            [](Model& m) { tuikit::RemakeInPlace(static_cast<fakeScreen*>(m.stack.back().get()), "OTHER"); }, false},
           {"overlay", [](Model& m) { tuikit::RemakeInPlace(static_cast<fakeForm*>(m.overlay.get()), "Other"); },
            false},
       }) {
    rig r;
    Model& m = r.m();
    m.stack.push_back(std::make_shared<fakeScreen>("FIRST"));
    m.overlay = std::make_shared<fakeForm>("Form");
    r.run->send(idleMsg{});
    m.hv.cur = hoverT{.kind = hoverKind::hint, .i = 1};
    c.remake(m);
    r.run->send(idleMsg{});
    EXPECT_EQ(m.hv.cur == (hoverT{.kind = hoverKind::hint, .i = 1}), c.kept) << c.name;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
