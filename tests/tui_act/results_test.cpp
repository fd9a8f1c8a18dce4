// The result of hiding one's own post, and error words made a sentence.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/core/writes.hpp"
#include "tui/draw/sentence.hpp"
#include "tui/writing/on_delete.hpp"
#include "tui_act/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

// The thread's rows are held once: the mark stays through an answer that does not change the post.
TEST(OnDelete, MarksThePostDeletedInBothOrders) {
  actRig r;
  client::Post reply = postBy(3, "mira", "gone soon");
  reply.ParentPost = 1;
  const client::Thread t = threadOf({postBy(1, "teo"), postBy(2, "teo"), reply});
  r.open(t);
  r.m().offline = true;
  onDelete(r.m(), deleteMsg{.id = 3, .thread = 7});
  EXPECT_FALSE(r.m().offline);
  EXPECT_EQ(r.status(), "Your post is hidden. Hidden content is kept by NUVREL and may be licensed (terms 14–15).");
  for (bool again : {false, true}) {
    if (again) r.run->send(threadMsg{.id = t.ID, .t = t, .fresh = true});
    const auto& rows = r.reader().posts;
    EXPECT_TRUE(r.reader().human.empty());
    auto it = std::ranges::find(rows, 3, &postRow::ID);
    ASSERT_NE(it, rows.end());
    EXPECT_EQ(it - rows.begin(), 1);  // right below the post it answers
    EXPECT_TRUE(it->Deleted);
    EXPECT_EQ(it->Body, "");
  }
  r.reader().sync(r.m(), 60, 20);
  EXPECT_THAT(r.run->text(), ::testing::HasSubstr("Hidden by its author"));
}

// The answer may come after the member opened something else with a post of the same number.
TEST(OnDelete, AReaderShowingAnythingElseIsLeftAlone) {
  for (bool conversation : {true, false}) {
    actRig r;
    if (conversation) {
      readerState& c = newConvReader(r.m(), 7, "teo", "teo", false, "");
      c.posts = {postRow{.ID = 3, .Author = "teo", .Body = "a message"}};
    } else {
      r.open(threadOf({postBy(3, "teo", "a message")}, 8));
    }
    onDelete(r.m(), deleteMsg{.id = 3, .thread = 7});
    EXPECT_FALSE(r.reader().posts[0].Deleted);
    EXPECT_EQ(r.reader().posts[0].Body, "a message");
    EXPECT_EQ(r.status(), "");
  }
}

TEST(OnDelete, Failures) {
  actRig r;
  r.open(threadOf({postBy(3, "mira")}));
  onDelete(r.m(), deleteMsg{.id = 3, .thread = 7, .err = tuikit::Unreachable("DeletePost")});
  EXPECT_TRUE(r.m().offline);
  EXPECT_EQ(r.status(), "You are offline; hiding is not available.");
  EXPECT_FALSE(r.reader().posts[0].Deleted);

  auto e = std::make_shared<client::APIError>();
  e->Status = 403;
  e->Code = "forbidden";
  e->Message = "that is not your post";
  onDelete(r.m(), deleteMsg{.id = 3, .thread = 7, .err = Error(e)});
  EXPECT_THAT(r.status(), ::testing::StartsWith("Could not hide the post: "));
}

TEST(Sentence, Table) {
  for (auto [in, want] : std::vector<std::pair<std::string, std::string>>{
           {"cannot reach the server", "Cannot reach the server."},
           {"  done!  ", "Done!"},
           {"really?", "Really?"},
           {"Already.", "Already."},
           {"   \t ", ""},
           {"élan lost", "Élan lost."},
           {"42 left", "42 left."},
           {"please try\u2026", "Please try\u2026"},
           {"ωmega", "Ωmega."},
       }) {
    EXPECT_EQ(sentence(in), want) << in;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
