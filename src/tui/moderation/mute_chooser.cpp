/*
 * Decides what can be muted or blocked from where the member stands, and runs the overlay that
 * asks about it. Options are gathered from the reader or the top screen, and each one carries its
 * key, its wording and the kind and value to write. The chooser has two steps, told apart by
 * picked: below 0 it waits for an option's key, from 0 on it asks y or n about that option. A yes
 * closes the overlay first and then sends the write through the write gate.
 */
#include <algorithm>
#include <utility>

#include "tui/areas/areas.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home.hpp"
#include "tui/moderation/mutes.hpp"
#include "tui/moderation/state.hpp"
#include "tui/people/people.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The title and a blank line come before the options in view(). Clicks and hovering use this
// offset, so it has to change with that layout.
constexpr int firstOptionLine = 2;

// Adds a mute and a block option, or neither: a person without a name or key cannot be offered,
// and members cannot mute themselves.
void addPerson(Model& m, std::vector<muteOpt>& out, const std::string& name, const std::string& key) {
  if (name.empty() || key.empty() || isMe(m, key)) return;
  out.push_back(personOpt(name, key));
  out.push_back(blockOpt(name, key));
}

// Adds the places a thread or tree row belongs to, widest first. A nuvrel is offered only together
// with its district, because its value is the pair, as in "district/nuvrel"; a subnuvrel stands on
// its own key.
void addArea(Model& m, std::vector<muteOpt>& out, const std::string& districtKey, const std::string& nuvrelKey,
             const std::string& subKey, const std::vector<tagPair>& tags) {
  std::string district = placeKey(districtKey), nuvrel = placeKey(nuvrelKey), sub = placeKey(subKey);
  if (!district.empty()) {
    std::string title = districtTitle(m, district);
    out.push_back({.key = "d", .short_ = "district", .label = "the district: " + title,
                   .what = "the district " + title, .kind = "district", .value = district});
    if (!nuvrel.empty()) {
      std::string place = placeText(m, district, nuvrel);
      out.push_back({.key = "s", .short_ = "nuvrel", .label = "the nuvrel: " + place, .what = "the nuvrel " + place,
                     .kind = "nuvrel", .value = district + "/" + nuvrel});
    }
  }
  if (!sub.empty()) {
    std::string shown = "s/" + cleanTag(sub);
    out.push_back({.key = "c", .short_ = "subnuvrel", .label = "the subnuvrel: " + shown,
                   .what = "the subnuvrel " + shown, .kind = "subnuvrel", .value = sub});
  }
  // Tags are picked by digit, index 0 on "1" up to index 8 on "9". A tenth would need two key
  // presses, and update() matches one at a time.
  for (size_t i = 0; i < tags.size() && i < 9; ++i) {
    out.push_back({.key = std::to_string(i + 1), .short_ = "tag", .label = "the tag: #" + tags[i].Show,
                   .what = "the tag #" + tags[i].Show, .kind = "tag", .value = district + "/" + tags[i].Key});
  }
}

void addThread(Model& m, std::vector<muteOpt>& out, const threadRow& t) {
  addPerson(m, out, t.Author, t.AuthorKey);
  addArea(m, out, t.DistrictKey, t.NuvrelKey, t.SubnuvrelKey, t.TagPairs);
}

// In a conversation the other person is the sole choice. In a thread, the person comes from the
// selected post and the places from the thread's head, so the places remain even when the post
// offers nobody.
std::vector<muteOpt> readerOptions(Model& m, const readerState& r) {
  std::vector<muteOpt> out;
  if (const convView* c = readerConv(r)) {
    addPerson(m, out, c->with, c->withKey);
    return out;
  }
  auto [p, has] = selectedPost(r);
  // A hidden, deleted or already muted post offers no author, which leaves just the thread's
  // places.
  if (has && !p.Hidden && !p.Deleted && p.Muted == postMute::none) addPerson(m, out, p.Author, p.AuthorKey());
  const threadRow& h = readerHead(r);
  addArea(m, out, h.DistrictKey, h.NuvrelKey, h.SubnuvrelKey, h.TagPairs);
  return out;
}

// The focused pane decides: a feed offers its selected thread, while the tree offers places, and
// only when a subnuvrel row is selected.
std::vector<muteOpt> homeOptions(Model& m, const homePanes& hp) {
  std::vector<muteOpt> out;
  const bool tree = homeFocus(m, hp) == 0;
  const threadList* feed = tree ? nullptr : homeFeedShown(hp);
  if (const threadRow* t = feed ? selectedRow(*feed) : nullptr) {
    addThread(m, out, *t);
    return out;
  }
  if (!tree) return out;
  auto row = homeTreeSelected(m, hp);
  if (row && row->kind == treeSubnuvrel) addArea(m, out, row->district, row->nuvrel, row->subnuvrel, {});
  return out;
}

}  // namespace

muteOpt personOpt(const std::string& name, const std::string& key) {
  return {.key = "u", .short_ = "person", .label = "the person: " + name, .what = name, .kind = "user", .value = key};
}

muteOpt blockOpt(const std::string& name, const std::string& key) {
  return {.key = "b", .short_ = "block", .label = "block the person: " + name, .what = name, .kind = "block",
          .value = key};
}

// Shares its key and kind with blockOpt(); the unblock flag alone turns the question and the write
// around, so code that tests the kind must look at the flag too.
muteOpt unblockOpt(const std::string& name, const std::string& key) {
  return {.key = "b", .short_ = "unblock", .label = "unblock the person: " + name, .what = name, .kind = "block",
          .value = key, .unblock = true};
}

