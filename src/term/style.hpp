// Styles: colours and attributes rendered as SGR sequences for a colour profile. A colour given
// in truecolor is brought down to the profile of the terminal (256, 16, or none for NO_COLOR).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nuvrel::term {

enum class Profile : uint8_t {
  NoColor,    // attributes only (NO_COLOR)
  ANSI16,     // the 16 basic colours
  ANSI256,    // the xterm 256-colour palette
  TrueColor,  // 24-bit colour
};

// Picks the profile from the environment: a non-empty NO_COLOR gives NoColor; COLORTERM
// "truecolor"/"24bit" gives TrueColor; a TERM with "256color" ANSI256; "dumb" NoColor; else ANSI16.
Profile DetectProfile(const std::function<std::optional<std::string>(std::string_view)>& getenv);

// The profile Style::Render uses when none is given; detected from the process environment on
// first use, replaceable (the interface sets it once at start).
Profile DefaultProfile();
void SetDefaultProfile(Profile p);

class Color {
 public:
  enum class Kind : uint8_t { None, Basic, Indexed, RGB };
  Color() = default;
  static Color Basic(uint8_t index);  // 0..15
  static Color Indexed(uint8_t index);
  static Color RGB(uint8_t r, uint8_t g, uint8_t b);
  // "#rrggbb" or "#rgb"; nullopt otherwise.
  static std::optional<Color> Hex(std::string_view hex);

  Kind kind() const { return kind_; }
  bool none() const { return kind_ == Kind::None; }
  uint8_t index() const { return r_; }
  uint8_t r() const { return r_; }
  uint8_t g() const { return g_; }
  uint8_t b() const { return b_; }

  // The colour as the profile can show it (None for NoColor).
  Color For(Profile p) const;
  // SGR parameters: "31", "91", "38;5;n", "38;2;r;g;b" (background forms with bg set).
  std::string SGR(bool background) const;

  friend bool operator==(const Color&, const Color&) = default;

 private:
  Kind kind_ = Kind::None;
  uint8_t r_ = 0, g_ = 0, b_ = 0;
};

enum Attr : uint16_t {
  AttrBold = 1,
  AttrFaint = 2,
  AttrItalic = 4,
  AttrUnderline = 8,
  AttrBlink = 16,
  AttrReverse = 32,
  AttrStrikethrough = 64,
};

class Style {
 public:
  Style& Foreground(Color c) {
    fg_ = c;
    return *this;
  }
  Style& Background(Color c) {
    bg_ = c;
    return *this;
  }
  Style& Bold(bool on = true) { return set(AttrBold, on); }
  Style& Faint(bool on = true) { return set(AttrFaint, on); }
  Style& Italic(bool on = true) { return set(AttrItalic, on); }
  Style& Underline(bool on = true) { return set(AttrUnderline, on); }
  Style& Blink(bool on = true) { return set(AttrBlink, on); }
  Style& Reverse(bool on = true) { return set(AttrReverse, on); }
  Style& Strikethrough(bool on = true) { return set(AttrStrikethrough, on); }

  Color fg() const { return fg_; }
  Color bg() const { return bg_; }
  bool bold() const { return (attrs_ & AttrBold) != 0; }
  bool underline() const { return (attrs_ & AttrUnderline) != 0; }
  uint16_t attrs() const { return attrs_; }

  // The opening SGR sequence for the profile ("" when the style sets nothing the profile shows).
  std::string Prefix(Profile p) const;
  // The text in this style: each line opened with the style and closed with ESC [m, so no line
  // carries the style into the next. An empty style returns the text unchanged.
  std::string Render(std::string_view text, Profile p) const;
  std::string Render(std::string_view text) const { return Render(text, DefaultProfile()); }

  friend bool operator==(const Style&, const Style&) = default;

 private:
  Style& set(Attr a, bool on) {
    attrs_ = on ? (attrs_ | a) : (attrs_ & ~a);
    return *this;
  }
  Color fg_, bg_;
  uint16_t attrs_ = 0;
};

}  // namespace nuvrel::term
