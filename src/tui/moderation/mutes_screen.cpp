/*
 * Shows mutes and blocks as one list grouped by kind, and ties the messages, the screen and the
 * mute key to their handlers. Two counts run side by side: cursor counts rows as mutesFlat orders
 * them, while offset and fit count drawn lines, headings included. sync brings both in line with
 * the current lists and size, and view and listItems rely on what it stored. An open question or
 * keyword prompt is served by typed, other keys by key. Writes pass through gateWrite, and their
 * results come back through onMuteDone and onBlockDone.
 */
#include <algorithm>
#include <utility>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/list_nav.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/mutes.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

constexpr int keywordMax = 256;
constexpr size_t valueShown = 40;

// A block and a muted person read the same here; muteQuestion tells them apart by its verb. A kind
// without a case of its own reads "entry".
std::string targetText(const muteRow& t) {
  const std::string v = cutCodePoints(t.Value, valueShown);
  const std::string& k = t.Kind;
  if (k == "tag") return "tag " + v;
  if (k == "user" || k == "block") return "person " + v;
  if (k == "nuvrel") return "nuvrel " + v;
  if (k == "keyword") return "keyword \"" + v + "\"";
  if (k == "district") return "district " + v;
  if (k == "subnuvrel") return "subnuvrel " + v;
  return "entry " + v;
}

// Handed to gateWrite beside the write. It gets only the model, so it finds the screen through the
// mute state, where there may be none.
void clearRemoving(Model& m) {
  if (mutesScreen* s = mutesOf(m).mutesScr.get()) s->removing = false;
}

void clearSending(Model& m) {
  if (mutesScreen* s = mutesOf(m).mutesScr.get()) s->sending = false;
}

}  // namespace

std::string muteQuestion(const muteRow& target) {
  if (target.Kind == "block") return "Unblock " + targetText(target) + "? y/n";
  return "Remove the mute on " + targetText(target) + "? y/n";
}

// Headings and rows as drawn. Blocks A and B with tag T give five entries: "Blocked · 2", A with
// idx 0, B with idx 1, "Tags · 1", T with idx 2.
std::vector<muteEntry> mutesScreen::entries(const Model& m) const {
  std::vector<muteRow> all = blockMuteRows(m);
  std::vector<muteEntry> out;
  int idx = 0;
  for (const muteKind& k : muteKinds()) {
    auto n = std::ranges::count(all, std::string(k.kind), &muteRow::Kind);
    if (n == 0) continue;
    out.push_back({.head = true, .text = std::string(k.heading) + " \u00b7 " + std::to_string(n)});
    for (const auto& r : all) {
      // Only rows advance idx, which keeps it equal to the row's place in mutesFlat.
      if (r.Kind == k.kind) out.push_back({.text = r.Value, .idx = idx++});
    }
  }
  return out;
}

std::optional<muteRow> mutesScreen::selected(const Model& m) const {
  auto flat = mutesFlat(m);
  // On an empty list the cursor is 0 and the size is 0, so nothing is selected.
  if (cursor < 0 || cursor >= static_cast<int>(flat.size())) return std::nullopt;
  return flat[static_cast<size_t>(cursor)];
}

int mutesScreen::cursorEntry(const Model& m) const {
  auto es = entries(m);
  for (size_t i = 0; i < es.size(); ++i) {
    if (!es[i].head && es[i].idx == cursor) return static_cast<int>(i);
  }
  return 0;
}

term::Cmd mutesScreen::key(Model& m, keyID id, const term::Key&) {
  if (moveCursor(cursor, id, static_cast<int>(mutesFlat(m).size()), fit)) return {};
  switch (id) {
    case keyBack: return pop(m);
    case keyNew:
      adding = newEditor(edLine, keywordMax);
      // A new number for each prompt keeps results of an earlier one from closing this one.
      // sending is cleared as well, since that earlier write may still be out.
      addingID = uid(m);
      sending = false;
      return {};
    case keyHide:
      if (auto r = selected(m); r && !removing) {
        confirm = true;
        // A copy, not an index: the lists may reload and shift while the question is open.
        target = *r;
      }
      return {};
    default: return {};
  }
}

