/*
 * Keeps the member's invite allowance and list in the model and runs the screen that shows them,
 * makes a new invite and offers its code for copying. Requests leave as commands and come back as
 * messages: onInvites replaces the whole state with a loaded list, while onInviteMade patches the
 * state at once and then asks for the list again. A new code is kept on the screen, not in the
 * model's rows. sync has to run before a drawing, since it settles the cursor, scroll offset and
 * row count that view and listItems read. Drawing, scrolling and the button's place all measure
 * the header through head, so they agree.
 */
#include "tui/people/invites.hpp"

#include <algorithm>
#include <typeindex>

#include "base/vecutil.hpp"
#include "client/errors.hpp"
#include "term/width.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/clipboard.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/list_nav.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/people/people_lists.hpp"
#include "tui/people/profile.hpp"

namespace nuvrel::tui {

namespace {

constexpr const char* invitesLetter = "v";
constexpr std::string_view newButton = "[ New invite ]";
constexpr size_t codeMax = 40;

// Null when no INVITES screen is held, so callers test the result before using it.
invitesScreen* heldScreen(Model& m) { return dynamic_cast<invitesScreen*>(gotoHeld(m, invitesLetter)); }

// A limit of 0 means none is known, so the text then leaves the number out.
std::string usedUpText(int64_t limit) {
  return limit > 0 ? "You have used all " + std::to_string(limit) + " of your invites."
                   : std::string("You have used all of your invites.");
}

// By is the cleaned name and can be empty, so sentences about the redeemer fall back to "someone".
std::string redeemer(const inviteRow& r) { return r.By.empty() ? std::string("someone") : r.By; }

}  // namespace

inviteState& invites(Model& m) {
  if (!m.inv) m.inv.emplace();
  return *m.inv;
}

const inviteState& invites(const Model& m) {
  // One shared empty state that outlives the call, because the function hands out a reference.
  static const inviteState none;
  return m.inv ? *m.inv : none;
}

term::Cmd cmdInvites(Model& m) {
  return apiValueCmd<invitesMsg, &invitesMsg::list>(m.d,
                                                    [](client::API& a, const Context& c) { return a.Invites(c); });
}

term::Cmd onInvites(Model& m, const invitesMsg& msg) {
  inviteState& s = invites(m);
  // A failed load only sets flags. Rows and counts from an earlier load stay, and as loaded is
  // untouched the screen goes on showing them.
  if (msg.err) {
    s.failed = true;
    s.offline = client::IsOffline(msg.err);
    return {};
  }
  // Assigning the whole state also puts failed and offline back to false and drops the row
  // onInviteMade added by hand in favour of the board's own list. Negative counts become 0, so a
  // limit of -1 reads as no limit given.
  s = {.loaded = true,
       .limit = std::max<int64_t>(msg.list.Limit, 0),
       .used = std::max<int64_t>(msg.list.Used, 0),
       .left = std::max<int64_t>(msg.list.Remaining, 0),
       .rows = rowInvites(msg.list.Invites)};
  return {};
}

std::vector<inviteRow> rowInvites(const std::vector<client::InviteInfo>& list) {
  std::vector<inviteRow> out;
  out.reserve(list.size());
  for (const auto& i : list) {
    // By is for showing and ByKey keeps the handle exactly as sent, since the profile lookup and
    // the test for a known redeemer need the uncleaned value.
    out.push_back({.ID = i.ID,
                   .Created = unixMs(i.CreatedAt),
                   .Redeemed = i.Redeemed,
                   .At = i.RedeemedAt ? unixMs(*i.RedeemedAt) : 0,
                   .By = cleanHandle(i.RedeemedBy),
                   .ByKey = i.RedeemedBy});
  }
  // The id settles ties so that the order does not depend on how the board sent the list. Invites
  // made at 5, 5 and 9 with ids 1, 3 and 2 come out as ids 2, 3, 1.
  std::ranges::stable_sort(out, [](const inviteRow& a, const inviteRow& b) {
    return a.Created != b.Created ? a.Created > b.Created : a.ID > b.ID;
  });
  return out;
}

term::Cmd newInviteCmd(Model& m) {
  invitesScreen* scr = heldScreen(m);
  if (scr == nullptr || scr->busy) return {};
  const inviteState& s = invites(m);
  // The count is trusted only once loaded; before that a left of 0 just means unknown, and the
  // board is left to decide.
  if (s.loaded && s.left <= 0) {
    notice(m, usedUpText(s.limit));
    return {};
  }
  // The write finds the screen again from the model it is given instead of holding on to scr. busy
  // is set here, not before the gate, so a write the gate never runs does not leave the screen
  // blocked.
  auto write = [](Model& mm) -> term::Cmd {
    if (invitesScreen* held = heldScreen(mm)) held->busy = true;
    return apiValueCmd<inviteMadeMsg, &inviteMadeMsg::inv>(
        mm.d, [](client::API& a, const Context& c) { return a.CreateInvite(c); });
  };
  if (!m.d.API) return {};
  return gateWrite(m, "making an invite", "", std::move(write), {});
}

term::Cmd onInviteMade(Model& m, const inviteMadeMsg& msg) {
  invitesScreen* scr = heldScreen(m);
  // Cleared before the error is looked at, so a failed attempt can be tried again.
  if (scr != nullptr) scr->busy = false;
  inviteState& s = invites(m);
  if (msg.err) {
    const client::APIError* api = client::AsAPIError(msg.err);
    // The board's refusal shows that the local count was out of date. The counts are set to used
    // up right away, which takes the button off the header, and the list is loaded again to get
    // the true figures. The member sees the same notice as when the local check refuses.
    if (api != nullptr && api->Code == "invite_limit") {
      s.left = 0;
      if (s.limit > 0) s.used = s.limit;
      notice(m, usedUpText(s.limit));
      return cmdInvites(m);
    }
    failWrite(m, "making an invite", "make an invite", msg.err);
    return {};
  }
  online(m);
  const int64_t created = unixMs(msg.inv.CreatedAt);
  if (scr != nullptr) {
    scr->code = inviteCodeText(msg.inv.Code);
    scr->codeAt = created;
    // The new row goes in at the front, so moving cursor and offset to 0 selects it and brings it
    // into view.
    scr->cursor = scr->off = 0;
  }
  // A stand-alone row with only the id and time, unredeemed by default; the reload requested below
  // replaces it. Putting it first keeps the rows newest first in the meantime.
  s.rows.insert(s.rows.begin(), inviteRow{.ID = msg.inv.ID, .Created = created});
  s.used += 1;
  s.left = std::max<int64_t>(msg.inv.Remaining, 0);
  // Without a known limit, one is worked out from the counts just updated: 3 used and 2 left give
  // a limit of 5. This has to follow the two lines above.
  if (s.limit == 0) s.limit = s.used + s.left;
  s.loaded = true;
  return cmdInvites(m);
}

std::string inviteCodeText(std::string_view code) {
  std::string out(code.substr(0, std::min(code.size(), codeMax)));
  for (char& c : out) {
    // Spelled out as ASCII ranges so the result does not hang on the locale. The test goes byte by
    // byte, so a two-byte UTF-8 letter turns into two question marks, and what is left takes one
    // column per byte.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) c = '?';
  }
  return out;
}

std::string inviteLeftText(const Model& m) {
  const inviteState& s = invites(m);
  return s.loaded ? "Invites \u00b7 " + std::to_string(s.left) + " left" : std::string("Invites");
}

// Gives 0 both when nothing is left and when the count is not known yet, so a caller cannot tell
// the two apart from this alone.
int64_t invitesLeft(const Model& m) { return m.inv && m.inv->loaded ? m.inv->left : 0; }

std::string inviteLimitText(const Model& m) {
  const inviteState& s = invites(m);
  return s.loaded && s.limit > 0 ? std::to_string(s.limit) + " invites" : std::string("a few invites");
}

// ---- INVITES ----

const inviteRow* invitesScreen::selected(const Model& m) const {
  // The pointer leads into the state's own rows, so it must not be kept across a message that
  // replaces the list or adds to it. An empty list gives null even with the cursor at 0.
  const auto& rows = invites(m).rows;
  return cursor >= 0 && cursor < static_cast<int>(rows.size()) ? &rows[static_cast<size_t>(cursor)] : nullptr;
}

// A code is shown once: leaving and coming back never shows it again.
term::Cmd invitesScreen::init(Model& m) {
  code.clear();
  codeAt = 0;
  // Rows already held stay on view until the answer comes. busy is not reset, as a request sent
  // before leaving may still be under way and its answer clears it.
  return cmdInvites(m);
}

term::Cmd invitesScreen::key(Model& m, keyID id, const term::Key&) {
  // Movement is tried first; a key that moved the cursor goes no further.
  if (moveCursor(cursor, id, static_cast<int>(invites(m).rows.size()), fit)) return {};
  switch (id) {
    case keyOpen: return open(m);
    case keyBack: return pop(m);
    case keyNew: return newInviteCmd(m);
    case keyCopy: return copy(m);
    default: return {};
  }
}

term::Cmd invitesScreen::open(Model& m) {
  const inviteRow* r = selected(m);
  if (r == nullptr) return {};
  if (!r->Redeemed) {
    notice(m, "This invite has not been used yet.");
    return {};
  }
  // The board may leave the redeemer out; there is no profile to open then.
  if (r->ByKey.empty()) {
    notice(m, "This invite was used, but the board does not say by whom.");
    return {};
  }
  return openProfile(m);
}

term::Cmd invitesScreen::copy(Model& m) {
  if (code.empty()) {
    notice(m, "There is no new code to copy. A code is shown once, when you make it.");
    return {};
  }
  // The command is returned whether or not the copy is known to have worked; copied only picks the
  // wording of the notice.
  auto [cmd, copied] = copyText(m, code);
  notice(m, copied ? "Copied the code. It is shown above too." : copyMaybeText(m));
  return cmd;
}

std::vector<std::string> invitesScreen::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  const inviteState& s = invites(m);
  auto out = hsc(ctxInvites, {keyBack, keyDown});
  // Offered while the count is unknown too, matching newInviteCmd, which refuses only on a loaded
  // count of 0.
  if (!s.loaded || s.left > 0) vecutil::Append(out, hsc(ctxInvites, {keyNew}));
  if (!code.empty()) vecutil::Append(out, hsc(ctxInvites, {keyCopy}));
  const inviteRow* r = selected(m);
  // The same conditions under which open goes on to a profile, so the hint does not promise more
  // than the key does.
  if (r != nullptr && r->Redeemed && !r->ByKey.empty()) vecutil::Append(out, hsc(ctxInvites, {keyOpen}));
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

lines invitesScreen::codeBox(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  term::Style strong = th.Primary;
  strong.Bold();
  const int cw = term::Width(code);
  // The box adds four columns to the code: a border and a space on each side. In a narrower column
  // the code goes on a single row without a box, cut to what remains after the leading space.
  if (w < cw + 4) return {row(w, false, {plain(" "), styled(term::Truncate(code, std::max(w - 1, 1)), strong)}, {}, th.Selected)};
  auto rule = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "\u2500";
    return s;
  };
  std::vector<seg> top;
  // The title needs 12 columns, so a shorter code gets a plain top edge. With the title the edge
  // is 2 + 12 + (cw - 11) + 1 columns, which is cw + 4 like the other two rows; a code 12 wide
  // gives 16.
  if (cw < 12) {
    top = {styled("\u256d" + rule(cw + 2) + "\u256e", th.Chrome)};
  } else {
    top = {styled("\u256d\u2500", th.Chrome), styled(" New invite ", th.Primary),
           styled(rule(cw - 11) + "\u256e", th.Chrome)};
  }
  return {row(w, false, top, {}, th.Selected),
          row(w, false, {styled("\u2502 ", th.Chrome), styled(code, strong), styled(" \u2502", th.Chrome)}, {},
              th.Selected),
          row(w, false, {styled("\u2570" + rule(cw + 2) + "\u256f", th.Chrome)}, {}, th.Selected)};
}

