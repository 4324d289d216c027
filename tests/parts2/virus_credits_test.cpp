// The living viruses' rules and samples, and the credits' texts and row
// scheduling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "driver/font.h"
#include "gfx/gfxengin.h"
#include "parts/partcalc.h"

TEST(LivingVirus, GroupRules) {
  const struct {
    virus_group g;
    bool vertical;
    int a, b;
    virus_move want;
  } cases[] = {
      // Red: only the background (below 32) is free.
      {virus_red, false, 5, 31, move_random},
      {virus_red, false, 5, 32, move_towards_a},
      {virus_red, true, 40, 7, move_towards_b},
      {virus_red, false, 32, 62, move_none},
      {virus_red, false, 200, 0, move_towards_b},
      // Green crosses red trails, stops at green and blue.
      {virus_green, false, 40, 63, move_random},
      {virus_green, true, 63, 64, move_towards_a},
      {virus_green, false, 100, 10, move_towards_b},
      {virus_green, false, 64, 96, move_none},
      // Blue: the bands below 64 and 64 to 95 are judged apart.
      {virus_blue, false, 10, 20, move_random},
      {virus_blue, false, 70, 90, move_random},
      {virus_blue, true, 70, 90, move_random},
      {virus_blue, false, 40, 70, move_towards_a},
      {virus_blue, false, 70, 100, move_towards_a},
      {virus_blue, true, 100, 95, move_towards_b},
      {virus_blue, false, 100, 120, move_none},
      // Both horizontal neighbours in a red trail: no horizontal move, but
      // the vertical random step takes the whole band below 64.
      {virus_blue, false, 40, 50, move_none},
      {virus_blue, true, 40, 50, move_random},
      {virus_blue, false, 20, 50, move_none},
      {virus_blue, true, 20, 50, move_random},
  };
  for (const auto& c : cases)
    EXPECT_EQ(virus_rule(c.g, c.vertical, c.a, c.b), c.want)
        << "group " << c.g << (c.vertical ? " vertical " : " horizontal ") << c.a << ", " << c.b;
}

TEST(LivingVirus, Groups) {
  const virus_group want[16] = {virus_red,   virus_red,   virus_red,   virus_red,   virus_red,   virus_red,
                                virus_green, virus_green, virus_green, virus_green, virus_green, virus_blue,
                                virus_blue,  virus_blue,  virus_blue,  virus_blue};
  for (int k = 0; k < 16; ++k) EXPECT_EQ(virus_group_of(k), want[k]) << k;
}

TEST(LivingVirus, SamplesOutsideTheWindowAreFreeGround) {
  GFX_init(640, 1020, 0, 0);
  GFX_setdrawpage(0, 0, 0);
  // The byte before a row's column 0 is the previous row's last pixel; the
  // sample left of column 0 must not see it, nor anything above row 0.
  GFX_setpixel(639, 4, 77);
  GFX_setpixel(0, 5, 40);
  GFX_setpixel(7, 0, 99);
  EXPECT_EQ(virus_sample(-1, 5), 0);
  EXPECT_EQ(virus_sample(7, -1), 0);
  EXPECT_EQ(virus_sample(-1, 0), 0);
  EXPECT_EQ(virus_sample(0, 5), 40);
  EXPECT_EQ(virus_sample(7, 0), 99);
  EXPECT_EQ(virus_sample(639, 4), 77);
}

namespace {

bool in_glyph_set(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || std::strchr(":-()!?'/ ", ch) != nullptr;
}

}  // namespace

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
