// A terminal screen for tests: libvterm reads what a program draws, as a terminal would, and
// types clicks, pastes and focus changes through its own encoders (which emit bytes only while
// the program has the mode on). Not thread-safe by itself; Terminal guards it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace nuvrel::e2e {

class VTScreen {
 public:
  struct Callbacks;  // libvterm's callbacks, which reach the private state
  VTScreen(int cols, int rows);
  ~VTScreen();
  VTScreen(const VTScreen&) = delete;
  VTScreen& operator=(const VTScreen&) = delete;

  // What the program wrote. Replies libvterm makes (to queries) are collected for TakeOutput.
  void Write(std::string_view bytes);
  void Resize(int cols, int rows);
  int cols() const { return cols_; }
  int rows() const { return rows_; }

  // One row's text, trailing blanks removed; the cell after a wide character is skipped.
  std::string Row(int y) const;
  // Every row, joined with "\n".
  std::string Text() const;
  bool Bold(int x, int y) const;

  bool AltScreen() const { return altScreen_; }
  bool CursorVisible() const { return cursorVisible_; }
  // libvterm's mouse property: 0 off, 1 click, 2 drag, 3 move.
  int MouseMode() const { return mouse_; }
  // The raw stream so far, for what libvterm does not track (2026, 2004, 1004, OSC 8).
  const std::string& Raw() const { return raw_; }
  // Whether the last setting of a DEC private mode in the raw stream turned it on.
  bool ModeOn(int mode) const;
  // Frames finished so far: the ends of synchronized output in the raw stream.
  int Frames() const;

  // The OSC 8 hyperlinks written so far, in order: their parameters, address and the text
  // between the opening and the closing sequence (escape sequences left out).
  struct Hyperlink {
    std::string params;
    std::string url;
    std::string text;
    friend bool operator==(const Hyperlink&, const Hyperlink&) = default;
  };
  std::vector<Hyperlink> Hyperlinks() const;

  // Input encoders; the bytes go to TakeOutput. Rows and columns are 0-based.
  void MouseMove(int x, int y, int mod = 0);
  void MouseButton(int button, bool pressed, int mod = 0);
  void Paste(std::string_view text);
  void Focus(bool in);

  std::string TakeOutput();

 private:
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int cols_, rows_;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int mouse_ = 0;
  std::string raw_;
  std::string out_;
};

}  // namespace nuvrel::e2e
