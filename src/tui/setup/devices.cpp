/*
 * Shows the keys of the member's account, one per device, and removes a chosen one after a y/n
 * question. cmdDevices fetches the list and onDevices stores it in m.dev, which the screen reads
 * to draw its rows and to decide what may be removed. A removal goes from key(), which asks, to
 * typed(), which checks again and sends it through gateWrite, and then to onDeviceRemoved, which
 * fetches the list anew. The current computer's key and the last permanent key are refused
 * throughout. registerDevices ties the messages and the key context to all this.
 */
#include "tui/setup/devices.hpp"

#include <algorithm>
#include <typeindex>

#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "term/utf8.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/list_nav.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

namespace {

constexpr size_t nameMax = 40;  // code points of a label shown whole
constexpr std::string_view thisComputer = "this computer";
constexpr std::string_view kDot = " \u00b7 ";

// The items take what the date leaves; the date stands at the row's end.
const std::vector<colSpec>& deviceColumns() {
  static const std::vector<colSpec> cols{{.flex = true}, {.align = colAlign::right}};
  return cols;
}

// Creates the state on first use. Code that only reads goes to m.dev itself and must allow for its
// being null.
deviceState& devs(Model& m) {
  if (!m.dev) m.dev.emplace();
  return *m.dev;
}

// Null until goDevices has made the screen, so callers test it.
devicesScreen* screenOf(Model& m) { return dynamic_cast<devicesScreen*>(m.devicesScr.get()); }

// The pointer leads into m.dev->rows and is good only until onDevices replaces them.
const deviceRow* findRow(const Model& m, int64_t id) {
  if (!m.dev) return nullptr;
  for (const deviceRow& r : m.dev->rows) {
    if (r.ID == id) return &r;
  }
  return nullptr;
}

term::Cmd onDevicesMsg(Model& m, const devicesMsg& msg) {
  onDevices(m, msg.keys, msg.err);
  return {};
}

term::Cmd onDeviceRemovedMsg(Model& m, const deviceRemovedMsg& msg) {
  return onDeviceRemoved(m, msg.id, msg.shown, msg.err);
}

}  // namespace

std::vector<deviceRow> rowDevices(const std::vector<client::KeyInfo>& keys) {
  std::vector<deviceRow> out;
  out.reserve(keys.size());
  for (const client::KeyInfo& k : keys) {
    // Labels are cleaned and brought to one line here, once, because each key has a single row in
    // the list.
    out.push_back(deviceRow{.ID = k.ID,
                   .Label = oneLine(cleanTitle(k.Label)),
                   .Added = unixMs(k.CreatedAt),
                   .Current = k.Current,
                   .Expires = unixMs(k.ExpiresAt)});
  }
  // This computer's key comes first, then the newest, and the higher ID settles equal times. The
  // order does not depend on how the board lists the keys.
  std::stable_sort(out.begin(), out.end(), [](const deviceRow& a, const deviceRow& b) {
    if (a.Current != b.Current) return a.Current;
    if (a.Added != b.Added) return a.Added > b.Added;
    return a.ID > b.ID;
  });
  return out;
}

// Counts code points, not bytes or cells. A label of 40 stands whole; one of 41 is cut to its
// first 39 and an ellipsis, which makes 40 again.
std::string deviceName(const deviceRow& r) {
  if (r.Label.empty()) return "unlabelled key #" + std::to_string(r.ID);
  std::string_view rest = r.Label;
  size_t n = 0, cut39 = 0;
  while (!rest.empty()) {
    auto [cp, len] = term::DecodeOneUTF8(rest);
    // Steps at least one byte, so the loop ends even if the decoder reports a length of 0.
    rest.remove_prefix(std::max<size_t>(len, 1));
    // The byte offset just after the 39th code point, so the cut never splits a character.
    if (++n == nameMax - 1) cut39 = r.Label.size() - rest.size();
  }
  if (n > nameMax) return "\"" + r.Label.substr(0, cut39) + "…\"";
  return "\"" + r.Label + "\"";
}

