// The credits: the windowed scroll in-process, the texts and the scheduling
// of their rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "driver/demo.h"
#include "engine/fill.h"
#include "engine/pipeline.h"
#include "gfx/gfxengin.h"
#include "gfx/gfxvgafx.h"
#include "gfx/pcx.h"
#include "parts/partcalc.h"
#include "parts/parts.h"
#include "tests/parts/harness.h"

namespace {

TEST(EndPart, WindowedScroll) {
  START(false);
  long first_text = -1;
  rec.on_present = [&](long, const frame_info& fi) {
    EXPECT_EQ(fi.view_y, 25);
    // The background is calm where the text starts: a frame that differs
    // from the band below page row 540 carries text.
    if (first_text < 0) {
      const uint8_t* page = GFX_pagedata[0].adr;
      for (int y = 25; y < 505 && first_text < 0; ++y)
        for (int x = 0; x < 640; ++x)
          if (page[y * 640 + x] != page[(y + 515) * 640 + x]) {
            first_text = rec.presents;
            break;
          }
    }
  };
  EndPart();
  EXPECT_EQ(rec.presents, 2987);
  EXPECT_EQ(first_text, 5);
  // Text drawn outside the window never reached the background band.
  // (The band is compared with a fresh decoding of the picture.)
  std::vector<uint8_t> band(GFX_pagedata[0].adr + 540 * 640, GFX_pagedata[0].adr + 1020 * 640);
  GFX_setdrawpage(0, 0, 540);
  GFX_loadpcx(build_fname("screen5.pcx"), pal);
  GFX_setdrawpage(0, 0, 0);
  EXPECT_TRUE(std::equal(band.begin(), band.end(), GFX_pagedata[0].adr + 540 * 640));
}

bool in_glyph_set(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || std::strchr(":-()!?'/ ", ch) != nullptr;
}


TEST(EndPart, Texts) {
  for (int r = 0; r < credit_rows; ++r) {
    std::string t = credit_text[r];
    ASSERT_FALSE(t.empty()) << r;
    for (char ch : t) EXPECT_TRUE(in_glyph_set(ch)) << "row " << r << ": " << t;
    // 22 pixels a glyph from column 1, 24 wide: 28 fit in 640 columns
    // (two fixed rows have 29 and run one column over).
    if (r != 29 && r != 71) {
      EXPECT_LE(t.size(), 28u) << "row " << r << ": " << t;
    }
  }
  EXPECT_EQ(std::string(credit_text[5]).substr(0, 4), "    ");
  EXPECT_NE(credit_text[5][4], ' ');

  // Five name texts, repeated on the fixed pattern of rows.
  const int groups[5][5] = {{8, 11, 14, 20, 28}, {9, 15}, {12, 21, 24}, {16, 22}, {18}};
  std::string names[5];
  for (int n = 0; n < 5; ++n) {
    names[n] = credit_text[groups[n][0]];
    for (int r : groups[n])
      if (r) {
        EXPECT_EQ(names[n], credit_text[r]) << "row " << r;
      }
    for (int m = 0; m < n; ++m) EXPECT_NE(names[n], names[m]);
  }

  // Greetings from Z down to A: a letter without an entry stands alone.
  const std::string initials = "ZYXWVUTSSSRQPPPONMMMMMMMMLKKKJIHGFEDDCBAA";
  const std::string bare = "ZXWUTRQI";
  ASSERT_EQ(initials.size(), 41u);
  std::string prev;
  for (int r = 30; r <= 70; ++r) {
    std::string t = credit_text[r];
    char want = initials[r - 30];
    EXPECT_EQ(t[0], want) << "row " << r << ": " << t;
    if (bare.find(want) != std::string::npos) {
      EXPECT_EQ(t, std::string(1, want)) << "row " << r;
    } else {
      EXPECT_GT(t.size(), 1u) << "row " << r;
    }
    // Within a letter, the same descending order.
    if (!prev.empty() && prev[0] == t[0]) {
      EXPECT_GT(prev, t) << "rows " << r - 1 << ", " << r;
    }
    prev = t;
  }
}

TEST(EndPart, RowScheduling) {
  credits c;
  credits_start(c);
  int frames = 0;
  int first_drawn[credit_rows];
  for (int& f : first_drawn) f = -1;
  int32_t lowest = 1 << 30, highest = -1;
  int last_frame_visible = 0;
  while (c.ypos[credit_rows - 1] > 0) {
    int visible = 0;
    credits_pass(c, [&](int r, int32_t y) {
      if (first_drawn[r] < 0) {
        first_drawn[r] = frames;
        EXPECT_EQ(y, 500) << "row " << r;
      }
      lowest = std::min(lowest, y);
      highest = std::max(highest, y);
      // Inside the presented window, page rows 25 to 504.
      if (y + 21 >= 25 && y <= 504) ++visible;
    });
    last_frame_visible = visible;
    ++frames;
    ASSERT_LT(frames, 10000);
  }
  EXPECT_EQ(frames, 2987);
  for (int k = 0; k < credit_rows; ++k) EXPECT_EQ(first_drawn[k], 34 * k + 5) << "row " << k;
  // Glyphs are 22 rows high: drawn at 1 to 500 they cover page rows 1 to
  // 521, clear of the background band from row 540.
  EXPECT_EQ(lowest, 1);
  EXPECT_EQ(highest, 500);
  EXPECT_LT(highest + 21, 540);
  // The last frame shows the background alone: its one row is drawn above
  // the window.
  EXPECT_EQ(last_frame_visible, 0);
  EXPECT_EQ(c.first, credit_rows);
}

}  // namespace
