// Nothing the member is offered is silent: on every screen there is, each key its footer hints
// and each command its palette lists changes what is drawn (the status line included) or sends
// something on its way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "client/records.hpp"
#include "term/messages.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/manage.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/help.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/places.hpp"
#include "tui/moderation/mutes.hpp"
#include "tui/moderation/state.hpp"
#include "tui/people/conversation.hpp"
#include "tui/people/mail.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

client::ThreadPage threads() {
  client::ThreadPage p;
  for (int64_t id = 1; id <= 3; ++id) {
    client::ThreadSummary t;
    t.ID = id;
    t.Title = "Thread " + std::to_string(id);
    t.Author = "ana";
    t.District = "garden";
    p.Threads.push_back(t);
  }
  return p;
}

void fill(rig& g, threadList& l) {
  g.run->send(listMsg{.uid = l.uid, .gen = l.gen, .page = threads(), .fresh = true});
}

client::Thread thread() {
  client::Thread t;
  t.ID = 7;
  t.Title = "A thread";
  t.District = "programming";  // the staff chooser acts only on a thread in a district
  for (int64_t i = 1; i <= 3; ++i) {
    client::Post p;
    p.ID = i;
    p.Author = "ana";
    p.Body = "post " + std::to_string(i);
    t.Posts.push_back(p);
  }
  return t;
}

void openThread(Model& m) {
  threadRow row;
  row.ID = 7;
  readerState& r = newReader(m, row);
  r.setThread(thread());
  r.loaded = true;
  m.focus = paneReader;
}

void openConversation(rig& g) {
  newConvReader(g.m(), 5, "ana", "ana", false, "");
  convMsg msg{.id = 5, .fresh = true};
  for (int64_t i = 1; i <= 3; ++i) msg.msgs.push_back({.ID = i, .ConversationID = 5, .Author = "ana", .Body = "hi"});
  g.run->send(msg);
  g.m().focus = paneReader;
}

struct screenCase {
  const char* name;
  bool classic;
  std::function<void(rig&)> given;
  bool bare = false;  // a screen still without keys of its own: no hints to offer
};

const std::vector<screenCase>& screens() {
  static const std::vector<screenCase> cases = {
      {"Home, the default panes", false, [](rig& g) { fill(g, *g.m().home); }},
      {"Home, classic", true, [](rig& g) { fill(g, *g.m().home); }},
      {"a district's list", false,
       [](rig& g) {
         auto l = newThreadList(g.m(), listDistrict, "garden", "Garden");
         g.m().stack.push_back(l);
         fill(g, *l);
       }},
      {"the reader", false, [](rig& g) { openThread(g.m()); }},
      {"the reader, for a sysop", false,
       [](rig& g) {
         g.m().mod.emplace().role = "sysop";
         openThread(g.m());
       }},
      {"a conversation", false, openConversation},
      {"Mail", false,
       [](rig& g) {
         goTo(g.m(), mailOf(g.m()));
         g.run->settle();
         std::vector<client::Conversation> cs(3);
         for (size_t i = 0; i < cs.size(); ++i) {
           cs[i].ID = static_cast<int64_t>(i) + 4;
           cs[i].With.Handle = "ana";
         }
         mailOf(g.m())->rows = rowConvs(cs);
         mailOf(g.m())->loaded = true;
       }},
      {"Browse", false,
       [](rig& g) {
         g.m().zones = {{.Slug = "a", .Title = "Alpha"}, {.Slug = "b", .Title = "Beta"}};
         g.m().districts = {{.Slug = "d", .Zone = "a", .Title = "Dee"}};
         goTo(g.m(), std::make_shared<browse>());
       }},
      {"a district's nuvrels", false,
       [](rig& g) {
         client::District d;
         d.Slug = "garden";
         d.Nuvrels.resize(2);
         d.Nuvrels[0].Slug = "roses";
         d.Nuvrels[1].Slug = "herbs";
         noteNuvrels(g.m(), d);
         g.m().stack.push_back(newNuvrelList("garden", "Garden"));
       }},
      {"a district's places", false,
       [](rig& g) {
         g.m().districts = {{.Slug = "garden", .Zone = "a", .Title = "Garden", .PlaceScoped = true}};
         client::PlaceList top;
         top.Children = {{.Path = "us", .Title = "United States", .ThreadCount = 1, .LastActivity = {}, .ChildCount = 2,
                          .Trail = {}},
                         {.Path = "fr", .Title = "France", .ThreadCount = 1, .LastActivity = {}, .ChildCount = 0,
                          .Trail = {}}};
         onPlaces(g.m(), {.district = "garden", .parent = "", .list = top});
         g.m().stack.push_back(newPlaceList("garden", "Garden", ""));
       }},
      {"MANAGE NUVRELS, for staff", false,
       [](rig& g) {
         g.m().mod.emplace();
         g.m().mod->role = "sysop";
         client::District d;
         d.Slug = "garden";
         d.Nuvrels.resize(3);
         d.Nuvrels[0].Slug = "roses";
         d.Nuvrels[1].Slug = "herbs";
         d.Nuvrels[2].Slug = "ferns";
         noteNuvrels(g.m(), d);
         auto a = std::make_shared<nuvrelAdmin>();
         a->district = "garden";
         a->title = "Garden";
         a->cursor = 1;  // K and J both have a neighbour
         g.m().stack.push_back(a);
       }},
      {"a nuvrel's subnuvrels", false,
       [](rig& g) {
         auto l = newSubnuvrelList("garden", "Garden", "roses", "active");
         l->rows = {{.Slug = "climbers"}, {.Slug = "shrubs"}};
         l->loaded = true;
         l->next = "c2";
         g.m().stack.push_back(l);
       }},
      {"Mutes", false,
       [](rig& g) {
         g.run->send(term::KeyPressMsg{keyFor("g")});
         g.run->send(term::KeyPressMsg{keyFor("u")});
         g.run->send(mutesMsg{.list = {{.ID = 1, .Kind = "keyword", .Value = "a", .CreatedAt = {}},
                                       {.ID = 2, .Kind = "keyword", .Value = "b", .CreatedAt = {}}},
                              .fresh = true});
       }},
  };
  return cases;
}