std::string tempUntil(const deviceRow& r) {
  if (r.Expires <= 0) return {};
  return "until " + clockUTC(r.Expires) + " UTC";
}

std::string tempMark(const deviceRow& r) {
  if (r.Expires <= 0) return {};
  return "temporary · " + tempUntil(r);
}

// Temporary keys are left out, as they end by themselves and cannot keep the account reachable.
// Gives 0 when there is no list yet, which is why removeRefusal looks at loaded first.
int permanentKeys(const Model& m) {
  if (!m.dev) return 0;
  return static_cast<int>(std::count_if(m.dev->rows.begin(), m.dev->rows.end(),
                                        [](const deviceRow& r) { return r.Expires == 0; }));
}

// Empty when the key may be removed, else the words for the status line. With one permanent and
// two temporary keys, the permanent one is refused, since permanentKeys is 1, while either
// temporary one can go unless it is this computer's.
std::string removeRefusal(const Model& m, const deviceRow& r) {
  if (r.Current) {
    return "That is this computer's key. Removing it here would sign this computer out for good; remove it from "
           "another device instead.";
  }
  if (m.dev && m.dev->loaded && r.Expires == 0 && permanentKeys(m) < 2) {
    return "That is your only key. An account must keep at least one; link another device first (l on your "
           "profile).";
  }
  return {};
}

namespace {

// A row's items in at most w cells, " · " between them. What tells the member which key this is and
// when it stops working goes whole or not at all, in this order: "this computer", the temporary
// mark, its end; the name gives way first, cut readably, and shows only beside all of them.
std::vector<seg> deviceItems(const deviceRow& r, int w, const Theme& th) {
  struct item {
    std::string text;
    const term::Style* st;
  };
  std::vector<item> marks;
  if (r.Current) marks.push_back({std::string(thisComputer), &th.Accent});
  if (r.Expires > 0) {
    marks.push_back({"temporary", &th.Warning});
    marks.push_back({tempUntil(r), &th.Warning});
  }
  const int dot = widthOf(kDot);
  size_t fit = 0;
  int used = 0;
  for (; fit < marks.size(); ++fit) {
    const int need = widthOf(marks[fit].text) + (fit > 0 ? dot : 0);
    // Stops at the first mark that does not fit, so a later, shorter one never appears without
    // those before it. In 20 cells "this computer" (13) fits, but " · temporary" (12 more) does
    // not.
    if (used + need > w) break;
    used += need;
  }
  std::string name;
  // The name gets what is left after the marks and one more dot: beside "this computer" in 30
  // cells that is 30 - 13 - 3 = 14.
  if (fit == marks.size()) name = readableTrim(deviceName(r), fit > 0 ? w - used - dot : w);
  std::vector<seg> out;
  auto add = [&](std::string text, const term::Style& st) {
    if (!out.empty()) out.push_back(plain(std::string(kDot)));
    out.push_back(styled(std::move(text), st));
  };
  // The name stands after "this computer", before the temporary mark.
  const size_t nameAt = r.Current ? 1 : 0;
  for (size_t i = 0; i < fit; ++i) {
    if (i == nameAt && !name.empty()) add(name, th.Text);
    add(marks[i].text, *marks[i].st);
  }
  // Used when no drawn mark stands at the name's place: for a permanent key, either alone in its
  // row or after "this computer".
  if (nameAt >= fit && !name.empty()) add(name, th.Text);
  return out;
}

enum deviceCol : uint8_t { dcItems, dcAdded, dcCount };

// When a key was added, in the cells its column has: " added " and the date, else the date alone.
std::vector<seg> addedSegs(const deviceRow& r, int w, const Theme& th) {
  const std::string date = dateText(r.Added);
  if (const std::string added = "added " + date; widthOf(added) <= w) return {styled(added, th.Dim)};
  if (widthOf(date) <= w) return {styled(date, th.Dim)};
  return {};
}

// The cells hold references to r and th and are laid out later, once a width is known, so both
// must outlive them.
std::vector<colCell> deviceCells(const deviceRow& r, const Theme& th) {
  return {colCell::laid([&r, &th](int w) { return deviceItems(r, w, th); }),
          colCell::laid([&r, &th](int w) { return addedSegs(r, w, th); })};
}

}  // namespace

