// Reading records: what missing, null, unknown, repeated and escaped keys do, and the errors for
// input that does not fit.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "client/json.hpp"
#include "client/records_board.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::client {
namespace {

// A failed decode records a non-fatal failure and yields T{}, so the test runs on. Callers that
// index into a list therefore check its size with ASSERT_EQ first or use at().
template <class T>
T decode(std::string_view text) {
  auto v = json::Decode<T>(text);
  EXPECT_TRUE(v) << text << ": " << v.error().text();
  return v.value_or(T{});
}

// Gives the error text, or an empty string when decoding unexpectedly succeeds, so a comparison
// with an expected message fails as well.
template <class T>
std::string failure(std::string_view text) {
  auto v = json::Decode<T>(text);
  EXPECT_FALSE(v) << text;
  return v ? std::string() : v.error().text();
}

TEST(Decode, MissingAndNullKeysGiveZeroValues) {
  auto t = decode<Thread>(R"({"id": 7, "title": null, "tags": null, "posts": null, "nuvrel": null,
                              "score": null, "pinned": null , "created_at": null, "slow_mode": null })");
  // The outer braces initialise the ThreadSummary base of Thread; everything else must equal its
  // default, whether its key was null or absent.
  EXPECT_EQ(t, Thread{ThreadSummary{.ID = 7}});
  EXPECT_EQ(decode<Thread>("{}"), Thread{});
  EXPECT_EQ(decode<Thread>("null"), Thread{});
  EXPECT_EQ(decode<std::vector<Post>>(" null "), std::vector<Post>{});
}

// Invalid UTF-8 inside strings reads as U+FFFD, byte by byte; outside strings it breaks the structure.
TEST(Decode, InvalidUTF8InStringsBecomesReplacementCharacters) {
  struct row {
    std::string_view body, want;
  };
  // A stray byte gives one replacement. The lone lead byte \xc3 must not swallow the closing quote
  // after it. An encoded surrogate gives three replacements, one per byte, and the overlong form
  // \xc0\xaf gives two while the real slash after it stays. The last row is valid and must pass
  // unchanged.
  for (const row& r : {row{"a\xffz", "a\uFFFDz"}, row{"cut \xc3", "cut \uFFFD"}, row{"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
                       row{"\xc0\xaf/", "\uFFFD\uFFFD/"}, row{"caf\xc3\xa9", "caf\u00e9"}}) {
    const std::string text = std::string(R"({"id":1,"posts":[{"id":2,"body":")") + std::string(r.body) + R"("}]})";
    const auto t = decode<Thread>(text);
    ASSERT_EQ(t.Posts.size(), 1u);
    EXPECT_EQ(t.Posts[0].Body, std::string(r.want)) << r.body;
    std::string padded = text;
    // The padded entry point must give the same text. If it failed, at(0) would throw on the empty
    // list instead of reading past its end.
    EXPECT_EQ(json::DecodePadded<Thread>(padded).value_or(Thread{}).Posts.at(0).Body, std::string(r.want));
  }
  // Here the bad byte sits in a key that matches no field, so the pair is skipped and the id
  // before it is kept.
  EXPECT_EQ(decode<std::vector<Post>>("[{\"id\":1,\"\xfe\":2}]").at(0).ID, 1);
  EXPECT_NE(failure<Thread>("{\"id\":1,\xff}"), "");
}

TEST(Decode, UnknownKeysAreSkippedAtEveryLevel) {
  // The first unknown value nests objects and arrays, so skipping has to find its matching end
  // before id can be read. The others sit inside a list element and a nested record.
  auto t = decode<Thread>(R"({"new": {"deep": [1, {"x": [null, "y"]}]}, "id": 1,
                              "posts": [{"id": 2, "reactions": {"+1": 3}, "body": "b"}],
                              "nuvrel": {"slug": "s", "icon": [1, 2]}, "later": true})");
  EXPECT_EQ(t.ID, 1);
  ASSERT_EQ(t.Posts.size(), 1u);
  EXPECT_EQ(t.Posts[0].ID, 2);
  EXPECT_EQ(t.Posts[0].Body, "b");
  EXPECT_EQ(t.Nuvrel, (NuvrelRef{"s", "", false}));
}

TEST(Decode, KeysInAnyOrderRepeatedOrEscaped) {
  // Out of table order, an escaped key, and a repeated list that replaces the first.
  auto t = decode<ThreadSummary>(R"({"tags": ["a"], "last_post_id": 5, "\u0069d": 3, "title": "x",
                                     "tags": ["b", "c"], "district": "d", "id": 4})");
  // The escaped key also spells id, so the field is given 3 and later 4, and the last value wins.
  EXPECT_EQ(t.ID, 4);
  EXPECT_EQ(t.LastPostID, 5);
  EXPECT_EQ(t.Title, "x");
  EXPECT_EQ(t.District, "d");
  EXPECT_EQ(t.Tags, (std::vector<std::string>{"b", "c"}));
}

