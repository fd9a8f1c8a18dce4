// The profile card: whose it is, its loads in either order, its keys and what it draws.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/core/keys.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/people/follow.hpp"
#include "tui/people/invites.hpp"
#include "tui/people/people_lists.hpp"
#include "tui/people/profile.hpp"
#include "tui/reading/reader.hpp"
#include "tui/setup/link_device.hpp"
#include "tui_act/fixture.hpp"
#include "tui_people/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Builds a server-side profile with a fixed creation time, so the "Member since" line is the same
// on each run. The defaults of 2 followers and 1 following are what the count checks start from; a
// test names only the fields it cares about.
client::Profile person(std::string handle, int64_t followers = 2, bool following = false) {
  client::Profile p;
  p.Handle = std::move(handle);
  p.CreatedAt = client::Time(std::chrono::milliseconds(1'700'000'000'000));  // 2023-11-14
  p.FollowerCount = followers;
  p.FollowingCount = 1;
  p.Following = following;
  return p;
}

// Draws the open card and strips the escapes, one line per row. It gives "" when the overlay is
// missing or is something else, so a check for wanted text then fails instead of crashing. A check
// for absent text passes on "", which is why those stand beside one for present text.
std::string cardText(peopleRig& r, int w = 60, int h = 14) {
  auto card = std::dynamic_pointer_cast<profileOverlay>(r.m().overlay.share());
  if (!card) return "";
  std::string out;
  for (const auto& l : card->view(drawCtx(r.m()), w, h)) out += stripEscapes(l) + "\n";
  return out;
}

// The reference cast throws std::bad_cast when another kind of overlay is open. Call it again
// after a step that may replace or close the overlay, since the reference does not keep the card
// alive.
profileOverlay& card(peopleRig& r) { return dynamic_cast<profileOverlay&>(*r.m().overlay); }

// ---- whose profile ----

TEST(ProfileTarget, TheFocusedReaderAloneDecidesThenTheTopScreen) {
  client::Post deleted = postBy(3, "cy");
  deleted.Deleted = true;
  client::Post muted = postBy(4, "di");
  muted.Muted = "user";
  // The order matters: the cases select by index, so 0 is teo's post, 1 the hidden one, 2 the
  // deleted one and 3 the muted one. Index 9 lies past the end.
  const client::Thread t = threadOf({postBy(1, "teo"), hiddenPost(2, true), deleted, muted});
  struct tc {
    const char* name;
    int sel;  // the reader's selection; -1: the reader does not have the focus
    std::string want;
  };
  // The four empty answers come while "bo" is at hand in the screen behind. They show that a
  // focused reader with nobody to name gives nobody, rather than falling through to the list.
  const tc cases[] = {
      {"a plain post", 0, "teo"},
      {"a hidden post", 1, ""},
      {"a deleted post", 2, ""},
      {"a muted post", 3, ""},
      {"no post selected", 9, ""},
      {"the list behind", -1, "bo"},
  };
  for (const auto& c : cases) {
    peopleRig r;
    // Puts bo in the presence list before the screen is opened, so that the top screen has a row
    // to name.
    client::PresenceList on;
    on.Users.emplace_back().Handle = "bo";
    r.run->send(presenceMsg{.list = on});
    r.run->run(runGoto(r.m(), "w"));
    threadRow row;
    row.ID = t.ID;
    newReader(r.m(), row);
    r.run->send(threadMsg{.id = t.ID, .t = t, .fresh = true});
    // For -1 the reader still has teo's post selected and only the focus moves to the list.
    // Getting "bo" there shows that the focus decides, not whether a reader is open.
    r.m().reader->sel = c.sel < 0 ? 0 : c.sel;
    r.m().focus = c.sel < 0 ? paneList : paneReader;
    auto [key, found] = profileTarget(r.m());
    EXPECT_EQ(key, c.want) << c.name;
    EXPECT_EQ(found, !c.want.empty()) << c.name;
    // Opening goes by the same target as above: no target means a status sentence and no card at
    // all.
    r.run->run(openProfile(r.m()));
    if (c.want.empty()) {
      EXPECT_EQ(r.status(), "There is nobody selected to show a profile for.") << c.name;
      EXPECT_FALSE(r.m().overlay) << c.name;
    } else {
      EXPECT_EQ(card(r).key, c.want) << c.name;
    }
  }
}

TEST(ProfileTarget, AConversationGivesItsPartner) {
  peopleRig r;
  threadRow row;
  newReader(r.m(), row);
  // The reader has no posts here, so the name can come only from the conversation. It is returned
  // with its capital as stored, not folded to lower case.
  r.m().reader->conv.emplace();
  r.m().reader->conv->withKey = "Teo";
  r.m().focus = paneReader;
  EXPECT_EQ(profileTarget(r.m()), std::make_pair(std::string("Teo"), true));
}

