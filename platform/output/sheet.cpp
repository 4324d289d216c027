#include "platform/output/sheet.h"

#include "platform/output/failure.h"
#include "platform/output/png.h"
#include "platform/run/sink.h"
#include "platform/host/colour.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// The contact sheet: one row per step of the sequence, each with up to six
// frames spread evenly over the step, labelled with the step's name and the
// frame's number within it.
//
// How many frames a step will present is known only when it ends, so each
// step keeps a bounded set of candidates: every stride-th frame, the stride
// doubling whenever the set is full, plus the latest frame. At the end of
// the step the candidates nearest to six even positions are chosen.

namespace {

constexpr int TW = 160, TH = 120;     // thumbnail: a quarter of 640 x 480
constexpr int PER_ROW = 6;            // frames per step
constexpr int KEEP = 48;              // candidates per step
constexpr int GAP = 4, LABEL = 11;    // spacing and label band
constexpr int CELL_W = TW + GAP, CELL_H = TH + LABEL + GAP;
constexpr int HEADER = 16;

// 5 x 7 glyphs, one byte per row, bit 4 the leftmost column.
struct glyph {
  char c;
  uint8_t rows[7];
};
constexpr glyph font[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'#', {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
};

const uint8_t* glyph_rows(char c) {
  c = char(std::toupper(static_cast<unsigned char>(c)));
  for (const glyph& g : font)
    if (g.c == c) return g.rows;
  return nullptr;  // blank
}

struct thumb {
  long frame;
  std::vector<uint8_t> rgb;  // TW x TH x 3
};

// A 4 x 4 box average of the frame in the colours of its DAC.
thumb make_thumb(long frame, const uint8_t* px, const uint8_t* dac) {
  thumb t{frame, std::vector<uint8_t>(TW * TH * 3)};
  uint8_t lut[256][3];
  for (int i = 0; i < 256; ++i)
    for (int c = 0; c < 3; ++c) lut[i][c] = dac_level8(dac[i * 3 + c]);
  for (int y = 0; y < TH; ++y)
    for (int x = 0; x < TW; ++x) {
      unsigned sum[3] = {0, 0, 0};
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) {
          const uint8_t* c = lut[px[(y * 4 + dy) * 640 + x * 4 + dx]];
          sum[0] += c[0];
          sum[1] += c[1];
          sum[2] += c[2];
        }
      for (int c = 0; c < 3; ++c) t.rgb[(y * TW + x) * 3 + c] = uint8_t((sum[c] + 8) / 16);
    }
  return t;
}

struct step_row {
  std::string name;
  long presents;
  std::vector<thumb> shown;
};

struct sheet_sink : frame_sink {
  std::string path;
  std::vector<step_row> rows;
  // The running step's candidates.
  std::vector<thumb> kept;
  long stride = 1;
  std::vector<uint8_t> last_px = std::vector<uint8_t>(640 * 480), last_dac = std::vector<uint8_t>(768);
  long last_frame = -1;
  long total = 0;

  explicit sheet_sink(std::string p) : path(std::move(p)) {}

  void present(const frame_info& fi) override {
    ++total;
    if (fi.frame % stride == 0) {
      kept.push_back(make_thumb(fi.frame, fi.pixels, fi.dac));
      if (int(kept.size()) >= KEEP) {
        stride *= 2;
        std::vector<thumb> half;
        for (thumb& t : kept)
          if (t.frame % stride == 0) half.push_back(std::move(t));
        kept = std::move(half);
      }
    }
    std::memcpy(last_px.data(), fi.pixels, last_px.size());
    std::memcpy(last_dac.data(), fi.dac, last_dac.size());
    last_frame = fi.frame;
  }

  void step_end(const char* step, long presents) override {
    if (presents > 0 && last_frame >= 0) {
      if (kept.empty() || kept.back().frame != last_frame)
        kept.push_back(make_thumb(last_frame, last_px.data(), last_dac.data()));
      step_row row{step, presents, {}};
      int n = presents < PER_ROW ? int(presents) : PER_ROW;
      size_t from = 0;
      for (int j = 0; j < n; ++j) {
        // Even positions from the first frame to the last; the candidate
        // nearest to each, never one already taken.
        long target = n == 1 ? 0 : (j * (presents - 1) + (n - 1) / 2) / (n - 1);
        size_t best = from;
        for (size_t k = from; k < kept.size(); ++k) {
          if (kept.size() - k < size_t(n - j)) break;  // leave one for each position still to fill
          long d = kept[k].frame - target, bd = kept[best].frame - target;
          if ((d < 0 ? -d : d) < (bd < 0 ? -bd : bd)) best = k;
        }
        if (best >= kept.size()) break;
        row.shown.push_back(std::move(kept[best]));
        from = best + 1;
      }
      rows.push_back(std::move(row));
    }
    kept.clear();
    stride = 1;
    last_frame = -1;
  }

  void finish(int) override {
    if (output_cut_short()) return;  // no sheet of part of the show
    try {
      std::vector<uint8_t> img;
      int w, h;
      draw(img, w, h);
      errno = 0;
      if (!write_png_rgb(path, w, h, img.data())) output_failed("the contact sheet", path, errno);
    } catch (const std::bad_alloc&) {
      output_out_of_memory(path);
    }
  }

  void draw(std::vector<uint8_t>& img, int& w, int& h) {
    w = GAP + PER_ROW * CELL_W;
    h = HEADER + int(rows.size()) * CELL_H + GAP;
    img.assign(size_t(w) * h * 3, 24);
    char head[96];
    std::snprintf(head, sizeof head, "QUILLON  %ld FRAMES  %zu STEPS", total, rows.size());
    text(img, w, GAP, 5, head, 220);
    for (size_t r = 0; r < rows.size(); ++r) {
      int y0 = HEADER + int(r) * CELL_H;
      for (size_t k = 0; k < rows[r].shown.size(); ++k) {
        const thumb& t = rows[r].shown[k];
        int x0 = GAP + int(k) * CELL_W;
        for (int y = 0; y < TH; ++y)
          std::memcpy(&img[(size_t(y0 + y) * w + x0) * 3], &t.rgb[size_t(y) * TW * 3], TW * 3);
        char label[64];
        std::snprintf(label, sizeof label, "%.16s %ld/%ld", rows[r].name.c_str(), t.frame, rows[r].presents);
        text(img, w, x0, y0 + TH + 2, label, 200);
      }
    }
  }

  static void text(std::vector<uint8_t>& img, int w, int x, int y, const char* s, uint8_t grey) {
    for (; *s; ++s, x += 6) {
      const uint8_t* g = glyph_rows(*s);
      if (!g) continue;
      for (int gy = 0; gy < 7; ++gy)
        for (int gx = 0; gx < 5; ++gx)
          if (g[gy] & (0x10 >> gx)) {
            size_t o = (size_t(y + gy) * w + x + gx) * 3;
            if (o + 2 < img.size()) img[o] = img[o + 1] = img[o + 2] = grey;
          }
    }
  }
};

}  // namespace

std::unique_ptr<frame_sink> make_sheet_sink(const std::string& path) { return std::make_unique<sheet_sink>(path); }