TEST(Decode, IdentifiersKeepEveryBit) {
  struct Case {
    std::string_view text;
    int64_t id;
  };
  // The cases cover both ends of int64_t, the first integer a double cannot hold, and lengths on
  // either side of 8 and 18 digits. Any 18-digit number fits in 64 bits, while a 19-digit one may
  // not. The smallest value comes from numeric_limits because its digits without the sign do not
  // fit a signed 64-bit literal.
  const Case cases[] = {
      {R"({"id": 9007199254740993})", 9007199254740993},
      {R"({"id": 9223372036854775807})", 9223372036854775807},
      {R"({"id": -9223372036854775808})", std::numeric_limits<int64_t>::min()},
      {R"({"id": -0})", 0},
      {R"({"id":0})", 0},
      {R"({"id": 12345678 })", 12345678},
      {R"({"id": 123456789})", 123456789},
      {R"({"id": 999999999999999999})", 999999999999999999},
      {R"({"id": -999999999999999999})", -999999999999999999},
      {R"({"id": 1234567890123456789})", 1234567890123456789},
  };
  for (const auto& c : cases) {
    auto p = decode<Post>(c.text);
    EXPECT_EQ(p.ID, c.id) << c.text;
    // The comma after the digits makes this a comparison of the whole number; without it, a longer
    // number that starts with the same digits would pass.
    EXPECT_TRUE(json::Encode(p).starts_with(R"({"id":)" + std::to_string(c.id) + ",")) << json::Encode(p);
  }
  // A leading zero, a lone minus, a letter straight after eight digits and a fraction must each be
  // refused, not read as the digits that come before them.
  for (std::string_view text : {R"({"id": 012})", R"({"id": -})", R"({"id": 12345678x})", R"({"id": 1234567.8})"}) {
    EXPECT_FALSE(json::Decode<Post>(text)) << text;
  }
}

TEST(Decode, StringsAreUnescaped) {
  auto p = decode<Post>(R"({"body": "a\"b\\c\/d\n\u00e9\ud83d\ude00\u0000z"})");
  EXPECT_EQ(p.Body, std::string("a\"b\\c/d\n\xC3\xA9\xF0\x9F\x98\x80\0z", 16));
}

// Strings and keys without escapes are read in place: white space, neighbours and look-alike keys
// must not change what they hold.
TEST(Decode, PlainStringsAndKeysBesideTheirNeighbours) {
  struct Case {
    std::string_view text;
    std::string_view title;
    std::vector<std::string> tags;
  };
  const Case cases[] = {
      {R"({"title": "x" , "tags": [ "a" ,"b"
          ] })",
       "x", {"a", "b"}},
      {R"({"title":"","tags":[""]})", "", {""}},
      {R"({"title": "ends in \\", "tags": ["\\"]})", "ends in \\", {"\\"}},
      {R"({"title": "\"q\" \u00e9", "tags": ["caf\u00e9", "caf)" "\xC3\xA9" R"("]})", "\"q\" \xC3\xA9",
       {"caf\xC3\xA9", "caf\xC3\xA9"}},
      {R"({"titles": "no", "title" : "yes", "tag": ["no"], "t\u0061gs": ["yes"]})", "yes", {"yes"}},
  };
  for (const auto& c : cases) {
    auto t = decode<ThreadSummary>(c.text);
    EXPECT_EQ(t.Title, c.title) << c.text;
    EXPECT_EQ(t.Tags, c.tags) << c.text;
  }
}

