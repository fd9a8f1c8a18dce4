// The composer's messages: key presses, pastes and the vocabulary; the checks and the send.
#include <algorithm>

#include "term/messages.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/reading/reading.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/listing.hpp"
#include "tui/writing/pickers.hpp"
#include "tui/writing/send.hpp"

namespace nuvrel::tui {

namespace {

// Gives null for a field that is not edited as text, such as the tags or the post control. The
// paste path checks for that; fieldKey does not need to, because it asks only for the title, price
// and photos.
editor* editorOf(composer& c, fieldID f) {
  switch (f) {
    case fieldTitle: return &c.titleEd;
    case fieldBody: return &c.bodyEd;
    case fieldPrice: return &c.priceEd;
    case fieldPhotos: return &c.photoEd;
    default: return nullptr;
  }
}

// Page keys of a docked strip scroll the thread above it, by half its visible lines.
bool scrollsThread(composer& c, Model& m, const term::Key& k) {
  // False hands the key on to the focused field. A full-size or undocked form has no thread above
  // it to scroll.
  if (!c.docked || c.full || !m.reader) return false;
  const binding* b = lookup(k);
  if (b == nullptr || (b->ID != keyPageDown && b->ID != keyPageUp)) return false;
  scrollHalfPage(*m.reader, b->ID == keyPageDown ? 1 : -1);
  return true;
}

// A key other than y, n or esc leaves ask as it is, so the question stays open and the next key
// comes here again.
term::Cmd answer(composer& c, Model& m, const std::string& name) {
  if (name == "n" || name == "esc") {
    c.ask = askNone;
  } else if (name == "y" && c.ask == askDiscard) {
    c.close(m);
  } else if (name == "y" && c.ask == askAppeal) {
    c.ask = askNone;
    // Goes straight to send and past the blank-body check in submit, which is how an appeal
    // without a statement can be sent.
    return c.send(m);
  }
  return {};
}

term::Cmd fieldKey(composer& c, Model& m, const term::Key& k, const std::string& name) {
  const fieldID f = c.cur();
  switch (f) {
    case fieldTitle:
    case fieldPrice:
    case fieldPhotos:
      if (name == "up") {
        c.move(-1);
      } else if (name == "down" || name == "enter") {
        // Enter steps to the next field here, so it never reaches these editors as a line break.
        c.move(+1);
      } else {
        editorOf(c, f)->key(k, c.wrapW(m));
      }
      return {};
    // The body keeps up, down and enter for itself; tab and shift+tab, taken earlier in key, are
    // what move the focus out of it.
    case fieldBody: c.bodyEd.key(k, c.wrapW(m)); return {};
    case fieldTags: tagKey(c, m, name); return {};
    case fieldPost:
      if (name == "enter") return c.submit(m);
      if (name == "down") c.move(+1);
      if (name == "up") c.move(-1);
      return {};
    case fieldNuvrel: return nuvrelKey(c, m, name);
    case fieldSubnuvrel: subKey(c, m, k); return {};
    case fieldAgents:
      if (name == "space" || name == "enter") c.agentsMay = !c.agentsMay;
      if (name == "j" || name == "down") c.move(+1);
      if (name == "k" || name == "up") c.move(-1);
      return {};
    case fieldPlace: return placeKey(c, m, name);
    case fieldCond: condKey(c, name); return {};
  }
  return {};
}

}  // namespace

term::Cmd sendComposer(Model& m, composer& c) {
  const std::string what = c.doing();
  const formID form = c.id();
  // The gate may run the send later: by then the form is found by its id, never by address.
  return gateWrite(
      m, what, "compose:" + std::to_string(form),
      [form](Model& mm) -> term::Cmd {
        // A form closed in the meantime gives an empty command, and nothing is sent.
        auto f = stillOpen<composer>(mm, form);
        return f ? cmdCompose(mm, *f) : term::Cmd{};
      },
      {offlineRefusal<composer>(form, what)});
}

term::Cmd composer::update(Model& m, const term::Msg& msg) {
  if (const auto* k = msg.as<term::KeyPressMsg>()) return key(m, *k);
  if (const auto* p = msg.as<term::PasteMsg>()) {
    if (busy || ask != askNone) return {};
    applyLimits(m);
    // Replacing the empty range at the cursor inserts the text. The limits were refreshed just
    // before, so the editor works with the current maximum.
    if (editor* e = editorOf(*this, cur()); e != nullptr && !p->text.empty()) e->replace(e->cur, e->cur, p->text);
    errText.clear();
    return {};
  }
  if (const auto* v = msg.as<vocabMsg>()) {
    auto list = tl.lock();
    // An answer for another scope than the list's present one is dropped, and a failed one leaves
    // the earlier tags and vocabLoaded as they were.
    if (list && v->uid == scopeOf(*list).uid && !v->err) {
      vocab = cleanTags(v->d.Tags);
      vocabLoaded = true;
    }
  }
  return {};
}

term::Cmd composer::key(Model& m, const term::Key& k) {
  if (busy) return {};
  applyLimits(m);
  const std::string name = keyName(k);
  if (ask != askNone) return answer(*this, m, name);
  // Stands before errText is cleared, so scrolling the thread leaves an error on the strip.
  if (scrollsThread(*this, m, k)) return {};
  errText.clear();
  const bool moves = name == "tab" || name == "shift+tab";
  // Esc closes just the picker and stops there. Tab and shift+tab close it and fall through to the
  // move below.
  if (picking && (name == "esc" || moves)) {
    picking = false;
    if (name == "esc") return {};
  }
  if (subPicking && (name == "esc" || moves)) {
    closeSubPicker();
    if (name == "esc") return {};
  }
  if (name == "ctrl+o" && connectable()) {
    connected = !connected;
    return {};
  }
  if (name == "shift+tab") {
    move(-1);
    return {};
  }
  if (name == "tab") {
    move(+1);
    return {};
  }
  if (name == "esc") {
    if (dirty()) {
      ask = askDiscard;
    } else {
      close(m);
    }
    return {};
  }
  return fieldKey(*this, m, k, name);
}

term::Cmd composer::submit(Model& m) {
  if (mode == modeAppeal) {
    ask = askAppeal;
    return {};
  }
  if (mode == modeThread && titleEd.blank()) {
    errText = "Add a title first.";
    focusField(fieldTitle);
    return {};
  }
  if (mode == modeDM && titleEd.blank()) {
    errText = "Say who to write to first.";
    focusField(fieldTitle);
    return {};
  }
  if (bodyEd.blank()) {
    errText = "Write something first.";
    focusField(fieldBody);
    return {};
  }
  if (mode == modeThread && listingNuvrel(*this, m)) {
    if (auto l = listingInput(*this); !l.err.empty()) {
      // The field is chosen by how the message starts, so rewording the photo errors of
      // listingInput would send the focus to the price. The test must come before the text is
      // moved out.
      focusField(l.err.starts_with("Photos") ? fieldPhotos : fieldPrice);
      errText = std::move(l.err);
      return {};
    }
  }
  // Each submit starts afresh: onComposeDone asks for a changed acknowledgement again only while
  // ackRetried is false.
  ackRetried = false;
  ackVersion.clear();
  if (std::string kind = ackKindFor(*this, m); !kind.empty()) return askAck(m, *this, kind);
  return send(m);
}

term::Cmd composer::send(Model& m) {
  // While busy is set, keys, pastes and clicks are dropped, so a second send cannot start.
  // onComposeDone clears it when the result arrives.
  busy = true;
  errText.clear();
  return sendComposer(m, *this);
}

}  // namespace nuvrel::tui