std::pair<lines, int> invitesScreen::head(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  const inviteState& s = invites(m);
  lines out{textLine(w, "Your invites", th.Primary)};
  if (!s.loaded) {
    if (s.failed) {
      vecutil::Append(out, wrapStyled(s.offline ? "You are offline; your invites are not available."
                                                : "Could not load your invites.",
                                      w, th.Dim));
    } else {
      out.push_back(loadingLine(w, th));
    }
    // Until a list is there, the header ends here with no button, which -1 tells button().
    return {std::move(out), -1};
  }
  out.push_back(textLine(w,
                         s.limit > 0 ? std::to_string(s.left) + " left of " + std::to_string(s.limit)
                                     : std::to_string(s.left) + " left",
                         th.Text));
  int buttonRow = -1;
  if (s.left <= 0) {
    vecutil::Append(out, wrapStyled("You have used all of your invites.", w, th.Dim));
  } else {
    // Taken before the push, so it is the index of the button's own line within the header.
    buttonRow = static_cast<int>(out.size());
    out.push_back(row(w, false, {styled(std::string(newButton), th.Accent)}, {}, th.Selected));
  }
  if (!code.empty()) {
    out.emplace_back();
    vecutil::Append(out, codeBox(m, w));
    vecutil::Append(out, wrapStyled("This code will not be shown again. Press c to copy it now, then send it to the "
                                    "person you want to invite.",
                                    w, th.Warning));
  }
  out.emplace_back();
  return {std::move(out), buttonRow};
}