TEST(Decode, BooleansOnlyAsTheirWords) {
  auto t = decode<ThreadSummary>(R"({"pinned": true , "boosted":false, "is_bot":true
                                     })");
  EXPECT_TRUE(t.Pinned);
  EXPECT_FALSE(t.Boosted);
  EXPECT_TRUE(t.IsBot);
  // The first text begins with the full word, so the byte after it has to be checked too. Numbers
  // are not converted to booleans.
  for (std::string_view text : {R"({"pinned": truex})", R"({"pinned": tru})", R"({"pinned": 1})"}) {
    EXPECT_FALSE(json::Decode<ThreadSummary>(text)) << text;
  }
}

TEST(Decode, PostHiddenOnlyWithHiddenRule) {
  // Hidden() follows the presence of hidden_rule, so an empty rule still hides the post and a rule
  // id alone does not. IsMuted() differs: an empty string counts as not muted.
  EXPECT_FALSE(decode<Post>(R"({"hidden_rule_id": 4})").Hidden());
  EXPECT_TRUE(decode<Post>(R"({"hidden_rule": ""})").Hidden());
  EXPECT_FALSE(decode<Post>(R"({"hidden_rule": null})").Hidden());
  EXPECT_TRUE(decode<Post>(R"({"muted": "user"})").IsMuted());
  EXPECT_FALSE(decode<Post>(R"({"muted": ""})").IsMuted());
}

TEST(Decode, MapsAndDoubles) {
  // A double field takes a whole number such as 3 and an exponent such as 1e-3, both of which are
  // valid spellings here, although an integer field refuses 1e3.
  auto b = decode<BoardInfo>(R"({"limits": {"title_max": 300, "body_max": 40000},
                                 "open_problems": {"pools": {"a": 0.25, "b": 3}, "steward_bonus": 1e-3}})");
  EXPECT_EQ(b.Limits, (std::map<std::string, int64_t>{{"body_max", 40000}, {"title_max", 300}}));
  ASSERT_TRUE(b.OpenProblems);
  EXPECT_EQ(b.OpenProblems->Pools, (std::map<std::string, double>{{"a", 0.25}, {"b", 3.0}}));
  EXPECT_EQ(b.OpenProblems->StewardBonus, 0.001);
}

