// Every line of the Unicode grapheme break test splits into the listed clusters.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "term/utf8.hpp"
#include "tui/draw/fit.hpp"

namespace nuvrel::tui {
namespace {

constexpr const char* kTestFile = "/usr/share/unicode/auxiliary/GraphemeBreakTest.txt";

// "÷ 0020 × 0308 ÷ 000A ÷" → the clusters as UTF-8 texts, and whether each starts with a control.
std::vector<std::pair<std::string, bool>> expected(const std::string& spec) {
  std::vector<std::pair<std::string, bool>> out;
  std::istringstream in(spec);
  std::string tok;
  std::string cur;
  bool control = false;
  while (in >> tok) {
    if (tok == "÷") {
      if (!cur.empty()) out.emplace_back(cur, control);
      cur.clear();
    } else if (tok != "×") {
      auto cp = static_cast<char32_t>(std::stoul(tok, nullptr, 16));
      if (cur.empty()) control = cp < 0x20 || (cp >= 0x7f && cp <= 0x9f);
      term::AppendUTF8(cur, cp);
    }
  }
  return out;
}

TEST(DrawGraphemes, EveryLineOfTheUnicodeTestSplitsAsListed) {
  std::ifstream f(kTestFile);
  ASSERT_TRUE(f) << kTestFile << " is missing (package unicode-data)";
  std::string line;
  int checked = 0;
  while (std::getline(f, line)) {
    auto hash = line.find('#');
    std::string spec = line.substr(0, hash);
    if (spec.find("÷") == std::string::npos) continue;
    auto want = expected(spec);
    std::string text;
    for (const auto& [s, c] : want) text += s;
    auto got = clusters(text);
    ASSERT_EQ(got.size(), want.size()) << line;
    for (size_t i = 0; i < got.size(); ++i) {
      // A cluster that starts with a control is drawn as one blank.
      EXPECT_EQ(got[i].s, want[i].second ? " " : want[i].first) << line;
    }
    ++checked;
  }
  EXPECT_EQ(checked, 602);
}

}  // namespace
}  // namespace nuvrel::tui