// ---- loads ----

TEST(ProfileLoad, AnswersInstallInAControlledOrder) {
  peopleRig r;
  r.m().overlay = newProfileOverlay("BOB", false);
  // Sends one answer for "bob", as the saved copy (fresh false) or the server's own (fresh true).
  // The follower count differs from call to call, so the drawn number tells which answer the card
  // kept.
  auto send = [&](client::Profile p, bool fresh, Error err = {}) {
    r.run->send(profileMsg{.key = "bob", .p = std::move(p), .err = std::move(err), .fresh = fresh});
  };
  EXPECT_THAT(cardText(r), HasSubstr("Loading"));
  send(person("bob", 4), false);
  EXPECT_THAT(cardText(r), HasSubstr("4 followers")) << "\"bob\" answers the card of \"BOB\"; the saved copy shows";
  send(person("bob", 5), true);
  send(person("bob", 9), false);
  EXPECT_THAT(cardText(r), HasSubstr("5 followers")) << "a saved copy after the fresh one is ignored";
  r.run->send(profileMsg{.key = "ann", .p = person("ann", 7), .fresh = true});
  EXPECT_THAT(cardText(r), HasSubstr("5 followers")) << "another handle's answer";
  // The failed answer carries an empty profile. Had it been installed, the card would no longer
  // show 5 followers.
  send({}, true, tuikit::Unreachable("Profile"));
  EXPECT_THAT(cardText(r), HasSubstr("5 followers")) << "a loaded card survives a failed reload";
  EXPECT_THAT(cardText(r), ::testing::Not(HasSubstr("Could not load")));
}

TEST(ProfileLoad, FailuresBeforeAnythingLoaded) {
  struct tc {
    Error err;
    std::string shows;
  };
  // A 404 refusal means the person does not exist and gets a sentence of its own. The other
  // failure is appended to "Could not load this profile: ", so the reader learns the cause.
  const tc cases[] = {
      {tuikit::Refusal(404, "not_found", "refused"), "There is no such person."},
      {tuikit::Unreachable("Profile"), "Could not load this profile: cannot reach the server."},
  };
  for (const auto& c : cases) {
    peopleRig r;
    r.m().overlay = newProfileOverlay("ghost", false);
    r.run->send(profileMsg{.key = "ghost", .err = c.err, .fresh = true});
    EXPECT_THAT(cardText(r), HasSubstr(c.shows));
    EXPECT_THAT(cardText(r), ::testing::Not(HasSubstr("Loading")));
  }
}

TEST(ProfileLoad, TheFollowStoreWinsOverTheProfilesWord) {
  peopleRig r;
  // The store is filled before the card opens, while the profile is served with Following false.
  // The two disagree on purpose, and both the card's own flag and its copy of the profile must end
  // up following.
  r.api->following = {followedOne("bob")};
  r.run->run(refreshFollowing(r.m()));
  r.api->profiles["bob"] = person("bob", 2, false);
  r.run->run(openProfileOf(r.m(), "bob"));
  EXPECT_TRUE(card(r).following);
  EXPECT_TRUE(card(r).p.Following);
  EXPECT_THAT(cardText(r), HasSubstr("You follow them. Press f to stop."));
  EXPECT_THAT(card(r).hints(), ElementsAre("f unfollow", "m message", "x mute", "b block", "esc close"));
}

// ---- keys ----

TEST(ProfileKeys, FollowOnlineChangesTheCardAtOnce) {
  peopleRig r;
  r.run->run(refreshFollowing(r.m()));
  r.api->profiles["bob"] = person("bob", 2);
  r.run->run(openProfileOf(r.m(), "bob"));
  // feed delivers the key without carrying its write through to the answer; settle does that
  // later. The checks between the two see the card as changed by the key press alone, with 2
  // followers become 3.
  r.run->feed(term::KeyPressMsg{keyFor("f")});
  EXPECT_TRUE(card(r).following) << "before the write's answer";
  EXPECT_EQ(card(r).p.Followers, 3);
  r.run->settle();
  EXPECT_EQ(r.api->count("Follow bob"), 1);
  // One load comes from opening the card and one from the reload after the write.
  EXPECT_EQ(r.api->count("Profile bob"), 2) << "the card reloads after the follow";
  EXPECT_THAT(cardText(r), HasSubstr("You follow them. Press f to stop."));
}

