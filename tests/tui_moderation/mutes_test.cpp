// Mutes and blocks headless: what x offers where, the two lists' loads and writes, and the MUTES
// screen's question and keyword prompt.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "term/messages.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/moderation/mutes.hpp"
#include "tui/reading/reader.hpp"
#include "tui_areas/areas_fixture.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Blocks, block removals and mute writes as a board would answer them; every call is noted.
struct muteAPI : client::testkit::FakeAPI {
  Result<std::vector<client::Block>> Blocks(const Context&) override {
    note("Blocks");
    return blocks;
  }
  // The call is noted before the failure is looked at, so a failed attempt counts in calls() as
  // well. AddMute does the same.
  Result<client::AddedBlock> AddBlock(const Context&, std::string_view h) override {
    note("AddBlock " + std::string(h));
    if (fail) return std::unexpected(fail);
    return client::AddedBlock{};
  }
  // Removals succeed whatever fail holds; a test that needs a failed removal sends the finished
  // message with an error itself.
  Status RemoveBlock(const Context&, int64_t id) override {
    note("RemoveBlock " + std::to_string(id));
    return {};
  }
  // Kind and value are joined with spaces, so a test compares one string such as "AddMute district
  // programming".
  Result<client::AddedMute> AddMute(const Context&, std::string_view kind, std::string_view value) override {
    note("AddMute " + std::string(kind) + " " + std::string(value));
    if (fail) return std::unexpected(fail);
    return client::AddedMute{};
  }
  Status RemoveMute(const Context&, int64_t id) override {
    note("RemoveMute " + std::to_string(id));
    return {};
  }
  std::vector<client::Block> blocks{};
  // An empty Error means success. A test can set it for one attempt and clear it for the next, as
  // the keyword prompt test does.
  Error fail{};
};

// The base class is built before the members, so rig takes its copy of the pointer before a is
// moved into api. Both then share one fake, and calls made by the model can be read through api.
struct muteRig : rig {
  explicit muteRig(std::shared_ptr<muteAPI> a = std::make_shared<muteAPI>()) : rig(withHandle(), a), api(std::move(a)) {}
  // The signed-in user is mira; the tests of one's own posts and of a conversation with oneself
  // rest on that name. It is static because it runs while the base is being built, before the
  // muteRig exists.
  static Deps withHandle() {
    Deps d;
    d.Handle = "mira";
    return d;
  }
  // send also carries out the commands a key leads to, so calls and status can be checked right
  // after it. feed, used further down, leaves them waiting.
  void key(std::string_view k) { run->send(term::KeyPressMsg{keyFor(k)}); }
  // Matching by prefix separates one operation from the rest while keeping the order of the calls.
  std::vector<std::string> calls(std::string_view prefix) const {
    std::vector<std::string> out;
    for (auto& c : api->calls()) {
      if (c.starts_with(prefix)) out.push_back(c);
    }
    return out;
  }
  std::shared_ptr<muteAPI> api;
};

// The keys stay in the order the options are offered, so the tests check the order as well as the
// set.
std::vector<std::string> keysOf(const std::vector<muteOpt>& opts) {
  std::vector<std::string> out;
  for (const auto& o : opts) out.push_back(o.key);
  return out;
}

// The author is teo, who is not the signed-in mira. Tags are numbered from 1 with the same text as
// Show and Key; a test that needs the two to differ replaces TagPairs.
threadRow threadIn(std::string district, std::string nuvrel, std::string sub, int tags) {
  threadRow t;
  t.ID = 7;
  t.Author = "teo";
  t.AuthorKey = "teo";
  t.DistrictKey = std::move(district);
  t.NuvrelKey = std::move(nuvrel);
  t.SubnuvrelKey = std::move(sub);
  for (int i = 1; i <= tags; ++i) t.TagPairs.push_back({.Show = "t" + std::to_string(i), .Key = "t" + std::to_string(i)});
  return t;
}

// A loaded reader on the head row whose one post is p.
readerState& readerOn(Model& m, const threadRow& head, postRow p) {
  readerState& r = newReader(m, head);
  client::Thread t;
  t.ID = head.ID;
  client::Post one;
  one.ID = p.ID;
  one.Author = "teo";
  t.Posts = {one};
  // setThread comes first, since head and the post row are put over its result. In the other order
  // the Hidden, Deleted or Muted mark of p, which the plain client::Post here does not carry,
  // would be lost.
  r.setThread(t);
  r.head = head;
  r.posts.at(0) = std::move(p);
  r.sel = 0;
  r.loaded = true;
  // The options depend on the pane in focus, so without this line the reader's post would not be
  // the one looked at.
  m.focus = paneReader;
  return r;
}

