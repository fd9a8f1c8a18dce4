// The header line: board name, breadcrumb trail with its suffix, and on the right the status group
// (live state, temporary device, notice, mail, replies, handle) and the radio note. The layout lists
// its clickable parts from the cells it draws, for mouse routing and hover.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tui/draw/crumbs.hpp"
#include "tui/draw/hover.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

enum class hdrKind : int { home = 0, crumb = 1, radio = 2, replies = 3, handle = 4, notice = 5, mail = 6 };

struct hdrPart {
  hdrKind kind = hdrKind::home;
  int i = 0;  // crumb index in the full trail (crumbs only)
  int x = 0;
  int w = 0;
  friend bool operator==(const hdrPart&, const hdrPart&) = default;
};

// What the header shows, gathered from the model by the caller.
struct headerInput {
  int w = 0;
  const Theme* theme = nullptr;
  hoverT hover;      // the hover target (zero when hover is off)
  std::string note;  // a header note replaces board name and trail
  std::string boardName;
  int mastRows = 0;  // the masthead shows the name instead
  std::vector<crumb> crumbs;
  // " · hot · listings sold": parts led by " · ", the later ones shortened or left out first.
  std::string suffix;
  std::string liveLabel;   // "reconnecting…", "offline" or ""
  std::string tempHeader;  // the temporary device's text
  bool railShown = false;  // the info rail shows notice, mail, replies and handle itself
  bool noticeUnseen = false;
  long long mailUnread = 0;
  std::vector<seg> replies;  // the replies counter's pieces; empty when there are none
  std::string handle;        // already cleaned
  bool radioPlaying = false;
  // The radio note's pieces for a room in cells and whether it is hovered.
  std::function<std::vector<seg>(int room, bool hovered)> radioSegs;
};

struct headerLayoutT {
  std::vector<seg> left, right;
  std::vector<hdrPart> parts;  // home, crumbs left to right, radio, replies, notice, mail, handle
  styledLine line;             // the pieces laid out, exactly w cells
};

headerLayoutT headerLayout(const headerInput& in);
// The header line, exactly in.w cells.
styledLine header(const headerInput& in);

}  // namespace nuvrel::tui