// The single option is passed as already picked (index 0), so the overlay opens on the y/n
// question. Answering n goes back to the list with that one option.
void askPersonMute(Model& m, const std::string& shown, const std::string& key, bool block, bool blocked) {
  muteOpt o = !block ? personOpt(shown, key) : blocked ? unblockOpt(shown, key) : blockOpt(shown, key);
  m.overlay = std::make_shared<muteChooser>(std::vector{std::move(o)}, 0);
}

std::string muteOpt::question() const {
  // Tested before the plain block case, since both have the kind "block" and the longer warning
  // would otherwise be shown for unblocking.
  if (kind == "block" && unblock) return "Unblock " + what + "? y/n";
  if (kind == "block") {
    return "Block " + what +
           "? They will not be able to message or follow you, and you will see nothing of theirs. They are not "
           "told. y/n";
  }
  return "Mute " + what + "? y/n";
}

// The focused reader goes first, because it hides what the top screen has selected. After that the
// first kind of screen that matches answers alone, even if it adds no option; an empty result
// makes openMuteChooser() show a notice.
std::vector<muteOpt> muteOptions(Model& m) {
  if (m.focus == paneReader && m.reader) return readerOptions(m, *m.reader);
  std::vector<muteOpt> out;
  screen* s = &top(m);
  if (auto p = peopleListPerson(m)) {
    addPerson(m, out, p->name, p->key);
  } else if (homePanes* hp = homePanesOnTop(m)) {
    out = homeOptions(m, *hp);
  } else if (auto* list = asList(s)) {
    if (const threadRow* t = selectedRow(*list)) addThread(m, out, *t);
  } else if (auto at = areaListPick(m, *s)) {
    addArea(m, out, at->district, at->nuvrel, at->subnuvrel, {});
  }
  return out;
}

term::Cmd openMuteChooser(Model& m) {
  auto opts = muteOptions(m);
  if (opts.empty()) {
    notice(m, "There is nothing here you can mute.");
    return {};
  }
  m.overlay = std::make_shared<muteChooser>(std::move(opts));
  return {};
}

std::vector<std::string> muteChooser::hints() const {
  // The hints follow the step: while a question is open the option keys do nothing, so only the
  // answers are listed.
  if (picked >= 0) return {"y yes", "n no"};
  std::vector<std::string> out;
  for (const auto& o : opts) out.push_back(o.key + " " + o.short_);
  out.emplace_back("esc cancel");
  return out;
}

// Reacts to key presses alone. The first step turns an option's key into picked; the second takes
// y, n for back to the list, or esc to close. Other keys change nothing.
term::Cmd muteChooser::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  std::string n = keyName(*k);
  auto close = [&] {
    // Resets the overlay only while it is still this chooser, so another overlay put in its place
    // is left alone. The reset may destroy this object.
    if (m.overlay.get() == this) m.overlay.reset();
  };
  if (picked < 0) {
    if (n == "esc") {
      close();
      return {};
    }
    for (size_t i = 0; i < opts.size(); ++i) {
      if (opts[i].key == n) picked = static_cast<int>(i);
    }
    return {};
  }
  if (n == "n") {
    picked = -1;
  } else if (n == "esc") {
    close();
  } else if (n == "y" && picked < static_cast<int>(opts.size())) {
    // Copied before closing, because opts may go away with the chooser. The write callbacks
    // capture the copy by value for the same reason: they must not depend on this object.
    muteOpt o = opts[static_cast<size_t>(picked)];
    close();  // this chooser is gone from here on
    if (o.kind == "block") {
      std::string words = o.unblock ? "unblocking" : "blocking";
      auto write = [o](Model& mm) -> term::Cmd {
        return o.unblock ? cmdUnblockHandle(mm, o.value, o.what) : cmdBlock(mm, o.value, o.what);
      };
      return gateWrite(m, words, "block:" + o.value, write, {});
    }
    auto write = [o](Model& mm) -> term::Cmd { return cmdAddMute(mm, o.kind, o.value, o.what); };
    return gateWrite(m, "muting", o.kind + ":" + o.value, write, {});
  }
  return {};
}

lines muteChooser::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled("Mute what?", w, th.Primary);
  out.push_back(blankLine(w));
  for (size_t i = 0; i < opts.size(); ++i) {
    // Once an option is picked the others are dimmed, so the question below clearly belongs to the
    // one still in normal text.
    bool dim = picked >= 0 && picked != static_cast<int>(i);
    out.push_back(row(w, false,
                      {plain("  "), styled(opts[i].key, th.Accent), plain("  "),
                       styled(opts[i].label, dim ? th.Dim : th.Text)},
                      {}, th.Selected));
  }
  out.push_back(blankLine(w));
  if (picked < 0) {
    auto words = wrapStyled("Press the key of what to mute. Nobody is told.", w, th.Dim);
    out.insert(out.end(), words.begin(), words.end());
  } else if (picked < static_cast<int>(opts.size())) {
    auto words = wrapStyled(opts[static_cast<size_t>(picked)].question(), w, th.Warning);
    out.insert(out.end(), words.begin(), words.end());
  }
  return fillLines(std::move(out), h);
}

term::Cmd muteChooser::click(Model& m, int, int y, int, int) {
  int i = y - firstOptionLine;
  if (picked >= 0 || i < 0 || i >= static_cast<int>(opts.size())) return {};
  term::KeyPressMsg press{keyFor(opts[static_cast<size_t>(i)].key)};
  return update(m, press);
}

std::optional<tui::hoverArea> muteChooser::hoverArea(Model&, int, int y, int, int) {
  int i = y - firstOptionLine;
  // The same test as in click(), so a line lights up only where a click would pick something.
  if (picked >= 0 || i < 0 || i >= static_cast<int>(opts.size())) return std::nullopt;
  return rowArea(y);
}

}  // namespace nuvrel::tui
