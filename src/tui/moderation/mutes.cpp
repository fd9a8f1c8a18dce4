/*
 * Each load or write here is a command that captures the API, cache or layer handle, a context and
 * copies of its strings, and answers with a message. The on... handlers then put that message into
 * the mute state and the status line. A finished write never edits the lists itself: its handler
 * asks for them again. Mutes can arrive twice, from the saved copy and from the board, so a flag
 * decides which answer counts; blocks come from the board alone.
 */
#include "tui/moderation/mutes.hpp"

#include <algorithm>
#include <utility>

#include "base/strutil.hpp"
#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "tui/core/deps.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The open conversation is with that person: the reader closes.
void closeConvWith(Model& m, const std::string& key) {
  // No reader, or a reader without a conversation, gives null here, and then nothing closes.
  if (const convView* c = m.reader ? readerConv(*m.reader) : nullptr; c && strutil::EqualFold(c->withKey, key)) {
    closeReader(m);
  }
}

}  // namespace

const std::vector<muteKind>& muteKinds() {
  // This order decides both the headings and the cursor's numbering on the MUTES screen. A row is
  // listed only when its kind is in this table.
  static const std::vector<muteKind> kinds{
      {"block", "Blocked"},      {"user", "People"}, {"district", "Districts"}, {"nuvrel", "Nuvrels"},
      {"subnuvrel", "Subnuvrels"}, {"tag", "Tags"},  {"keyword", "Keywords"},   {"other", "Other"},
  };
  return kinds;
}

muteState& mutesOf(Model& m) {
  // Created on first use, so callers always get a state they can write to. The const overload
  // cannot create one and lends a shared empty state instead.
  if (!m.muting) m.muting.emplace();
  return *m.muting;
}

const muteState& mutesOf(const Model& m) {
  static const muteState none{};
  return m.muting ? *m.muting : none;
}

blockRow rowBlock(const client::Block& b) {
  std::string shown = cleanHandle(b.Handle);
  // A handle of nothing but spaces counts as blank too. Only the shown text changes; Key stays as
  // received for comparing and for the unblock result.
  if (strutil::TrimSpace(shown).empty()) shown = "(blank)";
  return {.ID = b.ID, .Key = b.Handle, .Shown = std::move(shown)};
}

// The quiet flag rides along in the message, because onMutes decides there whether a failure is
// told to the member.
term::Cmd refreshMutesQuiet(Model& m, bool quiet) {
  return refresh(m, "mutes", false, [&m, quiet](bool) -> term::Cmd {
    if (!m.d.Layer) return {};
    return [layer = m.d.Layer, c = ctx(m.d), quiet]() -> term::Msg {
      auto r = layer->RefreshMutes(c);
      if (!r) return mutesMsg{.err = r.error(), .fresh = true, .quiet = quiet};
      return mutesMsg{.list = std::move(r->Value), .offline = r->Offline, .fresh = true, .quiet = quiet};
    };
  });
}

term::Cmd refreshMutes(Model& m) { return refreshMutesQuiet(m, true); }

term::Cmd refreshBlocks(Model& m) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d)]() -> term::Msg {
    auto r = api->Blocks(c);
    if (!r) return blocksMsg{.err = r.error()};
    return blocksMsg{.list = std::move(*r)};
  };
}

term::Cmd cmdMutes(Model& m) {
  // Stays an empty command when there is no cache. The fresh load beside it is not quiet, since
  // the member has just opened the list and should hear of a failure.
  term::Cmd saved;
  if (m.d.Layer && m.d.Layer->Cache) {
    saved = [store = m.d.Layer->Cache]() -> term::Msg {
      auto e = store->Mutes();
      // With nothing saved the message is empty, so mutesOK stays false and the screen goes on
      // showing that it loads.
      if (!e) return {};
      return mutesMsg{.list = std::move(e->Value)};
    };
  }
  return join({saved, refreshMutesQuiet(m, false), refreshBlocks(m)});
}

void onMutes(Model& m, const mutesMsg& msg) {
  muteState& s = mutesOf(m);
  if (msg.err) {
    // A failure leaves the rows and flags as they were, so a list already shown stays up.
    if (msg.fresh && !msg.quiet) fail(m, "load your mutes", msg.err);
    return;
  }
  if (msg.fresh) {
    s.mutesFresh = true;
    noteFresh(m, msg.offline);
  } else if (s.mutesFresh) {
    return;  // a saved copy never overwrites a fresh answer
  }
  // Rows and raw records are replaced together from one list: the removal on the MUTES screen
  // finds the raw record by the row's ID.
  s.mutes = rowMutes(msg.list);
  s.mutesRaw = msg.list;
  s.mutesOK = true;
}

void onBlocks(Model& m, const blocksMsg& msg) {
  // The old blocks stay when the load fails; clearing comes only after this check.
  if (msg.err) return;
  muteState& s = mutesOf(m);
  s.blocks.clear();
  for (const auto& b : msg.list) s.blocks.push_back(rowBlock(b));
}

std::vector<muteRow> blockMuteRows(const Model& m) {
  const muteState& s = mutesOf(m);
  std::vector<muteRow> out;
  // The row carries only the shown handle. Whoever needs the raw key must find the block again by
  // ID.
  for (const auto& b : s.blocks) out.push_back({.ID = b.ID, .Kind = "block", .Value = b.Shown});
  out.insert(out.end(), s.mutes.begin(), s.mutes.end());
  return out;
}

