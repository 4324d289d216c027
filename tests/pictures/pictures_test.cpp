// The generated data set read back: every picture against what its part
// needs (size, palette indices, palette marker), the font grid, the data
// archive's members and methods, and the generator's repeatability.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "gfx/gfxengin.h"
#include "gfx/pcx.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace fs = std::filesystem;

namespace {
const std::string kData = QUILLON_DATA;

using support::read_bytes;

int le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

struct Decoded {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // w x h, as the show's reader left them in the page
  uint8_t pal[768];
  bool outside = false;     // the reader wrote beyond the picture's w x h
  bool crossing = false;    // a run of the file runs over the end of a row
};

// Loads a picture with the show's own reader into page 0 at (0, 0). It is
// loaded twice, over a page of 0 and over a page of 255, so that any pixel
// written outside the picture shows.
Decoded decode(const std::string& path) {
  static const bool ready = (GFX_init(640, 1020, 0, 0), true);
  (void)ready;
  std::vector<uint8_t> b = read_bytes(path);
  Decoded d;
  if (b.size() < 128) return d;
  d.w = le16(b, 8) + 1;
  d.h = le16(b, 10) + 1;
  const pagerec& page = GFX_pagedata[0];
  if (d.w > page.xsize || d.h > page.ysize) return d;
  GFX_setdrawpage(0, 0, 0);
  for (int fill : {0, 255}) {
    GFX_wipepage(uint8_t(fill));
    std::memset(d.pal, 0xAA, sizeof d.pal);  // 0xAA is no 6-bit value
    GFX_loadpcx(path.c_str(), d.pal);
    if (fill == 0) d.px.assign(size_t(d.w) * d.h, 0);
    for (int y = 0; y < page.ysize; ++y)
      for (int x = 0; x < page.xsize; ++x) {
        uint8_t v = page.adr[size_t(y) * page.xsize + x];
        if (x < d.w && y < d.h) {
          if (fill == 0) d.px[size_t(y) * d.w + x] = v;
        } else if (v != fill) {
          d.outside = true;
        }
      }
  }
  // The reader does not stop a run at the row's end, so the file's runs
  // must end there themselves.
  size_t pos = 128;
  for (int y = 0; y < d.h && pos < b.size(); ++y) {
    int x = 0;
    while (x < d.w && pos < b.size()) {
      int v = b[pos++];
      if (v >= 0xC0) {
        x += std::max(1, v & 0x3F);
        ++pos;
      } else {
        ++x;
      }
    }
    if (x != d.w) d.crossing = true;
  }
  return d;
}

struct Wanted {
  const char* name;
  int w, h;        // exact size (0: at least minw x minh)
  int minw, minh;
  int lo, hi;      // allowed palette indices
};
constexpr Wanted kPictures[] = {
    {"font24.dat", 0, 0, 625, 47, 0, 255},  // indices checked by the font test
    {"setup.pcx", 640, 480, 0, 0, 0, 254},
    {"screen1.pcx", 640, 480, 0, 0, 0, 255},
    {"screen2.pcx", 640, 480, 0, 0, 0, 255},
    {"screen3.pcx", 640, 480, 0, 0, 1, 31},
    {"screen4.pcx", 640, 480, 0, 0, 0, 255},
    {"screen5.pcx", 640, 480, 0, 0, 0, 252},
    {"title.pcx", 640, 480, 0, 0, 0, 127},
    {"test.pcx", 0, 0, 256, 256, 1, 255},   // texel 0 would be a hole in the ripple
    {"test1.pcx", 0, 0, 256, 256, 1, 255},
    {"tex.pcx", 256, 256, 0, 0, 64, 127},
    {"tex1.pcx", 256, 256, 0, 0, 128, 255},
    {"tex2.pcx", 256, 256, 0, 0, 64, 127},
    {"tex3.pcx", 256, 256, 0, 0, 64, 253},
    {"bump.pcx", 0, 0, 128, 128, 0, 255},
};
}  // namespace