std::unique_ptr<rig> rigged(const screenCase& c) {
  Deps d;
  if (c.classic) d.Config.UI.Home = "classic";
  auto g = std::make_unique<rig>(std::move(d), std::make_shared<tuikit::FakeAPI>());
  c.given(*g);
  g->run->send(term::WindowSizeMsg{100, 30});  // lays the screen out as a message would
  return g;
}

// The keys a hint stands for: "↑↓ move" is either arrow (one of them moves at an end), "/ filter"
// the slash.
std::vector<std::string> keysOf(const std::string& hint) {
  if (hint.starts_with("↑↓")) return {"down", "up"};
  if (hint.starts_with("/ ")) return {"/"};
  auto k = hintKey(hint);
  return k ? std::vector<std::string>{*k} : std::vector<std::string>{};
}

// Whether doing `act` on a fresh copy of the screen changed the frame or sent something, and left
// a footer that says what the keys do now (a state with no words there swallows the next key).
bool acts(const screenCase& c, const std::function<void(rig&)>& act) {
  auto g = rigged(c);
  std::string before = g->run->text();
  size_t sent = g->run->produced().size();
  act(*g);
  std::vector<std::string> rows = g->run->lines();
  bool footer = !rows.empty() && rows.back().find_first_not_of(' ') != std::string::npos;
  return footer && (g->run->text() != before || g->run->produced().size() > sent);
}

TEST(KeyTable, EveryHintedKeyActs) {
  for (const auto& c : screens()) {
    auto g = rigged(c);
    std::vector<hintSpan> spans = footerHints(g->m());
    EXPECT_EQ(spans.empty(), c.bare) << c.name << " offers its keys in the footer";
    for (const auto& s : spans) {
      if (s.text == kMenuHint) continue;  // the pointer at the palette, below
      std::vector<std::string> keys = keysOf(s.text);
      ASSERT_FALSE(keys.empty()) << c.name << ": no key for " << s.text;
      EXPECT_TRUE(std::ranges::any_of(keys, [&](const std::string& key) {
        return acts(c, [&](rig& r) { r.run->send(term::KeyPressMsg{keyFor(key)}); });
      })) << c.name << ": " << s.text;
    }
  }
}

// Help lists what acts on the screen; its "Open and back" and "Act" keys each do something or say
// why not (the moves are the hints' ↑↓ above, and may rightly do nothing at an end). Left quiet on
// purpose: L with no further page, enter on a post that is not hidden, and a where only staff and
// stewards have something to manage.
TEST(KeyTable, EveryKeyHelpListsActs) {
  const std::vector<std::pair<std::string_view, keyID>> quiet = {
      {"Home, the default panes", keyMore}, {"Home, classic", keyMore}, {"a district's list", keyMore},
      {"a district's list", keyAct},        {"the reader", keyOpen},    {"the reader", keyAct},
      {"the reader, for a sysop", keyOpen}, {"a district's nuvrels", keyAct},
  };
  for (const auto& c : screens()) {
    auto g = rigged(c);
    auto help = newHelp(g->m());
    auto sections = helpSectionsFor(help->ctx, help->hasBack, help->sysop, help->classic, help->radio, help->answers);
    for (const auto& group : sections[0].Groups) {
      if (group.Name == "Move") continue;
      for (const auto& item : group.Items) {
        auto b = std::ranges::find_if(bindings(), [&](const binding& x) { return labelOf(x) == item.Label; });
        ASSERT_NE(b, bindings().end()) << item.Label;
        if (std::ranges::find(quiet, std::pair{std::string_view(c.name), b->ID}) != quiet.end()) continue;
        EXPECT_TRUE(std::ranges::any_of(b->Keys, [&](const std::string& key) {
          return acts(c, [&](rig& r) { r.run->send(term::KeyPressMsg{keyFor(key)}); });
        })) << c.name << ": " << item.Label << " " << item.Desc;
      }
    }
  }
}

TEST(KeyTable, EveryListedPaletteCommandActs) {
  for (const auto& c : screens()) {
    auto g = rigged(c);
    auto listed = newPalette(g->m());
    for (const auto& cmd : listed->cmds) {
      if (std::string_view(c.name) == "Mail" && cmd.name == "mail") continue;  // already there
      if (std::string_view(c.name).starts_with("MANAGE NUVRELS") && cmd.name == "manage nuvrels") continue;
      EXPECT_TRUE(acts(c, [&](rig& r) {
        r.run->send(term::KeyPressMsg{*term::ParseKeystroke(":")});
        r.run->send(term::PasteMsg{cmd.name});
        r.run->send(term::KeyPressMsg{*term::ParseKeystroke("enter")});
      })) << c.name << ": " << cmd.name;
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
