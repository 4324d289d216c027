// Transparent pictures: the run-length encoding of a grab and drawing over a
// background.
#include "gfx/gfxengin.h"
#include "gfx/picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using bytes = std::vector<uint8_t>;

// Puts the rows on page 0 at (x, y) and grabs them.
picrec grab_rows(const std::vector<bytes>& rows, int x = 10, int y = 20) {
  GFX_init(640, 1020, 0, 0);
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) GFX_setpixel(x + int(c), y + int(r), rows[r][c]);
  picrec pic{};
  // Width comes from the first row alone, so there must be at least one row and all must have the
  // same length.
  GFX_grabpic256trans(&pic, x, y, int(rows[0].size()), int(rows.size()));
  return pic;
}

bytes data_of(const picrec& p) { return bytes(p.data, p.data + p.size); }

}  // namespace

TEST(Pictures, Encoding) {
  bytes run200(200), skip200(200, 0);
  // Values run from 1 to 200 and never hit 0, so nothing can be skipped and the run has to split
  // by length alone, into 127 and 73.
  for (int k = 0; k < 200; ++k) run200[k] = uint8_t(k % 255 + 1);
  bytes want200 = {127};
  want200.insert(want200.end(), run200.begin(), run200.begin() + 127);
  want200.push_back(73);
  want200.insert(want200.end(), run200.begin() + 127, run200.end());

  struct {
    const char* what;
    std::vector<bytes> rows;
    // Each code byte holds a length in its low seven bits; the high bit marks zeros, which carry
    // no pixel bytes. So 0x82 skips 2, 0x02 copies the 2 bytes behind it, and 200 zeros split into
    // 0xFF (127) and 0xC9 (73).
    bytes want;
  } cases[] = {
      {"all zero 24 x 22", std::vector<bytes>(22, bytes(24, 0)), bytes(22, 0x98)},
      {"skip, copy, skip", {{0, 0, 5, 6, 0}}, {0x82, 0x02, 5, 6, 0x81}},
      {"200 non-zero pixels", {run200}, want200},
      {"200 zeros", {skip200}, {0xFF, 0xC9}},
      {"codes end with each row", {{7, 0}, {0, 7}}, {0x01, 7, 0x81, 0x81, 0x01, 7}},
      {"127 then one more", {bytes(128, 3)}, [] {
         bytes b = {127};
         b.insert(b.end(), 127, 3);
         b.push_back(1);
         b.push_back(3);
         return b;
       }()},
  };
  for (const auto& c : cases) {
    picrec p = grab_rows(c.rows);
    EXPECT_EQ(p.kind, 4) << c.what;
    EXPECT_EQ(p.flags, 0) << c.what;
    EXPECT_EQ(p.w, c.rows[0].size()) << c.what;
    EXPECT_EQ(p.h, c.rows.size()) << c.what;
    EXPECT_EQ(p.draw, &GFX_pic256trans) << c.what;
    EXPECT_EQ(p.size, c.want.size()) << c.what;
    EXPECT_EQ(data_of(p), c.want) << c.what;
  }
}

// A grabbed picture drawn elsewhere, through a moved draw window: its
// non-zero pixels land, the background shows at every 0 and nothing outside
// the rectangle changes.
TEST(Pictures, DrawKeepsTheBackground) {
  std::vector<bytes> rows(9, bytes(150));
  // Every fifth pixel of a row is 0; the others lie between 1 and 158, clear of the background's
  // 200 to 206, so a pixel from the wrong source shows up.
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < 150; ++c) rows[r][c] = (c * 7 + r * 3) % 5 == 0 ? 0 : uint8_t(c + r + 1);
  // The grab has to come before the background fill, since both use page 0.
  picrec p = grab_rows(rows);
  uint8_t* page = GFX_pagedata[0].adr;
  for (int k = 0; k < 640 * 1020; ++k) page[k] = uint8_t(200 + k % 7);
  std::vector<uint8_t> before(page, page + 640 * 1020);
  GFX_setdrawpage(0, 0, 500);
  GFX_putpic(300, 40, &p);
  for (int y = 0; y < 1020; ++y)
    for (int x = 0; x < 640; ++x) {
      // The window starts at row 500, so a picture put at y 40 lands on page row 540.
      int px = x - 300, py = y - 540;
      bool inside = px >= 0 && px < 150 && py >= 0 && py < 9;
      uint8_t src = inside ? rows[py][px] : 0;
      uint8_t want = src ? src : before[y * 640 + x];
      ASSERT_EQ(page[y * 640 + x], want) << x << "," << y;
    }
}