TEST(DataPictures, EveryPictureFitsItsPart) {
  for (const Wanted& s : kPictures) {
    SCOPED_TRACE(s.name);
    std::vector<uint8_t> b = read_bytes(kData + "/" + s.name);
    ASSERT_GT(b.size(), 128u + 769u);
    // Header: ZSoft, version 5, RLE, 8 bits, one plane, even bytes per line
    // equal to the width (the reader ignores the field, so a padding byte
    // would become a pixel of the next row).
    EXPECT_EQ(b[0], 10);
    EXPECT_EQ(b[1], 5);
    EXPECT_EQ(b[2], 1);
    EXPECT_EQ(b[3], 8);
    EXPECT_EQ(le16(b, 4), 0);
    EXPECT_EQ(le16(b, 6), 0);
    EXPECT_EQ(b[65], 1);
    EXPECT_EQ(b[b.size() - 769], 12) << "palette marker";
    Decoded d = decode(kData + "/" + s.name);
    EXPECT_EQ(le16(b, 66), d.w);
    EXPECT_FALSE(d.crossing) << "a run crosses the end of a row";
    EXPECT_FALSE(d.outside) << "pixels land outside the picture";
    for (uint8_t c : d.pal) ASSERT_LE(c, 63) << "palette not read";
    if (s.w) {
      EXPECT_EQ(d.w, s.w);
      EXPECT_EQ(d.h, s.h);
    } else {
      EXPECT_GE(d.w, s.minw);
      EXPECT_GE(d.h, s.minh);
    }
    int lo = 255, hi = 0;
    std::set<int> used;
    for (uint8_t v : d.px) {
      lo = std::min(lo, int(v));
      hi = std::max(hi, int(v));
      used.insert(v);
    }
    EXPECT_GE(lo, s.lo);
    EXPECT_LE(hi, s.hi);
    // A picture, not a flat field: it uses a good part of its range.
    EXPECT_GE(int(used.size()), std::string(s.name) == "font24.dat" ? 3 : std::min(24, (s.hi - s.lo + 1) / 2));
  }
}

TEST(DataPictures, ImageMagickSeesTheSamePictures) {
  // A second reader that honours the header fields the show's reader
  // ignores (planes, bytes per line, palette form) must see the same
  // colours at every pixel.
  support::TempDir tmp("picpeer");
  fs::path dir = tmp.path;
  for (const Wanted& s : kPictures) {
    SCOPED_TRACE(s.name);
    fs::path out = dir / (std::string(s.name) + ".rgb");
    std::string cmd = "convert 'pcx:" + kData + "/" + s.name + "' -depth 8 'rgb:" + out.string() + "'";
    ASSERT_EQ(support::shell(cmd), 0) << cmd;
    std::vector<uint8_t> rgb = read_bytes(out.string());
    Decoded d = decode(kData + "/" + s.name);
    ASSERT_EQ(rgb.size(), size_t(d.w) * d.h * 3);
    size_t wrong = 0;
    for (size_t k = 0; k < d.px.size(); ++k)
      for (int c = 0; c < 3; ++c) {
        int v = d.pal[3 * d.px[k] + c];
        wrong += rgb[3 * k + c] != ((v << 2) | (v >> 4));
      }
    EXPECT_EQ(wrong, 0u);
  }
}

TEST(DataPictures, RampTexturesRunFromDarkToBright) {
  // The shading adds to the index, so along the range each entry must be at
  // least as bright as the one before (allowing small steps back).
  for (const char* name : {"tex.pcx", "tex2.pcx", "screen3.pcx"}) {
    SCOPED_TRACE(name);
    Decoded d = decode(kData + "/" + name);
    int lo = std::string(name) == "screen3.pcx" ? 1 : 64, hi = std::string(name) == "screen3.pcx" ? 31 : 127;
    auto lum = [&](int i) { return d.pal[3 * i] * 3 + d.pal[3 * i + 1] * 6 + d.pal[3 * i + 2]; };
    for (int i = lo + 1; i <= hi; ++i) EXPECT_GE(lum(i), lum(i - 1) - 2) << "entry " << i;
    EXPECT_GT(lum(hi), lum(lo) + 300);
  }
}

