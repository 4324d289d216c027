// Pages, the emulated VESA adapter, banked presentation and the DAC.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "gfx/gfxengin.h"
#include "gfx/gfxvesa.h"
#include "gfx/gfxvgafx.h"
#include "platform/machine/dos.h"
#include "platform/machine/vesa.h"

namespace {

uint8_t pattern(int row, int col) { return uint8_t(row * 7 + col * 3 + 1); }

// A fresh adapter and page 0 of 640 x 1020, as the driver makes them.
void start(const vesa_adapter_config& cfg = {}) {
  vesa_configure(cfg);
  dpmi_set_alloc_fails(false);
  GFX_init(640, 1020, 0, 0);
}

void fill_pattern() {
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) GFX_setpixel(x, y, pattern(y, x));
}

uint8_t* page0(int x, int y) { return GFX_pagedata[0].adr + y * 640 + x; }

TEST(Pages, DrawWindowOriginAndPageSelection) {
  start();
  GFX_setdrawpage(0, 0, 500);
  GFX_setpixel(0, 0, 9);
  EXPECT_EQ(*page0(0, 500), 9);
  EXPECT_EQ(*page0(0, 0), 0);

  // The whole page is wiped whatever the window origin.
  GFX_wipepage(7);
  EXPECT_EQ(*page0(0, 0), 7);
  EXPECT_EQ(*page0(639, 1019), 7);

  GFX_setdrawpage(9, 0, 0);  // any number but 0 and 1 means page 2
  EXPECT_EQ(DRAWP_ADR, GFX_pagedata[2].adr);
  GFX_setdrawpage(0, 0, 0);
  EXPECT_EQ(DRAWP_ADR, GFX_pagedata[0].adr);
}

TEST(Pages, CopyAreaCountsSourceFromThePageStart) {
  start();
  GFX_setdrawpage(0, 0, 500);
  fill_pattern();  // rows 500..979 hold the pattern
  GFX_setdrawpage(0, 0, 0);
  GFX_setviewpage(0, 0, 300);  // the view window plays no part in the source
  GFX_copyarea(0, 0, 640, 480, 0, 0, 500);
  for (int y : {0, 1, 240, 479})
    for (int x : {0, 5, 639}) EXPECT_EQ(*page0(x, y), pattern(y, x)) << x << "," << y;
}

TEST(Pages, WipeAreaEdges) {
  start();
  GFX_setdrawpage(0, 10, 20);
  GFX_wipearea(0, 0, 5, 0, 3);  // height 0: nothing
  GFX_wipearea(0, 0, 0, 5, 3);  // width 0: nothing
  for (int i = 0; i < 640 * 1020; ++i) ASSERT_EQ(GFX_pagedata[0].adr[i], 0);
  GFX_wipearea(2, 1, 1, 3, 4);  // a one-pixel column, relative to the window
  int count = 0;
  for (int i = 0; i < 640 * 1020; ++i) count += GFX_pagedata[0].adr[i] == 4;
  EXPECT_EQ(count, 3);
  EXPECT_EQ(*page0(12, 21), 4);
  EXPECT_EQ(*page0(12, 23), 4);
}

TEST(Vesa, RowSplitAcrossTheBankEnd) {
  start();
  ASSERT_EQ(VGA_screeninit(0x101), 0);
  fill_pattern();
  VGA_show_viewp();
  const std::vector<uint8_t>& vram = vesa().vram;
  // Row 102 starts at offset 65280: 256 bytes at the end of bank 0, 384 at the start of bank 1.
  for (int i = 0; i < 640; ++i) ASSERT_EQ(vram[65280 + i], pattern(102, i)) << i;
  EXPECT_EQ(vram[0], pattern(0, 0));
  EXPECT_EQ(vram[479 * 640 + 639], pattern(479, 639));
  EXPECT_EQ(std::memcmp(vesa_frame(), vram.data(), 640 * 480), 0);
  EXPECT_EQ(vesa().window_pos[0], 4);  // the frame ends in bank 4

  // The next frame starts with a move back to bank 0: its first pixel lands
  // at the start of video memory again.
  GFX_setpixel(0, 0, 0xEE);
  VGA_show_viewp();
  EXPECT_EQ(vram[0], 0xEE);
  EXPECT_EQ(vesa().window_pos[0], 4);
}

