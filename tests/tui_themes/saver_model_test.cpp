// The stand-alone screensaver's model: its name, ticks, picture and what ends it.
#include <gtest/gtest.h>

#include <string>

#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/press.hpp"
#include "tui/draw/line.hpp"
#include "tui/themes/saver.hpp"

namespace nuvrel::tui {
namespace {

// Runs the screensaver's model by hand, without a terminal: messages go into Update, and the tests
// look at the frame and the returned command. A size must arrive before there is a picture, and
// each tick must return a command or the motion would stop.
Theme house() { return Build(1, {}, "house", nullptr, nullptr).first; }

// Runs the command to see its message; an empty command counts as not quitting.
bool quits(const term::Cmd& c) { return c && c().is<term::QuitMsg>(); }

TEST(SaverModel, NameAndCycle) {
  struct row {
    std::string name;
    int64_t seconds;
    std::string want;
    int64_t cycle;
  };
  // A blank name falls back to NUVREL and 0 seconds to 20; escape sequences are cut out of a name.
  for (const auto& r : std::vector<row>{{"", 0, "NUVREL", 20},
                                        {"  \t ", 5, "NUVREL", 5},
                                        {" TEST ", 3600, "TEST", 3600},
                                        {"a\x1b[31mb", 0, "ab", 20}}) {
    auto m = NewSaverModel(r.name, r.seconds, house());
    EXPECT_EQ(m->Name(), r.want) << r.name;
    EXPECT_EQ(m->FieldSeconds(), r.cycle);
  }
  EXPECT_EQ(NewSaverModel("TEST", 0, house())->String(), "saver(\"TEST\")");
  EXPECT_EQ(NewSaverModel("say \"hi\"", 0, house())->String(), "saver(\"say \\\"hi\\\"\")");
}

TEST(SaverModel, TicksDrawAndEnd) {
  auto m = NewSaverModel("TEST", 5, house());
  ASSERT_TRUE(m->Init());
  EXPECT_EQ(m->Frame(), "") << "nothing until the size is known";
  m->Update(term::WindowSizeMsg{100, 30});
  std::string first = m->Frame();
  std::vector<std::string> rows;
  // Going on while at equals the size makes a trailing newline count as an extra empty row, so the
  // 30 below also rules one out.
  for (size_t at = 0, nl; at <= first.size(); at = nl + 1) {
    nl = first.find('\n', at);
    if (nl == std::string::npos) nl = first.size();
    rows.push_back(first.substr(at, nl - at));
  }
  ASSERT_EQ(rows.size(), 30u);
  for (const auto& r : rows) EXPECT_EQ(widthOf(r), 100);
  EXPECT_NE(stripEscapes(rows.back()).find("press any key to exit"), std::string::npos);

  EXPECT_TRUE(m->Update(saverTickMsg{})) << "the next tick";
  EXPECT_NE(m->Frame(), first);

  term::View v = m->View();
  EXPECT_TRUE(v.altScreen);
  EXPECT_EQ(v.mouseMode, term::MouseMode::None);
  EXPECT_FALSE(v.reportFocus);

  EXPECT_FALSE(m->Update(term::MouseClickMsg{})) << "a click does nothing";
  EXPECT_TRUE(quits(m->Update(term::PasteMsg{"x"})));
  EXPECT_TRUE(quits(m->Update(term::KeyPressMsg{keyFor("q")})));
}

}  // namespace
}  // namespace nuvrel::tui