TEST(DataPictures, CreditsScrollOverCalmGround) {
  // The credits scroll at the left of screen5 (rows drawn from x = 1, most
  // within 400 pixels): there the picture must be calm so the captions read,
  // while the right side carries the picture's detail.
  Decoded d = decode(kData + "/screen5.pcx");
  ASSERT_EQ(d.w, 640);
  auto lum = [&](int x, int y) {
    int v = d.px[size_t(y) * d.w + x];
    return d.pal[3 * v] * 3 + d.pal[3 * v + 1] * 6 + d.pal[3 * v + 2];
  };
  // Structure, not dither: the largest step between the mean brightness of
  // neighbouring 16 x 16 blocks.
  auto block = [&](int bx, int by) {
    int sum = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) sum += lum(bx * 16 + x, by * 16 + y);
    return sum / 256.0;
  };
  auto steepest = [&](int bx0, int bx1) {
    double most = 0;
    for (int by = 0; by < 30; ++by)
      for (int bx = bx0; bx < bx1; ++bx) {
        if (bx + 1 < bx1) most = std::max(most, std::fabs(block(bx + 1, by) - block(bx, by)));
        if (by + 1 < 30) most = std::max(most, std::fabs(block(bx, by + 1) - block(bx, by)));
      }
    return most;
  };
  double left = steepest(0, 25), right = steepest(27, 40);
  EXPECT_LT(left, 20.0);
  EXPECT_GT(right, 4 * left);
  // And dark, for the light caption face.
  double mean = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 400; ++x) mean += lum(x, y);
  EXPECT_LT(mean / (480 * 400), 150.0);
}

TEST(DataPictures, FontGlyphsSitOnTheGrid) {
  Decoded f = decode(kData + "/font24.dat");
  ASSERT_GE(f.w, 625);
  ASSERT_GE(f.h, 47);
  std::vector<bool> inside(f.px.size(), false);
  for (int i = 0; i < 45; ++i) {
    int cx = i < 25 ? 25 * i : 25 * (i - 25), cy = i < 25 ? 0 : 25;
    int face = 0, outline = 0;
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 24; ++x) {
        size_t at = size_t(cy + y) * f.w + size_t(cx + x);
        inside[at] = true;
        uint8_t v = f.px[at];
        EXPECT_TRUE(v == 0 || v == 254 || v == 255) << "glyph " << i << " at " << x << "," << y;
        face += v == 255;
        outline += v == 254;
      }
    if (i == 44) {
      EXPECT_EQ(face + outline, 0) << "the space is empty";
    } else {
      EXPECT_GT(face, 20) << "glyph " << i;
      EXPECT_GT(outline, 20) << "glyph " << i;
    }
  }
  // Nothing of a glyph spills outside its 24 x 22 cell, where the grab
  // would cut it off.
  for (size_t k = 0; k < f.px.size(); ++k) {
    if (!inside[k]) { EXPECT_EQ(f.px[k], 0) << "pixel " << k % f.w << "," << k / f.w; }
  }
}

TEST(DataPictures, CaptionColoursAgree) {
  // The setup screen sends entries 0..254, so its 254 must be the font's
  // outline colour; the credits background leaves 253..255 alone.
  Decoded font = decode(kData + "/font24.dat");
  Decoded setup = decode(kData + "/setup.pcx");
  for (int k = 0; k < 3; ++k) EXPECT_EQ(setup.pal[3 * 254 + k], font.pal[3 * 254 + k]);
  // Face and outline differ clearly in brightness, so captions read.
  auto lum = [&](int i) { return font.pal[3 * i] * 3 + font.pal[3 * i + 1] * 6 + font.pal[3 * i + 2]; };
  EXPECT_GT(lum(255) - lum(254), 300);
}

TEST(DataPictures, SetupLeavesRoomForTheLabels) {
  // The value labels are drawn at these positions in the font's light face
  // colour; the picture keeps their widest extent dark and free of text.
  Decoded d = decode(kData + "/setup.pcx");
  ASSERT_EQ(d.w, 640);
  struct Rect {
    int x, y, glyphs;
  } rects[] = {{120, 85, 17}, {140, 145, 3}, {80, 205, 2}, {80, 270, 1}};
  for (const Rect& r : rects) {
    SCOPED_TRACE(r.y);
    int most = 0;
    double mean = 0;
    int n = 0;
    for (int y = r.y; y < r.y + 22; ++y)
      for (int x = r.x; x < r.x + 22 * r.glyphs + 2; ++x, ++n) {
        int v = d.px[size_t(y) * d.w + x];
        int l = d.pal[3 * v] * 3 + d.pal[3 * v + 1] * 6 + d.pal[3 * v + 2];
        most = std::max(most, l);
        mean += l;
      }
    EXPECT_LT(mean / n, 100.0);
    EXPECT_LT(most, 250);
  }
}

