// Finished lines in the kit's tests: made from words, and measured against the cells they carry.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "term/style.hpp"
#include "term/width.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

// Words or bytes as a finished line, measured.
inline styledLine L(std::string_view s) { return styledLine::measured(std::string(s)); }
inline lines Ls(const std::vector<std::string>& ss) {
  lines out;
  for (const auto& s : ss) out.push_back(L(s));
  return out;
}

// A line's width as its bytes measure; the test fails where the cells it carries say otherwise.
inline int measured(const styledLine& l) {
  const int w = term::Width(l.bytes());
  EXPECT_EQ(l.cells(), w) << "the cells a line carries: \"" << l.bytes() << "\"";
  return w;
}

// The kit's tests draw in a colour profile: a line's escapes show as text only where there are some.
class inColour : public ::testing::Test {
 protected:
  void SetUp() override {
    was_ = term::DefaultProfile();
    term::SetDefaultProfile(term::Profile::TrueColor);
  }
  void TearDown() override { term::SetDefaultProfile(was_); }

 private:
  term::Profile was_{};
};
class DrawBody : public inColour {};
class DrawFrame : public inColour {};
class DrawHints : public inColour {};
class LabelRows : public inColour {};
class OverflowLines : public inColour {};
class RowText : public inColour {};
class ThreadRow : public inColour {};
class PostRow : public inColour {};
class PeopleRows : public inColour {};
class StaffRows : public inColour {};
class ModerationRows : public inColour {};
class AgentRows : public inColour {};
class DistrictRow : public inColour {};
class Titles : public inColour {};

inline std::vector<std::string> texts(const lines& ls) {
  std::vector<std::string> out;
  for (const auto& l : ls) out.push_back(stripEscapes(l));
  return out;
}

}  // namespace nuvrel::tui