TEST(Vesa, GranularityGivesTheBankShift) {
  vesa_adapter_config cfg;
  cfg.granularity_kb = 4;
  start(cfg);
  ASSERT_EQ(VGA_screeninit(0x101), 0);
  EXPECT_EQ(vesa_bank_shift, 4);
  fill_pattern();
  VGA_show_viewp();
  // 64 KB banks in 4 KB units: bank 4 is window position 64, and every row
  // of every bank lands where it belongs.
  EXPECT_EQ(vesa().window_pos[0], 64);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_EQ(vesa().vram[size_t(y) * 640 + x], pattern(y, x)) << x << "," << y;
}

TEST(Vesa, WindowBWhenANotWritable) {
  vesa_adapter_config cfg;
  cfg.win_a_attr = 0x03;  // exists, readable, not writable
  cfg.win_b_attr = 0x07;
  start(cfg);
  ASSERT_EQ(VGA_screeninit(0x101), 0);
  EXPECT_EQ(vesa_window_nr, 1);
  fill_pattern();
  VGA_show_viewp();
  EXPECT_EQ(vesa().window_pos[1], 4);
  EXPECT_EQ(vesa().window_pos[0], 0);
  for (int i = 0; i < 640; ++i) ASSERT_EQ(vesa().vram[65280 + i], pattern(102, i));
}

TEST(Vesa, WiderScanLines) {
  vesa_adapter_config cfg;
  cfg.bytes_per_line = 1024;
  start(cfg);
  ASSERT_EQ(VGA_screeninit(0x101), 0);
  fill_pattern();
  VGA_show_viewp();
  for (int y : {0, 63, 64, 479}) EXPECT_EQ(vesa().vram[size_t(y) * 1024 + 5], pattern(y, 5)) << y;
  EXPECT_EQ(vesa_frame()[479 * 640 + 639], pattern(479, 639));
}

TEST(Vesa, InitFailures) {
  struct {
    const char* what;
    uint16_t gran;
    uint8_t a, b;
    const char* sig;
    bool alloc_fails;
    int code;
  } cases[] = {
      {"48 KB granularity", 48, 7, 0, "VESA", false, 3},
      {"128 KB granularity", 128, 7, 0, "VESA", false, 3},
      {"no granularity", 0, 7, 0, "VESA", false, 3},
      {"no writable window", 64, 3, 1, "VESA", false, 3},
      {"no VESA signature", 64, 7, 0, "VBE2", false, 1},
      {"no conventional memory", 64, 7, 0, "VESA", true, 4},
      {"1 KB granularity", 1, 7, 0, "VESA", false, 0},
  };
  for (auto& c : cases) {
    vesa_adapter_config cfg;
    cfg.granularity_kb = c.gran;
    cfg.win_a_attr = c.a;
    cfg.win_b_attr = c.b;
    std::memcpy(cfg.signature, c.sig, 4);
    start(cfg);
    dpmi_set_alloc_fails(c.alloc_fails);
    EXPECT_EQ(VGA_screeninit(0x101), c.code) << c.what;
    // A failed set-up leaves the display in its text mode.
    EXPECT_EQ(vesa().vesa_mode != 0, c.code == 0) << c.what;
  }
  dpmi_set_alloc_fails(false);
}

TEST(Vesa, HandleErrorReportsAndEnds) {
  VGA_handle_error(0);  // no effect
  EXPECT_EXIT(
      {
        dup2(2, 1);
        VGA_handle_error(7);
      },
      testing::ExitedWithCode(1), "\nVGA: unknown error\n");
  EXPECT_EXIT(
      {
        dup2(2, 1);
        VGA_handle_error(4);
      },
      testing::ExitedWithCode(1), "VGA: VESA protect mode enviroment error");
}

TEST(Palette, BlocksLoadExactlyTheirEntries) {
  uint8_t p[768];
  for (int i = 0; i < 768; ++i) p[i] = uint8_t(i % 64);
  uint8_t zero[768] = {};
  VGA_setpalblock(zero, 0, 255);
  VGA_setpalblock(p, 254, 255);
  const uint8_t* dac = dac_state();
  for (int i = 0; i < 762; ++i) ASSERT_EQ(dac[i], 0) << i;
  for (int i = 762; i < 768; ++i) EXPECT_EQ(dac[i], p[i]) << i;
  VGA_setpalblock(p, 10, 9);  // last before first: nothing
  EXPECT_EQ(dac[30], 0);
  VGA_setpalblock(p, 10, 10);
  EXPECT_EQ(dac[30], p[30]);
  EXPECT_EQ(dac[33], 0);
}

}  // namespace