// The rows' columns for w cells after the cursor's mark. The date gives way to the items: it loses
// "added" where the widest row would not show whole beside it, and goes where even the date alone
// would cut one.
const colWidths& devicesScreen::widths(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  const std::vector<deviceRow>& rows = m.dev->rows;
  return cols_.over(w, rows, [&] {
    colMeasure need(dcCount);
    for (const deviceRow& r : rows) need.take(deviceCells(r, th));
    const int items = need.widest(dcItems);
    // One date is measured to stand for the width of them all.
    const int date = widthOf(dateText(0));
    std::vector<colSpec> cols = deviceColumns();
    // Chooses the date column's limit. If the items need 40 cells and a date 10, "added " and the
    // date need 16: at w 57 all of it fits (40 + 1 + 16), at 56 only the date is kept (40 + 1 + 10
    // = 51), and below 51 the column gets 0.
    cols[dcAdded].most = items + 1 + need.widest(dcAdded) <= w ? colUnbounded : items + 1 + date <= w ? date : 0;
    return sizeCols(cols, need, w);
  });
}

// ---- the screen ----

term::Cmd devicesScreen::init(Model& m) {
  // Drops a question left open earlier, so that a key press on arrival cannot answer it.
  confirm = false;
  return cmdDevices(m);
}

// Returns a copy, so the result stays usable if the list is replaced. An empty list gives nullopt,
// because cursor 0 is already past its end.
std::optional<deviceRow> devicesScreen::selected(const Model& m) const {
  if (!m.dev || cursor < 0 || cursor >= static_cast<int>(m.dev->rows.size())) return std::nullopt;
  return m.dev->rows[static_cast<size_t>(cursor)];
}

std::string devicesScreen::prompt(const drawCtx&) const {
  if (!confirm) return {};
  return "Remove the key " + deviceName(target) + ", added " + dateText(target.Added) +
         "? It stops working at once. y/n";
}

std::vector<std::string> devicesScreen::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  if (confirm) return {"y yes", "n no"};
  auto out = hsc(ctxDevices, {keyBack, keyQuit, keyDown});
  auto r = selected(m);
  // The hint for removing shows only when key() would go on to ask.
  if (r && !removing && removeRefusal(m, *r).empty()) {
    if (std::string h = hintFor(keyHide, ctxDevices); !h.empty()) out.push_back(h);
  }
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

term::Cmd devicesScreen::key(Model& m, keyID id, const term::Key&) {
  const int n = m.dev ? static_cast<int>(m.dev->rows.size()) : 0;
  if (moveCursor(cursor, id, n, fit)) return {};
  if (id == keyBack) return pop(m);
  if (id != keyHide) return {};
  auto r = selected(m);
  if (!r) {
    notice(m, "There is no device selected.");
    return {};
  }
  // One removal at a time: until the running one ends, the key is ignored without a notice.
  if (removing) return {};
  if (std::string why = removeRefusal(m, *r); !why.empty()) {
    notice(m, std::move(why));
    return {};
  }
  confirm = true;
  // The whole row is copied, so a refresh that moves the rows cannot change which key the question
  // is about.
  target = *r;
  return {};
}