// The key is set through setAuthorKey rather than copied, so "Mira" can be recognised as mira.
postRow postOf(std::string author) {
  postRow p;
  p.ID = 1;
  p.Author = author;
  p.setAuthorKey(author);
  return p;
}

TEST(MuteOptions, ReaderContexts) {
  struct tc {
    std::string name;
    threadRow head;
    postRow post;
    std::vector<std::string> want;
  };
  // The hidden and the muted post have no author name, while the deleted one keeps "teo". Its
  // missing person options therefore come from the Deleted mark and not from an empty name.
  postRow hidden = postOf(""), deleted = postOf("teo"), muted = postOf("");
  hidden.Hidden = true;
  deleted.Deleted = true;
  muted.Muted = postMute::user;
  // Tags are picked with one digit, so twelve tags give the keys 1 to 9 and the last three are not
  // offered.
  std::vector<std::string> nineTags{"u", "b", "d", "s", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  // The person options u and b need a visible post by somebody else; the place options need just
  // the thread's head. "none" counts as no nuvrel and no subnuvrel, but a subnuvrel without a
  // nuvrel is still offered.
  for (const tc& c : std::vector<tc>{
           {"another's post", threadIn("programming", "cpp", "cpp-async", 1), postOf("teo"),
            {"u", "b", "d", "s", "c", "1"}},
           {"own post, other case", threadIn("programming", "cpp", "", 0), postOf("Mira"), {"d", "s"}},
           {"hidden post", threadIn("programming", "cpp", "", 0), hidden, {"d", "s"}},
           {"deleted post", threadIn("programming", "cpp", "", 0), deleted, {"d", "s"}},
           {"muted post", threadIn("programming", "", "", 0), muted, {"d"}},
           {"twelve tags", threadIn("programming", "cpp", "", 12), postOf("teo"), nineTags},
           {"general area", threadIn("programming", "none", "none", 0), postOf("teo"), {"u", "b", "d"}},
           {"subnuvrel without nuvrel", threadIn("programming", "", "cpp-async", 0), postOf("teo"),
            {"u", "b", "d", "c"}},
       }) {
    muteRig r;
    readerOn(r.m(), c.head, c.post);
    EXPECT_THAT(keysOf(muteOptions(r.m())), ElementsAreArray(c.want)) << c.name;
  }
}

TEST(MuteOptions, ValuesAndWords) {
  muteRig r;
  // The model knows this district's title, so the words say Programming while the value that is
  // sent stays the slug.
  r.m().districts.push_back({.Slug = "programming", .Title = "Programming"});
  threadRow head = threadIn("programming", "cpp", "cpp-async", 1);
  // Show and Key differ on purpose: labels and questions use "C++", and the value uses the escaped
  // key without decoding it or escaping it again.
  head.TagPairs = {{.Show = "C++", .Key = "c%2B%2B"}};
  readerOn(r.m(), head, postOf("teo"));
  auto opts = muteOptions(r.m());
  // The indexes below go up to 5, so a missing option has to stop the test here.
  ASSERT_EQ(opts.size(), 6u);
  EXPECT_EQ(opts[0].label, "the person: teo");
  EXPECT_EQ(opts[1].question(),
            "Block teo? They will not be able to message or follow you, and you will see nothing of theirs. They are "
            "not told. y/n");
  EXPECT_EQ(opts[2].what, "the district Programming");
  EXPECT_EQ(opts[2].value, "programming");
  // A nuvrel is named together with its district, because the value has to say which district it
  // belongs to. The tag's value is built the same way.
  EXPECT_EQ(opts[3].value, "programming/cpp");
  EXPECT_EQ(opts[4].label, "the subnuvrel: s/cpp-async");
  EXPECT_EQ(opts[5].label, "the tag: #C++");
  EXPECT_EQ(opts[5].value, "programming/c%2B%2B") << "the tag key as the board sent it";
  EXPECT_EQ(opts[5].question(), "Mute the tag #C++? y/n");

  // A district the list does not hold is named by its slug, cleaned as a tag.
  muteRig u;
  readerOn(u.m(), threadIn("Gardening", "", "", 0), postOf("teo"));
  auto d = muteOptions(u.m());
  ASSERT_EQ(d.size(), 3u);
  // The expected words go through cleanTag too, so this test asks that the cleaning is applied and
  // does not fix how it works.
  EXPECT_EQ(d[2].what, "the district " + cleanTag("Gardening"));
}

TEST(MuteOptions, ConversationAndHomeTree) {
  muteRig r;
  // A conversation belongs to no place, so the person options are the only ones left. With mira as
  // the partner these fall away as well and the list is empty.
  newConvReader(r.m(), 5, "Teo", "teo", false, "");
  r.m().focus = paneReader;
  EXPECT_THAT(keysOf(muteOptions(r.m())), ElementsAre("u", "b"));
  newConvReader(r.m(), 6, "mira", "mira", false, "");
  r.m().focus = paneReader;
  EXPECT_TRUE(muteOptions(r.m()).empty()) << "a conversation with oneself";

  // The wide Home's tree: Tech, Programming, C++, s/cpp-async with every fold open.
  muteRig h;
  // Panes exist only in the wide layout, and 150 by 40 is enough for it. Everything below reaches
  // through panes, hence the assert.
  h.run->send(term::WindowSizeMsg{150, 40});
  ASSERT_TRUE(h.m().panes);
  Model& hm = h.m();
  hm.zones = {{.Slug = "tech", .Title = "Tech"}};
  hm.districts = {{.Slug = "programming", .Zone = "tech", .Title = "Programming", .Threads = 2, .NuvrelCount = 1}};
  // Both levels below the district are filled in by hand and marked as loaded, so the tree has its
  // rows without an answer from the board.
  zst(hm, "programming") = {.rows = {{.Slug = "cpp", .Title = "C++", .Threads = 2, .SubCount = 1}}, .loaded = true};
  subTreeState& t = subTree(hm, "programming", "cpp");
  t.rows.push_back({.Slug = "cpp-async"});
  t.loaded = true;
  // The fold keys have a prefix for their level: d: for the zone, s: for the district and z: for
  // the nuvrel with its district. A fold left closed would hide the rows below it and the count of
  // four would fail.
  for (const char* k : {"d:tech", "s:programming", "z:programming/cpp"}) hm.panes->tree.open[k] = true;
  hm.panes->foc = 0;
  ASSERT_EQ(hm.panes->tree.rows(hm).size(), 4u);
  // Row 3 is s/cpp-async. A tree row has no author, so the choice is district, nuvrel and
  // subnuvrel without a person.
  hm.panes->tree.cursor = 3;
  EXPECT_THAT(keysOf(muteOptions(hm)), ElementsAre("d", "s", "c"));
  hm.panes->tree.cursor = 1;
  h.key("x");
  EXPECT_FALSE(h.m().overlay);
  EXPECT_EQ(h.m().status.text, "There is nothing here you can mute.");
}

// NUVRELS offers the district, and the nuvrel of a nuvrel row; SUBNUVRELS the district and nuvrel,
// and the subnuvrel of a subnuvrel row.
TEST(MuteOptions, NuvrelAndSubnuvrelLists) {
  areaRig r;
  Model& m = r.m();
  noteNuvrels(m, districtRecord("kitchen", {nuv("pantry", "Pantry")}));
  auto nl = newNuvrelList("kitchen", "Kitchen");
  m.stack.push_back(nl);
  auto items = nl->items(m);
  // The loop below accepts rows of any kind, so without this check it would pass on a list that
  // has no nuvrel row.
  ASSERT_TRUE(std::ranges::any_of(items, [](const nuvrelItem& it) { return it.kind == nuvrelOne; }));
  for (size_t i = 0; i < items.size(); ++i) {
    // muteOptions reads the cursor of the list on top of the stack, so moving it is enough to ask
    // about another row.
    nl->cursor = static_cast<int>(i);
    auto opts = muteOptions(m);
    bool one = items[i].kind == nuvrelOne;
    EXPECT_THAT(keysOf(opts), one ? ElementsAreArray({"d", "s"}) : ElementsAreArray({"d"})) << i;
    // The options run from wide to narrow, so the last one is the most exact thing the row names:
    // the nuvrel on its own row, else the district.
    EXPECT_EQ(opts.back().value, one ? "kitchen/pantry" : "kitchen") << i;
  }

  client::SubnuvrelPage page;
  page.Subnuvrels.push_back(subRecord("jam"));
  // The fake board keeps its trees by district and nuvrel. The page has to be there before init
  // runs, as that is when the list asks for it.
  r.board->trees["kitchen/pantry"] = page;
  auto sl = newSubnuvrelList("kitchen", "Kitchen", "pantry", "active");
  m.stack.push_back(sl);
  r.run(sl->init(m));
  auto subs = sl->items(m);
  ASSERT_TRUE(std::ranges::any_of(subs, [](const subItem& it) { return it.kind == subOne; }));
  for (size_t i = 0; i < subs.size(); ++i) {
    sl->cursor = static_cast<int>(i);
    auto opts = muteOptions(m);
    bool one = subs[i].kind == subOne;
    EXPECT_THAT(keysOf(opts), one ? ElementsAreArray({"d", "s", "c"}) : ElementsAreArray({"d", "s"})) << i;
    // A subnuvrel is muted by its own slug, "jam", without the path of district and nuvrel that a
    // nuvrel's value has.
    if (one) { EXPECT_EQ(opts.back().value, "jam"); }
  }
}

// The options are u, b, d, s in that order, so picking d gives index 2, and -1 means that no
// question is open. n goes back to the options with the chooser still showing; y sends the write
// and closes it.
TEST(MuteChooser, KeysQuestionAndWrite) {
  muteRig r;
  readerOn(r.m(), threadIn("programming", "cpp", "", 0), postOf("teo"));
  r.key("x");
  auto* ch = dynamic_cast<muteChooser*>(r.m().overlay.get());
  ASSERT_NE(ch, nullptr);
  // The hints come from the options at hand: a thread without a subnuvrel or tags shows no c and
  // no digits.
  EXPECT_THAT(ch->hints(), ElementsAre("u person", "b block", "d district", "s nuvrel", "esc cancel"));
  r.key("z");
  EXPECT_EQ(ch->picked, -1) << "a key of no option";
  r.key("d");
  EXPECT_EQ(ch->picked, 2);
  r.key("s");
  EXPECT_EQ(ch->picked, 2) << "an option key does not switch the pick";
  r.key("n");
  EXPECT_EQ(ch->picked, -1);
  r.key("d");
  r.key("y");
  EXPECT_FALSE(r.m().overlay);
  EXPECT_THAT(r.calls("AddMute"), ElementsAre("AddMute district programming"));
  EXPECT_EQ(r.m().status.text, "Muted the district " + cleanTag("programming") + ".");
}

TEST(MuteState, SavedCopyAfterFreshIsDropped) {
  muteRig r;
  Model& m = r.m();
  // A message without .fresh stands for the saved copy, and one with it for the board's answer.
  // The saved copy may fill an empty screen but must not replace newer rows if it arrives late.
  std::vector<client::Mute> saved{{.ID = 1, .Kind = "keyword", .Value = "old", .CreatedAt = {}}};
  std::vector<client::Mute> fresh{{.ID = 2, .Kind = "tag", .Value = "programming/cpp", .CreatedAt = {}},
                                  {.ID = 3, .Kind = "mood", .Value = "grumpy", .CreatedAt = {}}};
  r.run->send(mutesMsg{.list = saved});
  ASSERT_TRUE(mutesOf(m).mutesOK);
  EXPECT_EQ(mutesOf(m).mutes.at(0).Value, "old") << "a saved copy before the fresh one shows";
  r.run->send(mutesMsg{.list = fresh, .fresh = true});
  r.run->send(mutesMsg{.list = saved});
  ASSERT_EQ(mutesOf(m).mutesRaw, fresh);
  // The empty handle checks that a block without a name still gets a readable row, "(blank)",
  // instead of an empty one.
  r.run->send(blocksMsg{.list = {{.ID = 9, .Handle = "", .IsAgent = false, .CreatedAt = {}}}});
  std::vector<std::string> kinds, values;
  for (const auto& row : mutesFlat(m)) {
    kinds.push_back(row.Kind);
    values.push_back(row.Value);
  }
  // Blocks come before mutes. The unknown kind "mood" is grouped under "other", so an entry of a
  // kind this client does not know still shows.
  EXPECT_THAT(kinds, ElementsAre("block", "tag", "other"));
  EXPECT_EQ(values[0], "(blank)");
  // A failed quiet reload keeps the rows and says nothing.
  r.run->send(mutesMsg{.err = client::testkit::Unreachable("Mutes"), .fresh = true, .quiet = true});
  EXPECT_EQ(mutesOf(m).mutes.size(), 2u);
  EXPECT_EQ(m.status.text, "");
}

TEST(MuteState, UnblockByHandleIgnoresCase) {
  muteRig r;
  // The handle is asked for as "teo" and stored as "Teo". The decoy with id 4 shows that the match
  // picks the right row, not just the first.
  r.api->blocks = {{.ID = 4, .Handle = "ana", .IsAgent = false, .CreatedAt = {}},
                   {.ID = 5, .Handle = "Teo", .IsAgent = false, .CreatedAt = {}}};
  // Removing takes an id, so the command has to find the handle in the block list first. If it is
  // not there nothing is sent, and the second rig, whose list is empty, says that the block is
  // already gone.
  r.run->run(cmdUnblockHandle(r.m(), "teo", "teo"));
  EXPECT_THAT(r.calls("RemoveBlock"), ElementsAre("RemoveBlock 5"));
  EXPECT_EQ(r.m().status.text, "Unblocked teo. Nothing the block removed comes back.");

  muteRig gone;
  gone.run->run(cmdUnblockHandle(gone.m(), "teo", "teo"));
  EXPECT_TRUE(gone.calls("RemoveBlock").empty());
  EXPECT_EQ(gone.m().status.text, "That block is already gone.");
}

TEST(MuteState, WhatClosesTheOpenConversation) {
  struct tc {
    std::string name;
    term::Msg done;
    bool closes;
  };
  // The open conversation closes only after a successful block or user mute of its partner,
  // compared without case. The district mute has the partner's name as its value to show that the
  // kind counts too, and an error must leave the conversation open.
  for (const tc& c : std::vector<tc>{
           {"block of the partner", blockDoneMsg{.key = "TEO", .shown = "teo"}, true},
           {"unblock of the partner", blockDoneMsg{.key = "teo", .shown = "teo", .removed = true}, false},
           {"block of another", blockDoneMsg{.key = "ana", .shown = "ana"}, false},
           {"user mute of the partner", muteDoneMsg{.kind = "user", .value = "Teo", .shown = "teo"}, true},
           {"district mute", muteDoneMsg{.kind = "district", .value = "teo", .shown = "the district teo"}, false},
           {"failed block", blockDoneMsg{.key = "teo", .err = client::testkit::NotServed("AddBlock")}, false},
       }) {
    muteRig r;
    newConvReader(r.m(), 5, "teo", "teo", false, "");
    r.m().focus = paneReader;
    r.run->send(c.done);
    // An empty reader pointer is how the model shows that the conversation was closed.
    EXPECT_EQ(!r.m().reader, c.closes) << c.name;
  }
}

// An Unreachable error is worded by what was tried and also marks the whole model offline. Undoing
// a block shares the words for blocking.
TEST(MuteState, OfflineWriteWording) {
  muteRig r;
  r.run->send(muteDoneMsg{.kind = "tag", .shown = "x", .err = client::testkit::Unreachable("AddMute")});
  EXPECT_EQ(r.m().status.text, "You are offline; muting is not available.");
  EXPECT_TRUE(r.m().offline);
  r.run->send(blockDoneMsg{.key = "teo", .shown = "teo", .removed = true,
                           .err = client::testkit::Unreachable("RemoveBlock")});
  EXPECT_EQ(r.m().status.text, "You are offline; blocking is not available.");
}

TEST(MutesScreen, QuestionCutsLongValues) {
  // The limit is 40 letters, not bytes. Forty letters show whole. The other string has 41 letters
  // in 43 bytes and is cut to 39 plus the ellipsis, again 40, with no half of a two-byte letter
  // left over.
  std::string forty(40, 'a'), fortyOne = std::string(39, 'a') + "\u00e9\u00e9";
  // A keyword stands in quotes and a tag does not. A block is worded as unblocking a person, and
  // an unknown kind falls back to "entry".
  EXPECT_EQ(muteQuestion({.ID = 1, .Kind = "keyword", .Value = forty}),
            "Remove the mute on keyword \"" + forty + "\"? y/n");
  EXPECT_EQ(muteQuestion({.ID = 1, .Kind = "tag", .Value = fortyOne}),
            "Remove the mute on tag " + std::string(39, 'a') + "\u2026? y/n");
  EXPECT_EQ(muteQuestion({.ID = 1, .Kind = "block", .Value = "teo"}), "Unblock person teo? y/n");
  EXPECT_EQ(muteQuestion({.ID = 1, .Kind = "mood", .Value = "x"}), "Remove the mute on entry x? y/n");
}

// The screen is opened with the keys g and u as a user would do it, then given one keyword mute
// and a size. scr points into the model, which keeps the screen, so it must not be used after the
// rig is gone. It stays null if the keys open nothing, which the first test checks.
struct screenRig : muteRig {
  screenRig() {
    run->send(term::KeyPressMsg{keyFor("g")});
    run->send(term::KeyPressMsg{keyFor("u")});
    scr = mutesOf(m()).mutesScr.get();
    run->send(mutesMsg{.list = {{.ID = 2, .Kind = "keyword", .Value = "spoiler", .CreatedAt = {}}}, .fresh = true});
    run->send(term::WindowSizeMsg{100, 30});
  }
  mutesScreen* scr = nullptr;
};

TEST(MutesScreen, AnyKeyButYClosesTheQuestionUnsent) {
  screenRig r;
  ASSERT_NE(r.scr, nullptr);
  ASSERT_EQ(&top(r.m()), r.scr);
  EXPECT_THAT(r.run->text(), HasSubstr("Keywords \u00b7 1"));
  // A capital Y and enter count as no: lower-case y is the one yes.
  for (std::string k : {"n", "esc", "Y", "enter"}) {
    r.key("D");
    ASSERT_TRUE(r.scr->confirm) << k;
    EXPECT_EQ(r.scr->prompt(drawCtx(r.m())), "Remove the mute on keyword \"spoiler\"? y/n");
    r.key(k);
    EXPECT_FALSE(r.scr->confirm) << k;
  }
  // Checked after four questions and four refusals, so a removal sent by one of those keys would
  // show up here.
  EXPECT_TRUE(r.calls("RemoveMute").empty());
  r.key("D");
  r.key("y");
  // The board is given the mute's id, 2, while the question names its value.
  EXPECT_THAT(r.calls("RemoveMute"), ElementsAre("RemoveMute 2"));
  EXPECT_EQ(r.m().status.text, "Mute removed.");
  // The mark has to be cleared once the answer is in, or the screen would go on treating a removal
  // as under way.
  EXPECT_FALSE(r.scr->removing);
}

// The question stays open while a refresh empties the list under it. The yes looks for the row
// again at that moment, so no removal is sent for an id that has gone.
TEST(MutesScreen, RowGoneMeanwhileSendsNothing) {
  screenRig r;
  r.key("D");
  r.run->send(mutesMsg{.list = {}, .fresh = true});
  r.key("y");
  EXPECT_TRUE(r.calls("RemoveMute").empty());
  EXPECT_EQ(r.m().status.text, "That mute is already gone.");
  EXPECT_THAT(r.run->text(), HasSubstr("You have not muted anything."));
}

TEST(MutesScreen, KeywordPrompt) {
  screenRig r;
  // With no question open, n starts the keyword prompt; while one is open the same key declines
  // it.
  r.key("n");
  ASSERT_TRUE(r.scr->adding);
  EXPECT_THAT(r.run->text(), HasSubstr("Mute keyword"));
  r.run->send(term::PasteMsg{"   "});
  r.key("enter");
  EXPECT_TRUE(r.calls("AddMute").empty()) << "blank is not sent";

  // A failure keeps the prompt and its text.
  r.api->fail = client::testkit::NotServed("AddMute");
  r.run->send(term::PasteMsg{"plot twist "});
  r.key("enter");
  // The pasted text ends in a space and the value sent does not, so it is trimmed on the way out.
  // The list holds one call, as the blank attempt made none.
  EXPECT_THAT(r.calls("AddMute"), ElementsAre("AddMute keyword plot twist"));
  ASSERT_TRUE(r.scr->adding);
  EXPECT_THAT(r.scr->adding->text(), HasSubstr("plot twist"));
  // After a failure sending has to be false again, or the next enter would be ignored like a
  // second press.
  EXPECT_FALSE(r.scr->sending);

  // A second enter while sending is ignored.
  r.api->fail = {};
  // feed delivers the keys without finishing their commands, so the second enter arrives while the
  // first write is still waiting. With send the first would be answered before the second came.
  r.run->feed(term::KeyPressMsg{keyFor("enter")});
  r.run->feed(term::KeyPressMsg{keyFor("enter")});
  r.run->settle();
  // Two in total: the failed attempt from before and one from this pair of enters.
  EXPECT_EQ(r.calls("AddMute").size(), 2u);
  EXPECT_FALSE(r.scr->adding);
  EXPECT_EQ(r.m().status.text, "Muted the keyword \"plot twist\".");
}

}  // namespace
}  // namespace nuvrel::tui::testing