namespace {
struct Member {
  std::string name;
  int method, type;
  uint32_t origsize;
};

// Walks the archive's headers: main header, then each local header and its
// data, up to the end marker. Basic-header CRCs are checked on the way.
std::vector<Member> list_archive(const std::vector<uint8_t>& a, std::string& err) {
  uint32_t table[256];
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  auto crc = [&](size_t at, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) c = table[(c ^ a[at + i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
  };
  std::vector<Member> out;
  size_t pos = 0;
  for (bool first = true;; first = false) {
    if (pos + 4 > a.size() || a[pos] != 0x60 || a[pos + 1] != 0xEA) {
      err = "no header id at " + std::to_string(pos);
      return out;
    }
    size_t n = size_t(le16(a, pos + 2));
    if (n == 0) return out;
    size_t h = pos + 4;
    if (n > 2600 || h + n + 4 > a.size() || crc(h, n) != le32(a, h + n)) {
      err = "bad basic header at " + std::to_string(pos);
      return out;
    }
    size_t next = h + n + 4;
    while (next + 2 <= a.size() && le16(a, next) != 0) next += 2 + size_t(le16(a, next)) + 4;
    next += 2;
    if (!first) {
      Member m;
      m.method = a[h + 5];
      m.type = a[h + 6];
      m.origsize = le32(a, h + 16);
      for (size_t k = h + a[h]; k < h + n && a[k]; ++k) m.name += char(a[k]);
      out.push_back(m);
      next += le32(a, h + 12);
    }
    pos = next;
  }
}
}  // namespace

TEST(DataArchive, HoldsEveryDataFileWithEveryMethod) {
  std::vector<uint8_t> a = read_bytes(kData + "/quillon.pak");
  std::string err;
  std::vector<Member> members = list_archive(a, err);
  ASSERT_EQ(err, "");
  std::map<std::string, Member> byname;
  std::set<int> methods;
  for (const Member& m : members) {
    byname[m.name] = m;
    methods.insert(m.method);
    // Every member is extracted under this name; its size is the file's.
    EXPECT_EQ(m.origsize, fs::file_size(kData + "/" + m.name)) << m.name;
  }
  for (const char* name : {"screen1.pcx", "screen2.pcx", "screen3.pcx", "screen4.pcx", "screen5.pcx", "title.pcx",
                           "test.pcx", "test1.pcx", "tex.pcx", "tex1.pcx", "tex2.pcx", "tex3.pcx", "bump.pcx"})
    EXPECT_EQ(byname.count(name), 1u) << name;
  // The files read from the current directory lie beside the archive.
  for (const char* name : {"font24.dat", "setup.pcx", "fiction.dmf"}) EXPECT_EQ(byname.count(name), 0u) << name;
  EXPECT_EQ(methods, (std::set<int>{0, 1, 2, 3, 4}));
  // arj itself finds every header and member intact.
  std::string cmd = "arj t -y " + kData + "/quillon.pak </dev/null >/dev/null 2>&1";
  EXPECT_EQ(support::shell(cmd), 0) << cmd;
  // With the meshes built, all nine are in, zorbel.9 as a text member.
  if (fs::exists(kData + "/zorbel.9")) {
    for (int n = 1; n <= 9; ++n) EXPECT_EQ(byname.count("zorbel." + std::to_string(n)), 1u) << n;
    EXPECT_EQ(byname["zorbel.9"].type, 1);
  }
}

TEST(DataPictures, GeneratorRepeatsItself) {
  support::TempDir tmp("picgen");
  fs::path out = tmp.path;
  std::string cmd = std::string(QUILLON_BUILD) + "/tools/picgen/picgen " + out.string();
  ASSERT_EQ(support::shell(cmd), 0);
  for (const Wanted& s : kPictures) EXPECT_TRUE(read_bytes(out / s.name) == read_bytes(kData + "/" + s.name)) << s.name;
}