// Takes the answer to the question. The first key press closes it whatever the key, and only "y"
// goes on; messages that are not key presses leave it open.
term::Cmd devicesScreen::typed(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  confirm = false;
  deviceRow t = std::exchange(target, deviceRow{});
  if (keyName(*k) != "y") return {};
  // The list may have been refreshed since the question was put, so the key is looked up again by
  // its ID and the refusals are checked against the present rows.
  const deviceRow* now = findRow(m, t.ID);
  if (now == nullptr) {
    notice(m, "That key is already gone.");
    return {};
  }
  t.Current = now->Current;
  if (std::string why = removeRefusal(m, t); !why.empty()) {
    notice(m, std::move(why));
    return {};
  }
  if (!m.d.API) return {};
  std::string shown = "the key " + deviceName(t);
  // Set before the write is handed over, so no second removal can start meanwhile. It is cleared
  // by onDeviceRemoved once the call has answered, or by the last function given to gateWrite.
  removing = true;
  const int64_t id = t.ID;
  return gateWrite(
      m, "removing a device", "device:" + std::to_string(id),
      [api = m.d.API, c = ctx(m.d), id, shown]() -> term::Cmd {
        return [api, c, id, shown]() -> term::Msg {
          Status st = api->RemoveKey(c, id);
          return deviceRemovedMsg{.id = id, .shown = shown, .err = st ? Error() : st.error()};
        };
      },
      {[](Model& mm) {
        // The screen is looked up afresh instead of being captured, so this does not depend on its
        // lifetime.
        if (auto* s = screenOf(mm)) s->removing = false;
      }});
}

// Builds the lines above the rows, whose number varies with the width and the state. sync,
// listItems and view all call it, and must do so with the same width for the rows to stand where
// they are expected.
lines devicesScreen::head(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  const deviceState* d = m.dev.get();
  lines out{textLine(w, "Your devices", th.Primary)};
  if (d == nullptr || !d->loaded) {
    if (d != nullptr && d->failed && d->offline) {
      vecutil::Append(out, wrapStyled("You are offline; your devices are not available.", w, th.Dim));
    } else if (d != nullptr && d->failed) {
      vecutil::Append(out, wrapStyled(d->errText.empty() ? "Could not load your devices."
                                                         : "Could not load your devices: " + d->errText,
                                      w, th.Error));
    } else {
      out.push_back(loadingLine(w, th));
    }
    return out;
  }
  out.push_back(textLine(w, plural(static_cast<int64_t>(d->rows.size()), "key", "keys") + ", one per device", th.Text));
  // A failed refresh leaves the earlier rows on show under a warning. d->at is written only on
  // success, so it still gives the time of those rows.
  if (d->failed) {
    std::string line = d->offline ? "You are offline; this is the list as it was at " +
                                        clockUTC(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                     d->at.time_since_epoch())
                                                     .count()) +
                                        " UTC."
                                  : "Could not refresh the list: " + d->errText;
    vecutil::Append(out, wrapStyled(line, w, th.Warning));
  }
  out.push_back(blankLine(w));
  return out;
}

void devicesScreen::sync(Model& m, int w, int h) {
  const int n = m.dev ? static_cast<int>(m.dev->rows.size()) : 0;
  // At least one row is counted even when the head fills the height. The cursor is brought into
  // range next, because the window is then placed around it.
  fit = std::max(h - static_cast<int>(head(m, w).size()), 1);
  cursor = clamp(cursor, n);
  off = windowFrom(off, cursor, fit, n);
}

std::optional<tui::listItems> devicesScreen::listItems(const drawCtx& dc, int w, int) const {
  const Model& m = dc.m;
  // Offers no items while the question is open, so the selection cannot be moved from here under
  // it.
  if (!m.dev || !m.dev->loaded || m.dev->rows.empty() || confirm) return std::nullopt;
  auto it = cursorItems(static_cast<int>(m.dev->rows.size()), off, fit, 1, 0, cursor);
  it.top = static_cast<int>(head(m, w).size());
  return it;
}

bool devicesScreen::pickItem(Model&, int i) { return cursor = i, true; }

