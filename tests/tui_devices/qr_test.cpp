/*
 * Checks the QR code from its modules to the coloured cells a terminal shows. qrModules gives a
 * square matrix, true for dark, with the light border included; qrLines draws that matrix as
 * blanks with a background colour. The choice of mask is compared with an exhaustive search that
 * takes its symbols from the qrcodegen library and its scores from qrPenalty, which has small
 * hand-made grids of its own. Last, the drawn lines are read back into pixels and, where zbarimg
 * is installed, scanned as a picture.
 */
#include "tui/setup/qr.hpp"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <qrcodegen/qrcodegen.hpp>

#include "term/style.hpp"
#include "tui/draw/line.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::tui {
namespace {

TEST(QR, SizesByModeAndLength) {
  struct {
    std::string text;
    // A symbol of version v has 4v + 17 modules a side, and the border adds 4 on each edge:
    // version 1 gives 21 + 8 = 29, version 2 gives 33 and version 4 gives 41.
    size_t side;
  } cases[] = {
      {std::string(17, 'a'), 29},                                     // byte mode, version 1
      {"https://board.example/web/#link=" + std::string(28, 'x'), 41},  // 60 bytes: version 4
      {std::string(41, '7'), 29},                                     // numeric: 41 digits fit version 1
      {std::string(42, '7'), 33},
      {std::string(25, 'A'), 29},                                     // alphanumeric: 25 fit version 1
      {std::string(24, 'A') + "a", 33},                               // one lower-case letter: byte mode
  };
  for (const auto& c : cases) {
    auto m = qrModules(c.text);
    EXPECT_EQ(m.size(), c.side) << c.text;
    for (const auto& r : m) ASSERT_EQ(r.size(), c.side);
  }
  // Guards the test's own data: the version expected for this row holds for 60 bytes.
  ASSERT_EQ(cases[1].text.size(), 60u);
}

TEST(QR, ModeIsChosenFromTheWholeText) {
  // Each mode shows in how many characters version 1 holds.
  struct {
    std::string text;
    int version1Max;  // characters of that mode in version 1 at level L
  } modes[] = {{"1", 41}, {"HTTPS://X/Y", 25}, {"x", 17}};
  for (const auto& c : modes) {
    std::string fits, over;
    for (int i = 0; i < c.version1Max; ++i) fits += c.text[static_cast<size_t>(i) % c.text.size()];
    over = fits + c.text[0];
    EXPECT_EQ(qrModules(fits).size(), 29u) << c.text;
    EXPECT_EQ(qrModules(over).size(), 33u) << c.text;
  }
}

TEST(QR, TooLongOrEmptyGivesNothing) {
  EXPECT_TRUE(qrModules("").empty());
  EXPECT_TRUE(qrModules(std::string(2954, 'x')).empty());
  // 2953 bytes is the most that version 40 holds at level L; its 177 modules and the border make
  // 185. One byte more gives an empty result, not an error.
  EXPECT_EQ(qrModules(std::string(2953, 'x')).size(), 185u);
  EXPECT_TRUE(qrLines(std::string(2954, 'x')).empty());
}

TEST(QR, QuietZoneIsLight) {
  auto m = qrModules("https://127.0.0.1:8443/web/#link=abc");
  ASSERT_FALSE(m.empty());
  const size_t n = m.size();
  for (size_t y = 0; y < n; ++y) {
    for (size_t x = 0; x < n; ++x) {
      if (y < 4 || y >= n - 4 || x < 4 || x >= n - 4) { ASSERT_FALSE(m[y][x]) << y << "," << x; }
    }
  }
  EXPECT_TRUE(m[4][4]) << "the finder's corner";
}

TEST(QR, MaskIsOursLowestPenaltyTiesToTheLower) {
  const std::string text = "https://board.example/web/#link=nuvrel-link%3Amira";
  auto chosen = qrModules(text);
  ASSERT_FALSE(chosen.empty());
  const auto segs = std::vector{qrcodegen::QrSegment::makeBytes(std::vector<uint8_t>(text.begin(), text.end()))};
  // Only the version is taken from this automatic encoding. Fixing it as both minimum and maximum
  // below keeps the eight candidates the same size.
  const int version = qrcodegen::QrCode::encodeSegments(segs, qrcodegen::QrCode::Ecc::LOW).getVersion();
  int64_t best = -1;
  qrMatrix bestSym;
  std::set<int64_t> scores;
  for (int mask = 0; mask < 8; ++mask) {
    // The final false stops the library from raising the error correction level when there is room
    // to spare, which would change the modules and spoil the comparison.
    auto q = qrcodegen::QrCode::encodeSegments(segs, qrcodegen::QrCode::Ecc::LOW, version, version, mask, false);
    qrMatrix s(static_cast<size_t>(q.getSize()), std::vector<bool>(static_cast<size_t>(q.getSize())));
    for (int y = 0; y < q.getSize(); ++y) {
      // getModule takes the column first, while the matrix is indexed by row first.
      for (int x = 0; x < q.getSize(); ++x) s[static_cast<size_t>(y)][static_cast<size_t>(x)] = q.getModule(x, y);
    }
    const int64_t p = qrPenalty(s);
    scores.insert(p);
    if (best < 0 || p < best) {  // strictly lower: a tie keeps the lower mask
      best = p;
      bestSym = std::move(s);
    }
  }
  // The candidates have no border, so the chosen matrix is 8 larger and is compared from offset 4.
  ASSERT_EQ(chosen.size(), bestSym.size() + 8);
  for (size_t y = 0; y < bestSym.size(); ++y) {
    for (size_t x = 0; x < bestSym.size(); ++x) ASSERT_EQ(chosen[y + 4][x + 4], bestSym[y][x]) << y << "," << x;
  }
  // If all masks scored alike, the search would simply keep mask 0 and show nothing about choosing
  // by penalty.
  EXPECT_GT(scores.size(), 1u) << "the masks score differently";
}

// A '#' is a dark module and any other character a light one.
qrMatrix grid(std::initializer_list<const char*> rows) {
  qrMatrix m;
  for (const char* r : rows) {
    std::vector<bool> row;
    for (const char* c = r; *c; ++c) row.push_back(*c == '#');
    m.push_back(std::move(row));
  }
  return m;
}

TEST(QR, PenaltyRules) {
  struct {
    const char* what;
    qrMatrix m;
    // Balance costs 10 for each full 5 % away from half dark: 0 % is ten steps, 58 % is one and 52
    // % is none.
    int64_t want;
  } cases[] = {
      // 5x5 all light: 5 rows and 5 columns with a run of 5 (3 each), 16 blocks (3 each), 0 % dark (+100).
      {"runs, blocks and balance", grid({".....", ".....", ".....", ".....", "....."}), 10 * 3 + 16 * 3 + 100},
      // A checkerboard: no runs, no blocks, 13 of 25 dark = 52 %.
      {"checkerboard", grid({"#.#.#", ".#.#.", "#.#.#", ".#.#.", "#.#.#"}), 0},
      // A run of 6 in a row scores 3 + 1; 21 of 36 dark = 58 % adds 10.
      {"long run", grid({"######", "#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#", "#.#.#."}), 4 + 10},
  };
  for (const auto& c : cases) EXPECT_EQ(qrPenalty(c.m), c.want) << c.what;
}

TEST(QR, FinderLikeWindowsReachIntoTheLightOutside) {
  // Row 0 reads light x4, dark, light, dark x3, light, dark from the window at -4 (the outside is
  // light) and the mirror from the window at 0: 80. The rest is a checkerboard that scores nothing.
  const char* board[] = {".#.#.#.", "#.#.#.#", ".#.#.#.", "#.#.#.#", ".#.#.#.", "#.#.#.#"};
  qrMatrix plainBoard = grid({"#.#.#.#", board[0], board[1], board[2], board[3], board[4], board[5]});
  qrMatrix pattern = grid({"#.###.#", board[0], board[1], board[2], board[3], board[4], board[5]});
  EXPECT_EQ(qrPenalty(plainBoard), 0);
  EXPECT_EQ(qrPenalty(pattern), 80);
}

// Reads the lines back as pixels: each run's background decides its cells.
std::vector<std::vector<bool>> pixels(const lines& ls) {
  std::vector<std::vector<bool>> out;
  for (const auto& line : ls) {
    const std::string& l = line.bytes();
    std::vector<bool> row;
    size_t i = 0;
    // Each line starts out light, and the state carries over until a sequence sets the black or
    // the white background. Other sequences leave it alone.
    bool dark = false;
    while (i < l.size()) {
      if (l[i] == '\x1b') {
        size_t e = l.find('m', i);
        std::string seq = l.substr(i, e - i + 1);
        if (seq.find("48;2;0;0;0") != std::string::npos) dark = true;
        if (seq.find("48;2;255;255;255") != std::string::npos) dark = false;
        i = e + 1;
        continue;
      }
      EXPECT_EQ(l[i], ' ') << "only blank cells";
      row.push_back(dark);
      ++i;
    }
    out.push_back(std::move(row));
  }
  return out;
}

TEST(QR, LinesAreBackgroundOnlyAndScan) {
  // pixels() recognises only 24-bit colour sequences, so the profile has to be set before qrLines
  // draws.
  term::SetDefaultProfile(term::Profile::TrueColor);
  const std::string text = "https://127.0.0.1:8443/web/#link=nuvrel-link:mira@127.0.0.1:8443/ABCD-EFGH-JKMN-PQRS";
  auto lines = qrLines(text);
  auto px = pixels(lines);
  auto mx = qrModules(text);
  ASSERT_EQ(px.size(), mx.size());
  for (size_t y = 0; y < px.size(); ++y) {
    // A module is two cells wide, since a terminal cell is about twice as tall as it is wide; x /
    // 2 leads back to the module.
    ASSERT_EQ(px[y].size(), 2 * mx.size());
    for (size_t x = 0; x < px[y].size(); ++x) ASSERT_EQ(px[y][x], mx[y][x / 2]);
    EXPECT_EQ(widthOf(lines[y].bytes()), static_cast<int>(2 * mx.size()));
    EXPECT_EQ(lines[y].cells(), static_cast<int>(2 * mx.size()));
  }
  // The comparison above has already run by this point, so a missing scanner skips only the
  // picture.
  if (std::system("command -v zbarimg >/dev/null 2>&1") != 0) GTEST_SKIP() << "zbarimg (zbar-tools) is missing";
  // Each cell 4x8 pixels, as a terminal draws it.
  testutil::TempDir dir{"qr"};
  const auto pgm = dir / "qr.pgm";
  {
    // The inner block closes the file, and so flushes it, before the scanner opens it.
    std::ofstream f(pgm, std::ios::binary);
    // Two cells of 4 pixels across and one of 8 down make each module a square of 8 by 8 pixels.
    const size_t W = px[0].size() * 4, H = px.size() * 8;
    // The header of a binary greyscale PGM; one byte per pixel follows, 0 for black and 255 for
    // white.
    f << "P5\n" << W << " " << H << "\n255\n";
    for (size_t y = 0; y < H; ++y) {
      for (size_t x = 0; x < W; ++x) f.put(px[y / 8][x / 4] ? '\0' : '\xff');
    }
  }
  const std::string cmd = "zbarimg --quiet --raw " + pgm.string() + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string got;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) got.append(buf, n);
  pclose(p);
  // With --raw the scanner prints the bare text and ends it with a newline.
  EXPECT_EQ(got, text + "\n");
}

}  // namespace
}  // namespace nuvrel::tui