TEST(ProfileKeys, FollowOfflineWaitsForTheResult) {
  peopleRig r;
  r.run->run(refreshFollowing(r.m()));
  r.api->profiles["bob"] = person("bob", 2);
  r.run->run(openProfileOf(r.m(), "bob"));
  // Goes offline only after the card has loaded. The key must then leave both the flag and the
  // count of 2 alone until settle brings the write's result.
  r.m().offline = true;
  r.run->feed(term::KeyPressMsg{keyFor("f")});
  EXPECT_FALSE(card(r).following) << "the write waits for the probe";
  EXPECT_EQ(card(r).p.Followers, 2);
  r.run->settle();
  EXPECT_EQ(r.api->count("Follow bob"), 1);
  EXPECT_TRUE(card(r).following) << "set by the write's result";
}

TEST(ProfileKeys, AnUnfollowShownWithNoFollowersStaysAtZero) {
  peopleRig r;
  r.api->following = {followedOne("bob")};
  r.run->run(refreshFollowing(r.m()));
  // A count of 0 beside a stored follow can happen when the two come from different moments.
  // Taking one off must stop at 0 and not show -1.
  r.api->profiles["bob"] = person("bob", 0);
  r.run->run(openProfileOf(r.m(), "bob"));
  r.run->feed(term::KeyPressMsg{keyFor("f")});
  EXPECT_FALSE(card(r).following);
  EXPECT_EQ(card(r).p.Followers, 0);
}

TEST(ProfileKeys, TheMembersOwnHandleIsRefusedWhateverTheCard) {
  const std::pair<const char*, const char*> cases[] = {
      {"m", "You cannot write to yourself."},
      {"f", "You cannot follow yourself."},
      {"x", "You cannot mute yourself."},
      {"b", "You cannot block yourself."},
  };
  for (auto [k, says] : cases) {
    peopleRig r;
    r.m().overlay = newProfileOverlay(" MIRA", false);  // as a list row names the member
    // The rig's member is mira. With the key in capitals, the refusal must compare handles without
    // regard to case, and it must come at the key press, before a write is asked for.
    card(r).key = "MIRA";
    r.key(k);
    EXPECT_EQ(r.status(), says) << k;
    EXPECT_EQ(r.api->count("Follow MIRA"), 0) << k;
    EXPECT_TRUE(std::dynamic_pointer_cast<profileOverlay>(r.m().overlay.share())) << "stays open: " << k;
  }
}

// A person the board does not know can be neither followed, written to, muted nor blocked: the card
// offers only its closing key and refuses the others on the spot. A card that could not load for
// another reason keeps them, as the person may well exist.
TEST(ProfileKeys, NobodyToActOnWhenTheBoardKnowsNoSuchPerson) {
  for (const char* k : {"f", "m", "x", "b"}) {
    peopleRig r;
    r.m().overlay = newProfileOverlay("ghost", false);
    // The overlay is set directly and its answer is sent by hand, so the card itself has asked the
    // server for nothing. That is what lets the check below demand an empty call list, not just
    // the absence of a write.
    r.run->send(profileMsg{.key = "ghost", .err = tuikit::Refusal(404, "not_found", "refused"), .fresh = true});
    EXPECT_THAT(card(r).hints(), ElementsAre("esc close")) << k;
    r.key(k);
    EXPECT_EQ(r.status(), "There is no such person.") << k;
    EXPECT_TRUE(std::dynamic_pointer_cast<profileOverlay>(r.m().overlay.share())) << "the card stays: " << k;
    EXPECT_TRUE(r.api->calls().empty()) << k;
  }
  peopleRig r;
  r.m().overlay = newProfileOverlay("ghost", false);
  // The same card with a failure that says nothing about the person: all four actions stay on
  // offer.
  r.run->send(profileMsg{.key = "ghost", .err = tuikit::Unreachable("Profile"), .fresh = true});
  EXPECT_THAT(card(r).hints(), ElementsAre("f follow", "m message", "x mute", "b block", "esc close"));
}

TEST(ProfileKeys, ClosingKeysAndTheMessageKey) {
  for (const char* k : {"esc", "enter", "p", "q"}) {
    peopleRig r;
    r.m().overlay = newProfileOverlay("bob", false);
    r.key(k);
    EXPECT_FALSE(r.m().overlay) << k;
  }
  peopleRig r;
  r.m().overlay = newProfileOverlay("bob", false);
  r.key("m");
  // Needed before the next check, because casting a null overlay also gives null and would pass
  // for a replaced card.
  ASSERT_TRUE(r.m().overlay);
  EXPECT_FALSE(std::dynamic_pointer_cast<profileOverlay>(r.m().overlay.share())) << "the composer replaced the card";
}

