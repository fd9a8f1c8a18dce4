// The card that shows a new agent token once, in its safe form only, with the agent endpoint and a
// client configuration to paste.
#include <algorithm>

#include "base/build_settings.hpp"
#include "base/vecutil.hpp"
#include "term/messages.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

namespace {

// A byte above 0x7F fails every range. The bytes that pass need no escaping in a JSON string and
// cannot begin a terminal control sequence.
bool tokenByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// The text in pieces of n bytes, each drawn after two blanks; the pieces are wiped by the caller.
void addPieces(lines& out, std::string_view text, int n, int w, const term::Style* st) {
  // n must be above zero or the loop would never advance; view passes at least 4. The last piece
  // is cut short: 64 bytes with n 28 give 28, 28 and 8.
  for (size_t i = 0; i < text.size(); i += static_cast<size_t>(n)) {
    std::string piece(text.substr(i, static_cast<size_t>(n)));
    out.push_back(row(w, false, {plain("  "), st ? styled(piece, *st) : plain(piece)}, {}, {}));
    client::Wipe(piece);
  }
}

}  // namespace

// The length of 12 to 256 counts the prefix, so an empty token is refused. Only the bytes after
// the prefix go through tokenByte.
bool safeToken(std::string_view token) {
  const std::string_view prefix = settings::AgentTokenPrefix;
  if (token.size() < 12 || token.size() > 256 || !token.starts_with(prefix)) return false;
  return std::ranges::all_of(token.substr(prefix.size()), tokenByte);
}

// The token goes in unescaped, which works because view calls this only after safeToken has
// passed. The lines carry the token in clear, so the caller wipes each one once it is drawn.
std::vector<std::string> configSnippet(std::string_view address, std::string_view token) {
  std::string url = "      \"url\": \"";
  url.append(address).append("\",");
  std::string auth = "        \"Authorization\": \"Bearer ";
  auth.append(token).append("\"");
  return {"{",
          "  \"mcpServers\": {",
          "    \"board\": {",
          "      \"type\": \"http\",",
          std::move(url),
          "      \"headers\": {",
          std::move(auth),
          "      }",
          "    }",
          "  }",
          "}"};
}

// Takes over the token without checking it; view, onScreen and mustSee each ask safeToken
// themselves.
std::shared_ptr<tokenCard> newTokenCard(std::string handle, client::Secret token, std::string url, bool rotated) {
  auto c = std::make_shared<tokenCard>();
  c->handle = std::move(handle);
  c->token = std::move(token);
  c->url = std::move(url);
  c->rotated = rotated;
  return c;
}

// The width bound matches view, which at 5 columns or fewer only asks for more room. At 6, a row
// holds two blanks and 4 bytes of token.
bool tokenCard::onScreen(const Model& m) const {
  return safeToken(token.view()) && m.geo.tier != Tier::TooSmall && m.w >= 6 && m.geo.bodyH >= 2;
}

// A token that fails safeToken gives false here, so its card still takes keys and can be closed.
bool tokenCard::mustSee(const Model& m) const { return safeToken(token.view()) && !onScreen(m); }

std::vector<std::string> tokenCard::hints() const {
  if (asking) return {"y yes", "n no"};
  if (last->max > 0) return {"d done", "↑↓ scroll"};
  return {"d done"};
}

lines tokenCard::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const bool safe = safeToken(token.view());
  if (safe && w <= 5) return fillLines(wrapStyled("Make this window wider to see the token.", w, th.Warning), h);
  const int w2 = std::max(w - 2, 4);
  lines fixed{textLine(w, (rotated ? "Replacement token for " : "New token for ") + handle, th.Primary)};
  vecutil::Append(fixed, wrapStyled("This token is shown once. It cannot be shown again. Store it now.", w, th.Warning));
  fixed.push_back(blankLine(w));
  lines scrolling;
  if (safe) {
    fixed.push_back(textLine(w, "Token", th.Dim));
    // The rows added after this point are the token's alone, so the difference in size tells
    // whether it was split.
    const size_t before = fixed.size();
    addPieces(fixed, token.view(), w2, w, &th.Accent);
    if (const size_t n = fixed.size() - before; n > 1) {
      vecutil::Append(fixed, wrapStyled("Split over " + std::to_string(n) + " lines here; join them to paste.", w, th.Dim));
    }
    scrolling.push_back(blankLine(w));
    scrolling.push_back(textLine(w, "MCP endpoint", th.Dim));
    if (!url.empty()) {
      addPieces(scrolling, url, w2, w, nullptr);
      scrolling.push_back(blankLine(w));
      scrolling.push_back(textLine(w, "Client configuration", th.Dim));
      auto snippet = configSnippet(url, token.view());
      for (auto& l : snippet) {
        addPieces(scrolling, l, w2, w, nullptr);
        client::Wipe(l);
      }
    } else {
      vecutil::Append(scrolling, wrapStyled("The server's MCP address is not known here. Ask the server's operator for it.",
                                            w, th.Dim));
    }
  } else {
    vecutil::Append(fixed, wrapStyled("This screen cannot show that token safely, so it is not shown. Close this card "
                                      "and replace the token to get a new one.",
                                      w, th.Error));
  }
  return finish(dc, w, h, std::move(fixed), std::move(scrolling));
}