void invitesScreen::sync(Model& m, int w, int h) {
  const int n = static_cast<int>(invites(m).rows.size());
  // What the header leaves is for rows, and at least one. With a height of 20 and a header of
  // title, count, button and blank line, fit is 16. A new code makes the header taller and so
  // shrinks the list.
  fit = std::max(h - static_cast<int>(head(m, w).first.size()), 1);
  // The list may have become shorter since the last pass, so the cursor is brought into range
  // before the window is placed around it.
  cursor = clamp(cursor, n);
  off = windowFrom(off, cursor, fit, n);
}

namespace {

// A row after the marker: what became of the invite (with the redeemer's name), which takes the room,
// then the word before its date and the date, both in Dim. Where the rows lack room for what they
// say, the word gives way whole, then the date (the kit gives way whole below half the least).
enum inviteCol : uint8_t { iState, iLead, iDate, iCount };

// The two least widths matter when sizing; rowLine leaves them at 0, as it passes widths that are
// already settled.
std::vector<colSpec> inviteColumns(int stateLeast = 0, int leadLeast = 0) {
  std::vector<colSpec> s(iCount);
  s[iState] = {.flex = true, .least = stateLeast};
  s[iLead] = {.least = leadLeast, .yields = 1, .align = colAlign::right, .role = &Theme::Dim};
  s[iDate] = {.least = 10, .yields = 2, .role = &Theme::Dim};
  return s;
}

std::vector<colCell> inviteCells(const inviteRow& r, const Theme& th) {
  if (!r.Redeemed) return {"Not redeemed", "created", dateText(r.Created)};
  // The text is laid out once the cell's width is known, so r and th, held by reference, must
  // outlive the cell. The words take 12 columns: a cell of 20 leaves 8 for the name. When nothing
  // of the name fits, the words stand alone, trimmed to the cell.
  colCell state = colCell::laid([&r, &th](int w) {
    constexpr std::string_view by = "Redeemed by ";
    std::vector<seg> out{plain(std::string(by))};
    if (std::string name = nameTrim(redeemer(r), w - widthOf(by)); !name.empty()) {
      out.push_back(styled(std::move(name), th.Primary));
    } else {
      out = {plain(readableTrim(by, w))};
    }
    return out;
  });
  return {std::move(state), "on", dateText(r.At)};
}

}  // namespace