std::vector<muteRow> mutesFlat(const Model& m) {
  std::vector<muteRow> all = blockMuteRows(m), out;
  // One pass per kind keeps the order within a kind. With block A, then tag T and user U in the
  // mute list, the result is A, U, T. mutesScreen::entries numbers its rows by the same passes,
  // and the two must agree.
  for (const muteKind& k : muteKinds()) {
    for (const auto& r : all) {
      if (r.Kind == k.kind) out.push_back(r);
    }
  }
  return out;
}

// The form number comes back in the result, so that onMuteDone closes only the prompt that sent
// it. 0 matches no prompt.
term::Cmd cmdAddMuteFrom(Model& m, std::string kind, std::string value, std::string shown, int64_t form) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), kind = std::move(kind), value = std::move(value), shown = std::move(shown),
          form]() -> term::Msg {
    auto r = api->AddMute(c, kind, value);
    return muteDoneMsg{.kind = kind, .value = value, .shown = shown, .err = r ? Error{} : r.error(), .form = form};
  };
}

term::Cmd cmdAddMute(Model& m, std::string kind, std::string value, std::string shown) {
  return cmdAddMuteFrom(m, std::move(kind), std::move(value), std::move(shown), 0);
}

term::Cmd cmdRemoveMute(Model& m, const muteRow& row, const client::Mute& raw) {
  if (!m.d.API) return {};
  // The board is given the ID alone; the raw kind and value only travel on in the result.
  return [api = m.d.API, c = ctx(m.d), id = row.ID, shown = row.Value, kind = raw.Kind,
          value = raw.Value]() -> term::Msg {
    Status s = api->RemoveMute(c, id);
    return muteDoneMsg{.kind = kind, .value = value, .shown = shown, .removed = true, .err = s ? Error{} : s.error()};
  };
}

term::Cmd cmdBlock(Model& m, std::string handle, std::string shown) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), handle = std::move(handle), shown = std::move(shown)]() -> term::Msg {
    auto r = api->AddBlock(c, handle);
    return blockDoneMsg{.key = handle, .shown = shown, .err = r ? Error{} : r.error()};
  };
}

term::Cmd cmdUnblockID(Model& m, std::string key, std::string shown, int64_t id) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), key = std::move(key), shown = std::move(shown), id]() -> term::Msg {
    Status s = api->RemoveBlock(c, id);
    return blockDoneMsg{.key = key, .shown = shown, .removed = true, .err = s ? Error{} : s.error()};
  };
}

term::Cmd cmdUnblockHandle(Model& m, std::string handle, std::string shown) {
  if (!m.d.API) return {};
  return [api = m.d.API, c = ctx(m.d), handle = std::move(handle), shown = std::move(shown)]() -> term::Msg {
    // Filled in first, because all three ways out share it: the list failed, no block matched, or
    // the removal was sent.
    blockDoneMsg out{.key = handle, .shown = shown, .removed = true};
    auto list = api->Blocks(c);
    if (!list) {
      out.err = list.error();
      return out;
    }
    auto it = std::ranges::find_if(*list, [&](const client::Block& b) { return strutil::EqualFold(b.Handle, handle); });
    if (it == list->end()) {
      // Not an error: onBlockDone tells the member and still reloads the lists.
      out.gone = true;
      return out;
    }
    Status s = api->RemoveBlock(c, it->ID);
    if (!s) out.err = s.error();
    return out;
  };
}

term::Cmd onMuteDone(Model& m, const muteDoneMsg& msg) {
  muteState& s = mutesOf(m);
  if (mutesScreen* scr = s.mutesScr.get()) {
    // Released before the error is looked at, so that a failed removal can be tried again.
    if (msg.removed) scr->removing = false;
    // If prompt 5 sends a keyword, is closed, and prompt 6 is opened, the late result for 5 leaves
    // 6 untouched.
    if (msg.form != 0 && scr->adding && scr->addingID == msg.form) {
      scr->sending = false;
      // After a failure the prompt stays open with its text, ready for another enter.
      if (!msg.err) scr->adding.reset();
    }
  }
  if (msg.err) {
    failWrite(m, "muting", msg.removed ? "remove the mute" : "mute", msg.err);
    return {};
  }
  online(m);
  notice(m, msg.removed ? "Mute removed." : "Muted " + msg.shown + ".");
  if (!msg.removed && msg.kind == "user") closeConvWith(m, msg.value);
  return join({refreshMutesQuiet(m, true), refreshVisible(m, true)});
}

term::Cmd onBlockDone(Model& m, const blockDoneMsg& msg) {
  muteState& s = mutesOf(m);
  if (s.mutesScr && msg.removed) s.mutesScr->removing = false;
  if (msg.err) {
    failWrite(m, "blocking", msg.removed ? "unblock" : "block", msg.err);
    return {};
  }
  online(m);
  // Tested before removed, because cmdUnblockHandle sets both when it finds no block.
  if (msg.gone) {
    notice(m, "That block is already gone.");
  } else if (msg.removed) {
    notice(m, "Unblocked " + msg.shown + ". Nothing the block removed comes back.");
  } else {
    notice(m, "Blocked " + msg.shown + ". They are not told.");
    closeConvWith(m, msg.key);
  }
  return join({refreshBlocks(m), refreshMutesQuiet(m, true), refreshVisible(m, true)});
}

}  // namespace nuvrel::tui