term::Cmd mutesScreen::typed(Model& m, const term::Msg& msg) {
  if (confirm) {
    const auto* k = msg.as<term::KeyPressMsg>();
    if (!k) return {};
    // The first key press answers the question, whichever it is; only y goes on to remove.
    confirm = false;
    if (keyName(*k) != "y") return {};
    muteRow t = std::exchange(target, muteRow{});
    auto rows = blockMuteRows(m);
    // The entry may have gone while the question stood. Kind is compared along with ID, so a mute
    // is never taken for a block with the same number.
    if (std::ranges::none_of(rows, [&](const muteRow& r) { return r.ID == t.ID && r.Kind == t.Kind; })) {
      notice(m, t.Kind == "block" ? "That block is already gone." : "That mute is already gone.");
      return {};
    }
    // Blocks a second removal until the result arrives or clearRemoving runs.
    removing = true;
    muteState& s = mutesOf(m);
    if (t.Kind == "block") {
      auto b = std::ranges::find(s.blocks, t.ID, &blockRow::ID);
      // The row holds only the cleaned handle, so the raw key is looked up in the block list.
      std::string key = b != s.blocks.end() ? b->Key : std::string();
      auto write = [key, t](Model& mm) -> term::Cmd { return cmdUnblockID(mm, key, t.Value, t.ID); };
      return gateWrite(m, "unblocking", "block:" + std::to_string(t.ID), write, {clearRemoving});
    }
    auto raw = std::ranges::find(s.mutesRaw, t.ID, &client::Mute::ID);
    client::Mute rec;
    if (raw != s.mutesRaw.end()) rec = *raw;
    // The row's ID is the one that counts, even when no raw record was found to supply kind and
    // value.
    rec.ID = t.ID;
    auto write = [t, rec](Model& mm) -> term::Cmd { return cmdRemoveMute(mm, t, rec); };
    return gateWrite(m, "removing the mute", "mute:" + std::to_string(t.ID), write, {clearRemoving});
  }
  if (!adding) return {};
  if (const auto* p = msg.as<term::PasteMsg>()) {
    if (!p->text.empty()) adding->insert(p->text);
    return {};
  }
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  std::string n = keyName(*k);
  if (n == "esc") {
    adding.reset();
    // A keyword already sent is not called back. Its result still gives its notice and reloads the
    // lists, but finds no prompt to close.
    sending = false;
    return {};
  }
  if (n == "enter") {
    std::string text(strutil::TrimSpace(adding->text()));
    // Spaces alone are not sent, and a second enter does nothing while the first is out.
    if (text.empty() || sending) return {};
    sending = true;
    // The prompt's number is taken now, because addingID changes when another prompt opens.
    auto write = [text, form = addingID](Model& mm) -> term::Cmd {
      // The words are made for the notice, which then reads: Muted the keyword "foo".
      return cmdAddMuteFrom(mm, "keyword", text, "the keyword \"" + text + "\"", form);
    };
    return gateWrite(m, "muting", "keyword:" + text, write, {clearSending});
  }
  adding->key(*k, std::max(listW - 3, 2));
  return {};
}

std::string mutesScreen::prompt(const drawCtx&) const { return confirm ? muteQuestion(target) : std::string(); }

std::vector<std::string> mutesScreen::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  if (confirm) return {"y yes", "n no"};
  if (adding) return {"enter mute", "esc cancel"};
  auto out = hsc(ctxMutes, {keyBack, keyQuit, keyDown, keyHide, keyNew});
  // D needs an entry, and does nothing while a removal is out.
  if (!selected(m) || removing) dropHints(out, ctxMutes, {keyHide});
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

void mutesScreen::sync(Model& m, int w, int h) {
  listW = w;
  // The keyword prompt takes the two bottom lines that view gives it. At least one line remains,
  // so the scrolling below always has room for the cursor.
  fit = std::max(adding ? h - 2 : h, 1);
  // Must come before cursorEntry: after the list has shrunk, the old cursor would match no row.
  cursor = clamp(cursor, static_cast<int>(mutesFlat(m).size()));
  int n = static_cast<int>(entries(m).size());
  int p = cursorEntry(m);
  int top = p == 1 ? 0 : p;  // the first heading stays in view
  if (top < offset) offset = top;
  if (p >= offset + fit) offset = p - fit + 1;
  // Pulls the view back when the list got shorter; a list that fits whole starts at 0.
  offset = std::clamp(offset, 0, std::max(n - fit, 0));
}