styledLine invitesScreen::rowLine(const Model& m, const inviteRow& r, bool at, int w, const colWidths& ws) const {
  const Theme& th = modelTheme(m);
  std::vector<seg> line{plain(at ? "> " : "  ")};
  vecutil::Append(line, colSegs(inviteColumns(), ws, inviteCells(r, th), th));
  return row(w, at, line, {}, th.Selected);
}

lines invitesScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const inviteState& s = invites(m);
  lines out = head(m, w).first;
  if (s.loaded) {
    if (s.rows.empty()) vecutil::Append(out, wrapStyled("You have not made any invites yet.", w, th.Dim));
    // Every row is measured, not just those in view, so the columns stay put while scrolling.
    const colWidths& ws = cols_.over(w, s.rows, [&] {
      colMeasure need(iCount);
      for (const inviteRow& r : s.rows) need.take(inviteCells(r, th));
      // A column counts as squeezed below half its least width, so doubling the widest state makes
      // the other columns give way before any state text is cut: 12 columns of text ask for 24.
      // The 2 taken off w is the marker that rowLine puts in front.
      return sizeCols(inviteColumns(2 * need.widest(iState), need.widest(iLead)), need, w - 2);
    });
    const int end = std::min(off + fit, static_cast<int>(s.rows.size()));
    for (int i = off; i < end; ++i) out.push_back(rowLine(m, s.rows[static_cast<size_t>(i)], i == cursor, w, ws));
  }
  return fillLines(std::move(out), h);
}

