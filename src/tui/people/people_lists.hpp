// WHO (the people on now, as the core's presence list holds them) and FOLLOWING (the follow store's
// rows): both keep their cursor between openings and reload on each.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/people/people.hpp"

namespace nuvrel::tui {

// A list of people under a title line, one line a row; the cursor stays between openings.
class personList : public screen, public itemLister {
 public:
  void sync(Model& m, int width, int height) override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;

  int cursor = 0;
  int offset = 0;
  int fit = 1;

 protected:
  virtual int count(const Model& m) const = 0;
};

class whoScreen : public personList {
 public:
  std::string name() const override { return "WHO"; }
  std::string location(const Model&) const override { return "Who is on"; }
  term::Cmd init(Model& m) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  // The presence row under the cursor; nullptr when there is none.
  const whoRow* selected(const Model& m) const;

 protected:
  int count(const Model& m) const override;

 private:
  // The columns, sized again when the people, their marks or the width change.
  struct colsFrom {
    int w = 0;
    std::vector<whoRow> rows;
    std::vector<uint8_t> marks;
    friend bool operator==(const colsFrom&, const colsFrom&) = default;
  };
  keptCols<colsFrom> cols_{};
};

class followingScreen : public personList {
 public:
  std::string name() const override { return "FOLLOWING"; }
  std::string location(const Model&) const override { return "Following"; }
  term::Cmd init(Model& m) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  // The store row under the cursor; nullptr when there is none.
  const followRow* selected(const Model& m) const;

 protected:
  int count(const Model& m) const override;

 private:
  // The columns, sized again when the rows or the width change.
  keptCols<colsOver<followRow>> cols_{};
};

// Makes both screens known to the go-to keys ("g w", "g f") and to help; registerPeople calls it.
void registerPeopleLists();

}  // namespace nuvrel::tui
