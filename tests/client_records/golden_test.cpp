// Golden round trips: the golden files are the writer's output, indented for reading. Decoding a
// file gives the fixture; encoding the fixture gives the file without its indentation, so the
// files also fix which keys are left out and which are written as null.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "client/json.hpp"
#include "client_records/fixtures.hpp"

namespace nuvrel::client {
namespace {

using testing::At;
using testing::kPastDouble;

// Binary mode hands over the bytes as they are stored. A file that cannot be opened gives an empty
// string rather than an error, which is why expectGolden checks for empty text first.
std::string readGolden(const std::string& name) {
  std::ifstream in(std::string(NUVREL_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text without white space outside strings.
std::string compact(std::string_view pretty) {
  // One flag is enough state: white space is dropped only while it is false, so "a b" keeps its
  // space while the indentation around it goes.
  std::string out;
  bool inString = false;
  for (size_t i = 0; i < pretty.size(); ++i) {
    char c = pretty[i];
    if (inString) {
      out += c;
      if (c == '\\') {
        // An escape is copied as a pair, so the quote in \" does not end the string. With a\" b
        // the scan stays inside and keeps the space before b.
        out += pretty[++i];
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
      out += c;
    } else if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
      out += c;
    }
  }
  return out;
}

template <class T>
void expectGolden(const std::string& file, const T& fixture) {
  // The order matters: text that is empty or does not decode ends the helper before the decoded
  // value is read or the text is compacted.
  std::string text = readGolden(file);
  ASSERT_FALSE(text.empty()) << file;
  auto decoded = json::Decode<T>(text);
  ASSERT_TRUE(decoded) << decoded.error().text();
  EXPECT_EQ(*decoded, fixture);
  EXPECT_EQ(json::Encode(fixture), compact(text));
}

TEST(Golden, ThreadWithEveryField) { expectGolden("thread_full.json", testing::FullThread()); }

TEST(Golden, PageWithCursor) {
  ThreadPage page;
  ThreadSummary& a = page.Threads.emplace_back();
  a.ID = 9223372036854775807;
  a.District = "tech";
  // A tab, a two-byte character and quotes in one title cover escaping in both directions, and its
  // spaces must survive compact.
  a.Title = "Tabs \t and \xC3\xA9 \"quotes\"";
  a.Author = "ann";
  a.AuthorClass = "member";
  a.CreatedAt = At(1765600000000);
  a.LastActivity = At(1765700000000);
  a.ReplyCount = 12;
  a.BoostedByMe = true;
  a.Tags = {"help"};
  a.Score = 0.5;
  a.UnreadCount = 3;
  // kPastDouble is 9007199254740993, one above 2^53, so this is 9007199254740995. It is odd too,
  // and a trip through a double would change it.
  a.LastPostID = kPastDouble + 2;
  a.Nuvrel = NuvrelRef{"general", "General", false};
  a.Place = PlaceRef{"/eu", "Europe", {}};
  // A row with only an id stands next to the full one. Writes through a all come before this push,
  // because a growing vector may move its elements.
  page.Threads.push_back(ThreadSummary{.ID = 2});
  page.NextCursor = "eyJvIjoyfQ==";
  page.Moved.push_back(MovePointer{.ID = 1,
                                   .Kind = "thread",
                                   .ThreadID = kPastDouble,
                                   .Title = "Gone",
                                   .Count = 1,
                                   .From = "tech",
                                   .To = "debate",
                                   .By = "mod",
                                   .CreatedAt = At(1),
                                   .Until = At(2)});
  page.SlowMode = SlowMode{60, At(1765900000000), "district"};
  expectGolden("thread_page.json", page);
}

// What an empty or sparse record writes: the rule of each key decides between leaving it out,
// writing null and writing the empty value.
TEST(Golden, EmptyValuesFollowTheirRules) {
  struct Case {
    std::string name, got, want;
  };
  // An empty rule that is set differs from one that is not: this post writes "hidden_rule":"" and
  // "expandable":false, while Post{} leaves both keys out.
  Post hiddenEmpty{.ID = 3, .HiddenRule = std::string(), .Expandable = false};
  // Empty lists differ by record: the tags of a summary and the trail of a place become null, but
  // the threads of a page become []. ThreadDebate leaves out every key.
  const Case cases[] = {
      {"summary", json::Encode(ThreadSummary{}),
       R"({"id":0,"district":"","title":"","author":"","author_class":"","is_bot":false,"created_at":0,)"
       R"("last_activity":0,"pinned":false,"reply_count":0,"boost_count":0,"boosted":false,"boosted_by_me":false,)"
       R"("tags":null,"unread_count":0,"last_post_id":0,"nuvrel":null,"subnuvrel":null,"place":null,"listing":null})"},
      {"post", json::Encode(Post{}),
       R"({"id":0,"parent_post":null,"created_at":0,"author":"","author_class":"","is_bot":false,"body":"",)"
       R"("deleted":false})"},
      {"post hidden by an empty rule", json::Encode(hiddenEmpty),
       R"({"id":3,"parent_post":null,"created_at":0,"hidden_rule":"","expandable":false,"author":"",)"
       R"("author_class":"","is_bot":false,"body":"","deleted":false})"},
      {"page", json::Encode(ThreadPage{}), R"({"threads":[]})"},
      {"free price", json::Encode(Price{.Kind = "free"}), R"({"kind":"free"})"},
      {"place", json::Encode(PlaceRef{}), R"({"path":"","title":"","trail":null})"},
      {"debate", json::Encode(ThreadDebate{}), R"({})"},
      {"counts", json::Encode(PrivateCounts{.Workroom = 2}), R"({"workroom":2})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

}  // namespace
}  // namespace nuvrel::client