lines tokenCard::finish(const drawCtx& dc, int w, int h, lines fixed, lines scrolling) const {
  const Theme& th = modelTheme(dc.m);
  lines lastRows = asking ? wrapStyled("Have you stored the token? y/n", w, th.Warning) : lines{blankLine(w)};
  const int lastH = static_cast<int>(lastRows.size());
  // The fixed rows stay put only if two more rows fit between them and the last rows; otherwise
  // everything scrolls together. With 6 fixed rows and one last row, h 9 keeps them in place with
  // a page of 2, while h 8 folds them into one scrolling list with a page of 7.
  if (h < static_cast<int>(fixed.size()) + 2 + lastH) {
    fixed.insert(fixed.end(), scrolling.begin(), scrolling.end());
    scrolling = std::move(fixed);
    fixed.clear();
  }
  // These numbers outlive the draw: hints and update read page and max from here. Clamping again
  // matters when the window grows: 20 rows with a page of 3 allow scroll 17, but with a page of 10
  // only 10.
  auto& d = last.in(dc);
  d.page = std::max(h - static_cast<int>(fixed.size()) - lastH, 0);
  d.max = std::max(static_cast<int>(scrolling.size()) - d.page, 0);
  d.scroll = std::clamp(d.scroll, 0, d.max);
  lines out = std::move(fixed);
  const int end = std::min(d.scroll + d.page, static_cast<int>(scrolling.size()));
  for (int i = d.scroll; i < end; ++i) out.push_back(std::move(scrolling[static_cast<size_t>(i)]));
  // Rows outside the visible window were never moved out and may hold token text, so the whole
  // list is wiped before it goes.
  for (auto& l : scrolling) tui::wipe(l);
  const int body = std::max(h - lastH, 0);
  if (static_cast<int>(out.size()) > body) {
    for (size_t i = static_cast<size_t>(body); i < out.size(); ++i) tui::wipe(out[i]);
    out.resize(static_cast<size_t>(body));
  }
  out = fillLines(std::move(out), body);
  if (h > 0) vecutil::Append(out, std::move(lastRows));
  // The question can wrap to more rows than h on a narrow screen, so the result is cut to h again.
  if (static_cast<int>(out.size()) > h) out.resize(static_cast<size_t>(std::max(h, 0)));
  return out;
}

term::Cmd tokenCard::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  std::string n = keyName(*k);
  // While the token has no room on screen, every key is dropped and an open question is withdrawn,
  // so nobody can confirm storing a token they cannot see.
  if (mustSee(m)) {
    asking = false;
    return {};
  }
  if (!asking) {
    // Half a page, but at least one row, so paging still moves before or after a very small draw.
    const int step = std::max(last->page / 2, 1);
    const int max = last->max;
    int& scroll = last.edit().scroll;
    if (n == "d") asking = true;
    else if (n == "j" || n == "down") ++scroll;
    else if (n == "k" || n == "up") --scroll;
    else if (n == "G" || n == "end") scroll = max;
    else if (n == "home") scroll = 0;
    else if (n == "space" || n == "pgdown" || n == "ctrl+d") scroll += step;
    else if (n == "pgup" || n == "ctrl+u") scroll -= step;
    // The keys above may step past either end, such as -1 from the top; this brings the value back
    // into the range of the last draw.
    scroll = std::clamp(scroll, 0, std::max(max, 0));
    return {};
  }
  if (n == "n" || n == "esc") {
    asking = false;
    return {};
  }
  // Only y goes on from the question; other keys leave it open.
  if (n != "y") return {};
  wipe();
  if (m.overlay.get() == this) {
    m.overlay = std::exchange(parked, nullptr);
    if (!after.text.empty()) m.status = after;
  }
  return {};
}

}  // namespace nuvrel::tui