lines invitesScreen::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled("An invite lets one person join. Each member may give out " + inviteLimitText(m) + ".", w,
                         th.Dim);
  out.emplace_back();
  vecutil::Append(out, wrapStyled("The server keeps only a scrambled copy of a code, so a code is shown once, when "
                                  "you make it. Copy it then. If you lose it, the invite cannot be used and still "
                                  "counts.",
                                  w, th.Dim));
  if (const inviteRow* r = selected(m)) {
    out.emplace_back();
    std::string text;
    if (!r->Redeemed) {
      text = "Made on " + dateText(r->Created) + " and not used yet.";
    } else {
      text = "Redeemed by " + redeemer(*r) + " on " + dateText(r->At) + ".";
      if (!r->ByKey.empty()) text += " Press enter to see their profile.";
    }
    vecutil::Append(out, wrapStyled(text, w, th.Text));
  }
  return fillLines(std::move(out), h);
}

std::optional<buttonSpan> invitesScreen::button(Model& m, int w) {
  const int r = head(m, w).second;
  if (r < 0) return std::nullopt;
  // The button's text is 14 columns wide; in a narrower column the span ends at the column's edge.
  return buttonSpan{.row = r, .x0 = 0, .x1 = std::min(widthOf(newButton), w)};
}

term::Cmd invitesScreen::pressButton(Model& m) { return newInviteCmd(m); }

std::optional<tui::listItems> invitesScreen::listItems(const drawCtx& dc, int w, int) const {
  const Model& m = dc.m;
  const inviteState& s = invites(m);
  const int n = static_cast<int>(s.rows.size());
  if (!s.loaded || n == 0) return std::nullopt;
  auto it = cursorItems(n, off, fit, 1, 0, cursor);
  // Rows are drawn under the header, so the items start at its height.
  it.top = static_cast<int>(head(m, w).first.size());
  return it;
}

// The index is taken as given; selected answers null for one outside the rows, and the next sync
// clamps it.
bool invitesScreen::pickItem(Model&, int i) { return cursor = i, true; }

void registerInvites() {
  registerGotoScreen(invitesLetter,
                     [](Model&) -> std::shared_ptr<screen> { return std::make_shared<invitesScreen>(); });
  registerContext(typeid(invitesScreen), ctxInvites);
  // Both answers are handled by message type, not by the screen, so they update the model even
  // when no INVITES screen is held.
  handle<invitesMsg, onInvites>();
  handle<inviteMadeMsg, onInviteMade>();
}

}  // namespace nuvrel::tui