lines devicesScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = head(m, w);
  if (m.dev && m.dev->loaded) {
    const auto& rows = m.dev->rows;
    // Two cells are kept back for the cursor's mark, "> " or two blanks.
    const colWidths& ws = widths(m, w - 2);
    // With off 10, fit 5 and 12 rows, only rows 10 and 11 are drawn; fillLines makes up the
    // height.
    const int end = std::min(off + fit, static_cast<int>(rows.size()));
    for (int i = std::max(off, 0); i < end; ++i) {
      std::vector<seg> line{plain(i == cursor ? "> " : "  ")};
      vecutil::Append(line, colSegs(deviceColumns(), ws, deviceCells(rows[static_cast<size_t>(i)], th), th));
      out.push_back(row(w, i == cursor, line, {}, th.Selected));
    }
  }
  return fillLines(std::move(out), h);
}

lines devicesScreen::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled(
      "Each device signed in to your account has its own key. Removing a key signs that device out for good; to use "
      "it again, link it again (l on your profile).",
      w, th.Dim);
  out.push_back(blankLine(w));
  vecutil::Append(out, wrapStyled("If you lose a computer, remove its key here from another device. This computer's "
                                  "key cannot be removed from here, and the last key cannot be removed at all.",
                                  w, th.Dim));
  out.push_back(blankLine(w));
  vecutil::Append(out, wrapStyled("The server does not record when a key was last used.", w, th.Dim));
  if (auto r = selected(m)) {
    std::string p = deviceName(*r) + ", added " + utcText(r->Added) + ".";
    if (r->Current) p += " This is the key this computer signed in with.";
    if (r->Expires > 0) {
      p += " A temporary device: its key stops working at " + utcText(r->Expires) + ", and it is removed then.";
    }
    out.push_back(blankLine(w));
    vecutil::Append(out, wrapStyled(p, w, th.Text));
  }
  return fillLines(std::move(out), h);
}

// ---- model operations ----

term::Cmd goDevices(Model& m) {
  m.overlay.reset();
  // The screen is made once and used again on later visits, so its cursor is kept between them.
  if (!m.devicesScr) m.devicesScr = std::make_shared<devicesScreen>();
  return goTo(m, m.devicesScr.share());
}

term::Cmd cmdDevices(Model& m) {
  if (!m.d.API) return {};
  // The API and context are captured by value: the command runs later and does not touch the
  // model, which changes only when devicesMsg is handled.
  return [api = m.d.API, c = ctx(m.d)]() -> term::Msg {
    auto keys = api->ListKeys(c);
    if (!keys) return devicesMsg{{}, keys.error()};
    return devicesMsg{std::move(*keys), {}};
  };
}

void onDevices(Model& m, const std::vector<client::KeyInfo>& keys, const Error& err) {
  deviceState& d = devs(m);
  // On failure only the failure fields change. loaded, rows and at stay as they were, which lets
  // head() choose between a plain error and a warning over the old list.
  if (err) {
    d.failed = true;
    d.offline = client::IsOffline(err);
    d.errText.clear();
    if (d.offline) {
      m.offline = true;
    } else {
      d.errText = writeFailText(m, err);
    }
    return;
  }
  m.offline = false;
  d.loaded = true;
  d.failed = false;
  d.offline = false;
  d.errText.clear();
  d.at = now(m.d);
  d.rows = rowDevices(keys);
  // The new list may be shorter, so the cursor is brought back into range at once, before a key
  // can act on it.
  if (auto* s = screenOf(m)) s->cursor = clamp(s->cursor, static_cast<int>(d.rows.size()));
}

// shown was worded before the call, because the row may no longer exist when the answer comes.
term::Cmd onDeviceRemoved(Model& m, int64_t, const std::string& shown, const Error& err) {
  if (auto* s = screenOf(m)) s->removing = false;
  if (err) {
    failWrite(m, "removing a device", "remove " + shown, err);
  } else {
    m.offline = false;
    notice(m, "Removed " + shown + ". It can no longer sign in.");
  }
  // Fetches the list after a failure too: a lost answer does not prove that the key is still
  // there.
  return cmdDevices(m);
}

void registerDevices() {
  handle<devicesMsg, onDevicesMsg>();
  handle<deviceRemovedMsg, onDeviceRemovedMsg>();
  registerContext(typeid(devicesScreen), ctxDevices);
}

}  // namespace nuvrel::tui
