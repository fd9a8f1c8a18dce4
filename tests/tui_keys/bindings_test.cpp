// The binding table against its listed contexts and keys, and the lookups built over it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "term/key.hpp"
#include "tui/core/bindings.hpp"
#include "tui_kit/keypress.hpp"

namespace nuvrel::tui {
namespace {

using testing::keystroke;

// One expected row of the binding table, written out by hand: the identifier, its keys in order,
// and the mask of contexts where it acts, one bit per context. A mask of 0 means everywhere, as
// keyMail shows in the Wording test.
struct listed {
  keyID id;
  std::vector<std::string> keys;
  helpCtx where;
};

// Order counts, because TableIsAsListed compares row by row and help shows the bindings in this
// order. Masks read bit by bit: keyNew's 0x3fefff is the full 0x3fffff less 0x1000, the bit of
// ctxSysop. A new binding needs its row here in the same position, and the totals below raised.
const std::vector<listed> table = {
    {keyDown, {"j", "down"}, 0x3fffff}, {keyUp, {"k", "up"}, 0x3fffff},
    {keyOpen, {"enter", "l", "right"}, 0x2ff65f}, {keyBack, {"h", "esc", "left"}, 0x3ffefe},
    {keyFirst, {"home"}, 0x3fffff}, {keyLast, {"G", "end"}, 0x3fffff},
    {keyPageDown, {"pgdown", "ctrl+d"}, 0x3fffff}, {keyPageUp, {"pgup", "ctrl+u"}, 0x3fffff},
    {keySort, {"s"}, 0x200005}, {keyTag, {"t"}, 0x4}, {keyFilter, {"/"}, 0x280005},
    {keyMyPlace, {"H"}, 0x80000}, {keyNuvrel, {"z"}, 0x4}, {keySubscribe, {"S"}, 0x202003},
    {keyNewSubnuvrel, {"N"}, 0x202004}, {keySubnuvrels, {"v"}, 0x2004}, {keyBoost, {"b"}, 0x8},
    {keyGo, {"g"}, 0}, {keyQuit, {"q", "ctrl+c"}, 0}, {keyMore, {"L"}, 0x240405}, {keyNew, {"n"}, 0x3fefff},
    {keyReply, {"r"}, 0x28}, {keyEdit, {"e"}, 0x4008}, {keyHide, {"D"}, 0x104188}, {keyRotate, {"R"}, 0x100},
    {keyProfile, {"p"}, 0x2817d}, {keyAppeal, {"A"}, 0x208}, {keyAct, {"a"}, 0x310c},
    {keyReorderUp, {"K"}, 0x4000}, {keyReorderDown, {"J"}, 0x4000}, {keySubnuvrelCap, {"O"}, 0x4000},
    {keyTab, {"tab", "shift+tab"}, 0x1001}, {keyFeed, {"1", "2", "3", "4"}, 0x1}, {keyStatus, {"u"}, 0x10c},
    {keyPrice, {"$"}, 0x1c}, {keyFollow, {"f"}, 0x804d}, {keyVolumeUp, {"+", "="}, 0x10000},
    {keyVolumeDown, {"-", "_"}, 0x10000}, {keyCopy, {"c"}, 0x30000}, {keyMail, {"m"}, 0},
    {keyMute, {"x"}, 0x20a07d}, {keyWrite, {"w"}, 0x8}, {keyLink, {"o"}, 0x28}, {keyBug, {"B"}, 0x2004},
    {keyConfirm, {"C"}, 0x8}, {keyPin, {"P"}, 0xc}, {keyHelped, {"y"}, 0x8}, {keyReport, {"!"}, 0x28},
    {keyDebate, {"d"}, 0x8}, {keyMouse, {"M"}, 0}, {keyPalette, {":"}, 0}, {keyHelp, {"?"}, 0},
};

TEST(Bindings, TableIsAsListed) {
  const auto& rows = bindings();
  // Must stop the test on a mismatch, since the loop indexes both tables with the same i.
  ASSERT_EQ(rows.size(), table.size());
  std::set<int> ids;
  std::set<std::string> keys;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(rows[i].ID, table[i].id) << "help order";
    EXPECT_EQ(rows[i].Keys, table[i].keys);
    EXPECT_EQ(rows[i].Where, table[i].where);
    EXPECT_FALSE(rows[i].Reserved);
    EXPECT_EQ(rows[i].Answers, rows[i].ID == keyHelped);
    EXPECT_TRUE(ids.insert(rows[i].ID).second) << "identifier used twice";
    // A key may stand in one row only, whatever the contexts, because bindingForKey takes no
    // context to choose by.
    for (const auto& k : rows[i].Keys) EXPECT_TRUE(keys.insert(k).second) << k << " bound twice";
    // Compares addresses, so the lookups must hand out pointers into the table bindings() refers
    // to, not copies of its rows.
    EXPECT_EQ(bindingByID(rows[i].ID), &rows[i]);
    for (const auto& k : rows[i].Keys) EXPECT_EQ(bindingForKey(k), &rows[i]) << k;
  }
  // 52 distinct identifiers with a lowest of 1 and a highest of 52 leave no gap in the numbering.
  EXPECT_EQ(ids.size(), 52u);
  EXPECT_EQ(*ids.begin(), 1);
  EXPECT_EQ(*ids.rbegin(), 52);
  EXPECT_EQ(keys.size(), 68u);
  EXPECT_EQ(gotoKeys().size(), 17u);
}

TEST(Bindings, Lookup) {
  ASSERT_NE(lookup(keystroke("G")), nullptr);
  EXPECT_EQ(lookup(keystroke("G"))->ID, keyLast);
  EXPECT_EQ(lookup(keystroke("end"))->ID, keyLast);
  EXPECT_EQ(lookup(keystroke("space")), nullptr);
  EXPECT_EQ(lookup(keystroke("alt+j")), nullptr) << "alt+letter never fires a letter's binding";
}

TEST(Bindings, Wording) {
  EXPECT_EQ(hintFor(keyQuit, ctxHome), "q quit");
  // q still works in the reader; an empty hint only means it has no footer wording there.
  EXPECT_EQ(hintFor(keyQuit, ctxReader), "");
  EXPECT_EQ(hintFor(keySort, ctxHome), "s sort");
  EXPECT_EQ(descFor(*bindingByID(keySort), ctxHome), "Switch hot and recent (Subscribed, Hot, a directory node)");
  EXPECT_EQ(descFor(*bindingByID(keyQuit), ctxHome), "Go back; on Home, quit");
  EXPECT_EQ(hintFor(keyNew, ctxInvites), "n new invite");
  // The three identifiers give two hints: quit's is empty in the reader and is dropped, and the
  // rest keep the order asked for.
  EXPECT_THAT(hsc(ctxReader, {keyQuit, keyReply, keyOpen}), ::testing::ElementsAre("r reply", "enter show"));
  EXPECT_EQ(labelOf(*bindingByID(keyBack)), "h, esc, ←");
  EXPECT_EQ(labelOf(*bindingByID(keyPageDown)), "pgdn, ctrl+d");
  EXPECT_EQ(labelOf(*bindingByID(keyDown)), "j, ↓");
  // Only a single context has a name, so two bits together give an empty string, as no bits do.
  EXPECT_EQ(ctxString(0x3), "");
  EXPECT_EQ(ctxString(0), "");
  EXPECT_EQ(ctxString(ctxWho), "Who is on");
  // Doubling c visits each context bit alone, up to the highest one in ctxAll.
  for (helpCtx c = 1; c <= ctxAll; c <<= 1) {
    EXPECT_TRUE(bindingByID(keyMail)->acts(c));
    EXPECT_EQ(bindingByID(keyNew)->acts(c), c != ctxSysop);
  }
}

TEST(Bindings, GotoForHelp) {
  auto plain = gotoFor(false);
  // Of the 17 go-to rows, two belong to the radio and one to the sysop: 17 - 2 - 1 = 14 here, and
  // 15 with the sysop's.
  EXPECT_EQ(plain.size(), 14u);
  EXPECT_EQ(gotoFor(true).size(), 15u);
  for (const auto& g : gotoFor(true)) EXPECT_FALSE(g.Radio);
}

}  // namespace
}  // namespace nuvrel::tui