TEST(ProfileKeys, FOnTheOwnCardGoesToFollowing) {
  peopleRig r;
  r.run->run(openProfileOf(r.m(), "mira"));
  EXPECT_TRUE(card(r).me);
  r.key("f");
  EXPECT_FALSE(r.m().overlay);
  EXPECT_EQ(top(r.m()).name(), "FOLLOWING");
}

TEST(ProfileKeys, TheOwnCardsDevicesAndLinkActions) {
  peopleRig r;
  r.api->profiles["mira"] = person("mira");
  r.run->run(openProfileOf(r.m(), "mira"));
  // Holds the card by shared pointer, so it outlives its replacement by the link dialog. The same
  // object can then be compared with the dialog's way back and put up again.
  auto own = std::dynamic_pointer_cast<profileOverlay>(r.m().overlay.share());
  r.key("l");
  auto link = std::dynamic_pointer_cast<linkConfirm>(r.m().overlay.share());
  ASSERT_TRUE(link);
  EXPECT_EQ(link->back, own) << "cancelled, it comes back to the card";
  r.m().overlay = own;
  r.key("d");
  EXPECT_FALSE(r.m().overlay);
  EXPECT_EQ(top(r.m()).name(), "DEVICES");

  r.run->run(openProfileOf(r.m(), "mira"));
  profileOverlay& again = card(r);
  // Clicks are matched against the rows recorded by the latest drawing, so the card must be drawn
  // before devY is read, and at the same size as the click is given.
  again.view(drawCtx(r.m()), 60, 14);
  // The label is 11 cells wide and fills columns 0 to 10, so column 11 is the first one beside it.
  // Such a click gives no command and leaves the card open.
  EXPECT_FALSE(again.click(r.m(), 11, again.last->devY, 60, 14)) << "beside \"Devices \u00b7 d\"";
  ASSERT_TRUE(r.m().overlay);
  r.run->run(again.click(r.m(), 0, again.last->devY, 60, 14));
  EXPECT_FALSE(r.m().overlay);
  EXPECT_EQ(top(r.m()).name(), "DEVICES");
}

// ---- drawing ----

TEST(ProfileView, AnAgentsCardAndTheOwnCardsActions) {
  peopleRig r;
  // One follower is chosen to get the singular "1 follower". Setting Blocked as well makes both
  // the sentence and the b hint turn to unblocking, while the follow line stays.
  client::Profile a = person("helper_bot", 1);
  a.IsBot = true;
  a.Sponsor = "teo";
  a.Revoked = true;
  a.Blocked = true;
  a.Bio = "I answer questions.";
  r.api->profiles["helper_bot"] = a;
  r.run->run(openProfileOf(r.m(), "helper_bot"));
  const std::string text = cardText(r);
  for (const char* want : {"helper_bot [AGENT]", "Member since 2023-11-14", "1 follower \u00b7 1 following",
                           "You have blocked them. Press b to unblock.", "You do not follow them. Press f to follow.",
                           "Sponsored by teo", "revoked", "I answer questions."}) {
    EXPECT_THAT(text, HasSubstr(want));
  }
  EXPECT_THAT(card(r).hints(), ElementsAre("f follow", "m message", "x mute", "b unblock", "esc close"));

  r.api->profiles["mira"] = person("mira");
  r.run->run(openProfileOf(r.m(), "mira"));
  const std::string own = cardText(r);
  EXPECT_THAT(own, HasSubstr("mira (you)"));
  EXPECT_THAT(own, HasSubstr("Press f to see who you follow."));
  EXPECT_THAT(own, HasSubstr("Devices \u00b7 d  the computers signed in to your account"));
  EXPECT_THAT(own, HasSubstr("No bio."));
  EXPECT_THAT(card(r).hints(), ElementsAre("f following", "l link device", "d devices", "o sign out", "esc close"));
  // The positions were recorded when cardText drew the card. Signing out sits on the row right
  // below the devices.
  EXPECT_GT(card(r).last->devY, 0);
  EXPECT_EQ(card(r).last->outY, card(r).last->devY + 1);
  // A short card cuts the actions and their clicks.
  card(r).view(drawCtx(r.m()), 60, card(r).last->devY);
  // The height given was devY itself, so only rows 0 to devY - 1 were drawn and the devices row is
  // the first one cut. A position of -1 marks an action as not drawn, and no click row can equal
  // it.
  EXPECT_EQ(card(r).last->devY, -1);
  EXPECT_EQ(card(r).last->outY, -1);
}

}  // namespace
}  // namespace nuvrel::tui::testing