TEST(Decode, WrongInputNamesWhereAndWhy) {
  struct Case {
    std::string_view text, error;
  };
  const Case cases[] = {
      {R"({"id": "5"})", "json: at id: want a 64-bit integer, got a string"},
      {R"({"posts": [{"id": 1}, {"id": true}]})", "json: at posts[1].id: want a 64-bit integer, got a boolean"},
      {R"({"id": 1.5})", "json: at id: want a 64-bit integer, got a number that is not an integer"},
      {R"({"id": 1e3})", "json: at id: want a 64-bit integer, got a number that is not an integer"},
      {R"({"id": 5.0})", "json: at id: want a 64-bit integer, got a number that is not an integer"},
      {R"({"id": 9223372036854775808})", "json: at id: want a 64-bit integer, got a number that does not fit"},
      {R"({"title": 5})", "json: at title: want a string, got a number"},
      {R"({"title": "\ud800"})", "json: at title: invalid escape in a string"},
      {R"({"pinned": "yes"})", "json: at pinned: want a boolean, got a string"},
      {R"({"tags": "a"})", "json: at tags: want an array, got a string"},
      {R"({"nuvrel": [1]})", "json: at nuvrel: want an object, got an array"},
      {R"({"score": 1e999})", "json: at score: want a number, got a number that does not fit"},
      {R"({"created_at": "2026-01-01"})", "json: at created_at: want a time in Unix milliseconds, got a string"},
      {R"({"place": {"trail": [{"path": 1}]}})", "json: at place.trail[0].path: want a string, got a number"},
      {R"([])", "json: want an object, got an array"},
      {R"("thread")", "json: want an object, got a string"},
      {R"({"id": 1} {})", "json: unexpected content after the top-level value"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure<Thread>(c.text), c.error) << c.text;

  // A map key appears in the path quoted and in brackets, with its newline written as an escape,
  // so the message stays on one line.
  EXPECT_EQ(failure<BoardInfo>(R"({"limits": {"a\nb": "x"}})"),
            R"(json: at limits["a\nb"]: want a 64-bit integer, got a string)");
}

TEST(Decode, BrokenDocumentsFailWithoutAPath) {
  // A field read before the break does not save the answer: the text that holds a complete id but
  // no closing brace still fails.
  for (std::string_view text : {"", "   ", "{", R"({"id": 1)", R"({"id" 1})", R"({"id": 1,})", "nul", "{} x"}) {
    auto v = json::Decode<Thread>(text);
    ASSERT_FALSE(v) << text;
    const auto* err = errors::as<json::DecodeError>(v.error());
    ASSERT_NE(err, nullptr);
    EXPECT_FALSE(err->reason().empty()) << text;
  }
}

TEST(Decode, ErrorKindCarriesPathAndReason) {
  // The first thread is empty yet valid, so the index 1 shows that elements are counted even when
  // they set nothing. path() and reason() come without the prefix and joining words of text().
  auto v = json::Decode<ThreadPage>(R"({"threads": [{}, {"tags": [1]}]})");
  ASSERT_FALSE(v);
  const auto* err = errors::as<json::DecodeError>(v.error());
  ASSERT_NE(err, nullptr);
  EXPECT_EQ(err->path(), "threads[1].tags[0]");
  EXPECT_EQ(err->reason(), "want a string, got a number");
}

TEST(Decode, ListAnswersBareOrUnderTheirKey) {
  struct Case {
    std::string_view text;
    size_t count;
  };
  // A missing key, a null under the key and a null document all count as an empty list, not as an
  // error.
  const Case ok[] = {
      {"[]", 0},
      {"{}", 0},
      {R"({"keys": null})", 0},
      {"null", 0},
      {R"({"other": 1})", 0},
      {R"([{"id": 1}, {"id": 2}])", 2},
      {R"({"keys": [{"id": 9007199254740993}], "more": [1]})", 1},
  };
  for (const auto& c : ok) {
    auto list = json::DecodeList<KeyInfo>(c.text, "keys");
    ASSERT_TRUE(list) << c.text << ": " << list.error().text();
    EXPECT_EQ(list->size(), c.count) << c.text;
  }
  EXPECT_EQ(json::DecodeList<KeyInfo>(R"({"keys": [{"id": 9007199254740993}]})", "keys")->at(0).ID, 9007199254740993);

  // A wrong type under the key, a top-level string that merely spells the key, and one bad element
  // each fail the whole call.
  const std::string_view bad[] = {"", R"({"keys": 5})", R"("keys")", R"([{"id": "x"}])"};
  for (auto text : bad) EXPECT_FALSE(json::DecodeList<KeyInfo>(text, "keys")) << text;
  EXPECT_EQ(json::DecodeList<KeyInfo>(R"({"keys": 5})", "keys").error().text(),
            "json: at keys: want an array, got a number");
}

TEST(Decode, MemberOfAnObject) {
  auto sponsors = json::DecodeMember<std::vector<Sponsor>>(R"({"sponsors": [{"slug": "a"}], "x": 1})", "sponsors");
  ASSERT_TRUE(sponsors);
  ASSERT_EQ(sponsors->size(), 1u);
  EXPECT_EQ((*sponsors)[0].Slug, "a");
  EXPECT_TRUE(json::DecodeMember<std::vector<Sponsor>>(R"({"sponsors": null})", "sponsors")->empty());
  EXPECT_TRUE(json::DecodeMember<std::vector<Sponsor>>("{}", "sponsors")->empty());
  // Unlike DecodeList, a bare array is refused here, because a member can only be looked up in an
  // object.
  EXPECT_FALSE(json::DecodeMember<std::vector<Sponsor>>("[]", "sponsors"));
}

TEST(Decode, PaddedTextIsLeftAsItWas) {
  std::string text = R"({"id": 5, "body": "x"})";
  const std::string before = text;
  auto p = json::DecodePadded<Post>(text);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->ID, 5);
  EXPECT_EQ(text, before);
}

