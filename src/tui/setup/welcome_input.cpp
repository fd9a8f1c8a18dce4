// Opening and closing the welcome card, and its keys, wheel, clicks, hover and hints.
#include <algorithm>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/help.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/view.hpp"
#include "tui/setup/terms.hpp"
#include "tui/setup/welcome.hpp"

namespace nuvrel::tui {

namespace {

// The body row of a screen row; nullopt outside the body.
std::optional<int> cardRow(Model& m, int y) {
  int row = y - bodyTop(m);
  if (row < 0 || row >= m.geo.bodyH) return std::nullopt;
  return row;
}

}  // namespace

void maybeWelcome(Model& m) {
  if (m.d.NoWelcome || !m.d.Layer || !m.d.Layer->Cache) return;
  if (m.splash) {
    m.welcomeWait = true;
    return;
  }
  if (m.d.Layer->Cache->WelcomeSeen()) {
    maybeAgentOffer(m);
    return;
  }
  (void)m.d.Layer->Cache->SetWelcomeSeen();  // the card opens all the same when the mark cannot be written
  openWelcome(m);
}

void openWelcome(Model& m) { m.welcome.emplace(); }

void openAgentOffer(Model& m) { m.welcome.emplace().offer = true; }

void closeWelcome(Model& m) {
  m.welcome.reset();
  maybeAgentOffer(m);
}

std::vector<std::string> welcomeHints(const drawCtx& dc) {
  const Model& m = dc.m;
  if (!m.welcome) return {};
  if (m.welcome->offer) return agentOfferInfo();
  // The frame's context finds the card as the frame laid it out.
  int maxScroll = welcomeLayout(dc).second.maxScroll;
  if (m.welcome->terms) return termsHints(maxScroll);
  std::vector<std::string> out{"enter/esc close"};
  if (maxScroll > 0) out.emplace_back("↑↓ scroll");
  return out;
}

void scrollWelcome(Model& m, int n) {
  if (!m.welcome) return;
  int maxScroll = clampWelcome(m).maxScroll;
  m.welcome->scroll = std::clamp(m.welcome->scroll + n, 0, maxScroll);
}

term::Cmd welcomeKeyPress(Model& m, const term::KeyPressMsg& k) {
  if (!m.welcome) return {};
  if (m.welcome->offer) return agentOfferKey(m, k, m.welcome->btn);
  if (m.welcome->terms) return termsKey(m, k);
  std::string n = keyName(k);
  if (n == "enter" || n == "esc" || n == "q") {
    closeWelcome(m);
    return {};
  }
  wLayout l = clampWelcome(m);
  if (auto s = scrollKeyed(n, m.welcome->scroll, l.maxScroll, l.viewRows)) m.welcome->scroll = *s;
  return {};
}

void welcomeWheel(Model& m, int step) { scrollWelcome(m, 3 * step); }

term::Cmd clickWelcome(Model& m, int x, int y) {
  if (!m.welcome) return {};
  // The footer, all of its rows: a notice there may have wrapped onto more than one.
  if (y >= m.h - footerRows(m)) return frameClick(m, x, y).value_or(term::Cmd{});
  auto row = cardRow(m, y);
  if (!row) return {};
  int b = welcomeLayout(drawCtx(m)).second.buttonAt(x, *row);
  if (b < 0) return {};
  if (m.welcome->offer) return agentOfferChoose(m, b);
  if (!m.welcome->terms) {
    closeWelcome(m);
    return {};
  }
  m.welcome.reset();
  if (!m.terms || !m.terms->board || !m.d.API) return {};
  return termsAcknowledge(m, m.terms->board->Version);
}

hoverT hoverWelcome(Model& m, int x, int y) {
  auto row = cardRow(m, y);
  if (!m.welcome || !row) return {};
  wLayout l = welcomeLayout(drawCtx(m)).second;
  int b = l.buttonAt(x, *row);
  if (b < 0) return {};
  auto [x0, x1] = l.spans[static_cast<size_t>(b)];
  return hoverT{.kind = hoverKind::button, .i = b, .y0 = l.btnRow, .y1 = 0, .x0 = x0, .x1 = x1};
}

}  // namespace nuvrel::tui