lines mutesScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const muteState& s = mutesOf(m);
  auto es = entries(m);
  lines out;
  // The empty text waits for a mute list to have arrived. Before that an empty list only means
  // that nothing is known yet.
  if (s.mutesOK && es.empty()) {
    vecutil::Append(out, wrapStyled("You have not muted anything.", w, th.Dim));
    out.push_back(blankLine(w));
    vecutil::Append(out, wrapStyled("Press x on a thread, a post, a conversation or a person to mute them, or n to "
                                    "mute a keyword.",
                                    w, th.Dim));
  } else if (!s.mutesOK) {
    out.push_back(loadingLine(w, th));
  }
  int end = std::min(offset + fit, static_cast<int>(es.size()));
  for (int i = offset; i < end; ++i) {
    const muteEntry& e = es[static_cast<size_t>(i)];
    if (e.head) {
      out.push_back(textLine(w, e.text, th.Dim));
      continue;
    }
    bool on = e.idx == cursor;
    out.push_back(row(w, on, {plain(on ? ">" : " "), plain(" "), plain(e.text)}, {}, th.Selected));
  }
  if (adding) {
    out = fillLines(std::move(out), std::max(h - 2, 0));
    out.push_back(textLine(w, "Mute keyword", th.Accent));
    vecutil::Append(out, indentLines(adding->view(dc, std::max(w - 2, 2), 1, true, lookOf(th)), w));
  }
  return fillLines(std::move(out), h);
}

lines mutesScreen::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled("Mutes apply to what you see, and to nobody else. The people you mute are not told.", w,
                         th.Dim);
  out.push_back(blankLine(w));
  vecutil::Append(out, wrapStyled("A block goes further: someone you block cannot message or follow you, and you "
                                  "see nothing of theirs. They are not told either. Press x on a person, then b, "
                                  "to block them.",
                                  w, th.Dim));
  out.push_back(blankLine(w));
  vecutil::Append(out, wrapStyled("Press D to remove the selected mute or block, n to mute a keyword.", w, th.Dim));
  return fillLines(std::move(out), h);
}

std::optional<tui::listItems> mutesScreen::listItems(const drawCtx& dc, int, int) const {
  const Model& m = dc.m;
  if (!mutesOf(m).mutesOK) return std::nullopt;
  auto es = entries(m);
  if (es.empty()) return std::nullopt;
  int first = offset;
  int drawn = std::min(fit, static_cast<int>(es.size()) - first);
  tui::listItems it{.top = 0,
                    .rowH = 1,
                    .gap = 0,
                    .first = first,
                    .count = static_cast<int>(es.size()),
                    .drawn = drawn,
                    .cur = cursorEntry(m)};
  return it;
}

bool mutesScreen::pickItem(Model& m, int i) {
  auto es = entries(m);
  if (i < 0 || i >= static_cast<int>(es.size()) || es[static_cast<size_t>(i)].head) return false;
  // i is a drawn line and the cursor a row number, so the entry's idx is taken. Headings were
  // refused above and leave the cursor alone.
  cursor = es[static_cast<size_t>(i)].idx;
  return true;
}

term::Cmd mutesScreen::liveVisible(Model& m, bool) { return join({refreshMutes(m), refreshBlocks(m)}); }

void registerMutes() {
  handle<mutesMsg, onMutes>();
  handle<blocksMsg, onBlocks>();
  handle<muteDoneMsg, onMuteDone>();
  handle<blockDoneMsg, onBlockDone>();
  registerRefreshKey("mutes", [](Model& m, std::string_view) { return refreshMutes(m); });
  registerGotoScreen("u", [](Model& m) -> std::shared_ptr<screen> {
    muteState& s = mutesOf(m);
    // Made once and kept, so the cursor survives leaving the screen and the result handlers can
    // reach it.
    if (!s.mutesScr) s.mutesScr = std::make_shared<mutesScreen>();
    return s.mutesScr;
  });
  registerContext(typeid(mutesScreen), ctxMutes);
  registerKeyTaker(keyMute, [](Model& m, helpCtx) -> std::optional<term::Cmd> { return openMuteChooser(m); });
}

}  // namespace nuvrel::tui