// Long lists are sized from their first elements: posts that grow or shrink along the list, and a
// long list after them, all come back whole, and the list keeps no more than half again its room.
TEST(Decode, LongListsComeBackWholeWhateverTheirShape) {
  struct Case {
    std::string_view name;
    int posts;
    size_t (*bodySize)(int i, int n);
    int moved;
  };
  // Body sizes run from 5 to 504 bytes in the second case and from 505 down to 6 in the third, so
  // the first posts misjudge the rest in both directions. The last case has only 5 posts.
  const Case cases[] = {
      {"even", 500, [](int, int) -> size_t { return 40; }, 0},
      {"larger later", 500, [](int i, int) -> size_t { return 5 + size_t(i); }, 0},
      {"smaller later", 500, [](int i, int n) -> size_t { return 5 + size_t(n - i); }, 0},
      {"a long list after", 300, [](int, int) -> size_t { return 10; }, 2000},
      {"fewer than the sample", 5, [](int, int) -> size_t { return 10; }, 0},
  };
  for (const auto& c : cases) {
    Thread thread;
    thread.ID = 1;
    for (int i = 0; i < c.posts; ++i) {
      thread.Posts.push_back(Post{.ID = i + 1, .Author = "a", .Body = std::string(c.bodySize(i, c.posts), 'b')});
    }
    for (int i = 0; i < c.moved; ++i) thread.MovedBranches.push_back(MovePointer{.ID = i, .Title = "moved"});
    auto back = decode<Thread>(json::Encode(thread));
    // Comparing inside EXPECT_TRUE keeps a failure to the case's name instead of printing two
    // whole threads.
    EXPECT_TRUE(back == thread) << c.name;
    // For 500 posts the limit is 500 + 250 + 32 = 782, and for 5 it is 5 + 2 + 32 = 39. Small
    // early posts suggest a longer list than there is, and this bounds the room that such an
    // estimate may leave unused.
    EXPECT_LE(back.Posts.capacity(), back.Posts.size() + back.Posts.size() / 2 + 32) << c.name;
  }
}

// Answers above a megabyte take the parser kept for large documents; threads that need it at the same
// time get parsers of their own.
TEST(Decode, LargeAnswersOnManyThreadsAtOnce) {
  ThreadPage page;
  for (int64_t i = 0; i < 3000; ++i) {
    page.Threads.push_back(ThreadSummary{.ID = i, .Title = std::string(100, 'a' + i % 26), .Tags = {"t"}});
  }
  const std::string text = json::Encode(page);
  // The titles make up only 300,000 bytes; keys and default values must carry the text past
  // 1,048,576. If the records are ever written more briefly, this stops the test before it runs on
  // a document that is too small.
  ASSERT_GT(text.size(), size_t{1} << 20);
  std::vector<std::jthread> threads;
  std::atomic<int> good{0};
  for (int t = 0; t < 3; ++t) {
    // The threads share text and page for reading only, and report through the atomic counter.
    threads.emplace_back([&] {
      for (int round = 0; round < 2; ++round) {
        auto back = json::Decode<ThreadPage>(text);
        if (back && *back == page) ++good;
      }
    });
  }
  // Destroying a jthread joins it, so this must come before good is read. It also matters at the
  // end of the scope: good is declared after the vector and would be destroyed before the vector's
  // own joins. Three threads with two rounds each give 6.
  threads.clear();
  EXPECT_EQ(good, 6);
}

}  // namespace
}  // namespace nuvrel::client
