// The key-binding table: every key the interface answers outside text entry, where it acts, its
// footer hint and its help wording; beside it the go-to letters typed after "g".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "term/key.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class Model;

enum keyID : int {
  keyDown = 1, keyUp, keyOpen, keyBack, keyFirst, keyLast, keyPageDown, keyPageUp, keySort, keyTag,
  keyFilter, keySubscribe, keyBoost, keyGo, keyQuit, keyMore, keyNew, keyReply, keyEdit, keyHide,
  keyRotate, keyProfile, keyAppeal, keyAct, keyTab, keyMail, keyMute, keyReport, keyPalette, keyHelp,
  keyNuvrel, keyReorderUp, keyReorderDown, keyFollow, keyFeed, keyVolumeUp, keyVolumeDown, keyCopy,
  keyMouse, keyMyPlace, keyStatus, keyPrice, keyWrite, keyBug, keyConfirm, keyLink, keyPin,
  keyNewSubnuvrel, keySubnuvrels, keySubnuvrelCap, keyHelped, keyDebate,
};
inline constexpr int keyCount = 52;

// Screen contexts, one bit each; a binding's Where is a set of them, 0 meaning everywhere.
using helpCtx = uint32_t;
enum : helpCtx {
  ctxHome = 0x1, ctxBrowse = 0x2, ctxThreadList = 0x4, ctxReader = 0x8, ctxMail = 0x10,
  ctxConversation = 0x20, ctxWho = 0x40, ctxMutes = 0x80, ctxAgents = 0x100, ctxNotices = 0x200,
  ctxModLog = 0x400, ctxRules = 0x800, ctxSysop = 0x1000, ctxNuvrels = 0x2000, ctxManageNuvrels = 0x4000,
  ctxFollowing = 0x8000, ctxRadio = 0x10000, ctxInvites = 0x20000, ctxReplies = 0x40000, ctxPlaces = 0x80000,
  ctxDevices = 0x100000, ctxSubnuvrels = 0x200000,
};
// Every context bit.
inline constexpr helpCtx ctxAll = (ctxSubnuvrels << 1) - 1;

// The help name of one context bit; empty for 0 or a combination.
std::string ctxString(helpCtx c);

// A binding's own wording in one context; an empty part keeps the binding's.
struct ctxText {
  std::string Hint{};
  std::string Desc{};
};

struct binding {
  keyID ID{};
  std::vector<std::string> Keys{};
  std::string Hint{};
  bool Reserved = false;
  std::string Desc{};  // empty keeps the row out of help
  std::string Group{};
  helpCtx Where = 0;
  std::map<helpCtx, ctxText> In{};
  bool Answers = false;  // listed only while agents answer questions

  // Acts in the context: everywhere when Where is 0.
  bool acts(helpCtx c) const { return Where == 0 || (Where & c) != 0; }
};

struct gotoKey {
  std::string Key{};
  std::string Desc{};
  std::string Hint{};
  bool Sysop = false;
  bool Radio = false;
};

// The rows in help order, built once and read-only.
const std::vector<binding>& bindings();
const std::vector<gotoKey>& gotoKeys();
// "Move", "Open and back", "Act".
const std::vector<std::string>& helpGroups();

// The key name of a press: its text, or its keystroke name when the text is empty or one blank.
std::string keyName(const term::Key& k);
// The binding a key name or press triggers, or nullptr.
const binding* bindingForKey(std::string_view name);
const binding* lookup(const term::Key& k);
const binding* bindingByID(keyID id);

std::string hintText(keyID id);
std::string hintFor(keyID id, helpCtx c);
// Footer hints of the identifiers in the context, empty ones left out.
std::vector<std::string> hsc(helpCtx c, std::initializer_list<keyID> ids);
// Footer hints of the identifiers whatever the context, empty ones left out.
std::vector<std::string> hs(std::initializer_list<keyID> ids);
// Takes the identifiers' hints in the context out of `hints`: an empty list drops the keys that
// need an item.
void dropHints(std::vector<std::string>& hints, helpCtx c, std::initializer_list<keyID> ids);
// Of `hints`, those of the identifiers in the context.
std::vector<std::string> onlyHints(std::vector<std::string> hints, helpCtx c, std::initializer_list<keyID> ids);
std::string descFor(const binding& b, helpCtx c);
// "up" as "↑" and so on; other names unchanged.
std::string keyLabel(std::string_view name);
// The binding's key labels joined by ", ".
std::string labelOf(const binding& b);

// The go-to rows help lists: no Radio rows, the Sysop row only for sysop.
std::vector<gotoKey> gotoFor(bool sysop);
// A feature says when its go-to row is offered (the radio's while there are stations); a row
// without one always is. At program start.
void registerGotoOffer(std::string letter, bool (*offered)(const Model&));
bool gotoOffered(const Model& m, const gotoKey& g);
// The go-to rows offered now, for the footer while "g" waits: the first two, the Radio rows, the rest.
std::vector<gotoKey> gotoList(const Model& m);

}  // namespace nuvrel::tui
