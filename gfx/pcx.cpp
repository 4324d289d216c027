#include "gfx/pcx.h"

#include "gfx/gfxengin.h"
#include "gfx/pcx_rows.h"
#include "gfx/picture.h"
#include "platform/host/files.h"
#include "platform/run/exit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

bool pcx_plain = false;

void pcx_input::refill() {
  if (at_end) {
    cur = last_block;
    pos = tail_start;
    end = PCX_BLOCK;
    tail_start = 0;
    return;
  }
  size_t n = std::fread(chunk, 1, PCX_CHUNK, f);
  if (n < PCX_CHUNK) {
    // The 1024-byte buffer after the last read: the last block's bytes,
    // then the block before it behind them (the previous chunk's last block
    // when the last one opens this chunk).
    size_t b = n ? (n - 1) / PCX_BLOCK : 0, r = n - b * PCX_BLOCK;
    for (size_t i = 0; i < PCX_BLOCK; ++i)
      last_block[i] = chunk[i < r ? b * PCX_BLOCK + i : (b * PCX_BLOCK + i + PCX_CHUNK - PCX_BLOCK) % PCX_CHUNK];
    at_end = true;
    tail_start = r % PCX_BLOCK;
    if (n == 0) {
      refill();
      return;
    }
  }
  cur = chunk;
  pos = 0;
  end = n;
}

void pcx_code(pcx_input& in, pcx_row& row) {
  const uint8_t b = in.next();
  if (b < 0xC0) {
    row.out[row.x++] = b;
    return;
  }
  const uint8_t v = in.next();
  const int32_t n = (b & 0x3F) ? (b & 0x3F) : 1;
  std::memset(row.out + row.x, v, size_t(n));
  row.x += n;
}

void pcx_row_plain(pcx_input& in, pcx_row& row) {
  while (row.x <= row.xmax) pcx_code(in, row);
}

namespace {

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

struct mem_free {
  void operator()(uint8_t* p) const { std::free(p); }
};
using mem_ptr = std::unique_ptr<uint8_t, mem_free>;

constexpr int PCX_HEADER = 128;
constexpr int PCX_PALETTE = 768;

// The fast decoders choose their way by the row before: whether it was
// mostly runs.
void decode_row(pcx_input& in, pcx_row& row, bool runny) {
  if (pcx_plain)
    pcx_row_plain(in, row);
  else if (runny)
    pcx_row_runs(in, row);
  else
    pcx_row_singles(in, row);
}

// Decodes rows 0..ymax of columns from 0 while x <= xmax into the draw
// window. QUIRK: runs are not cut at the row end (their pixels land right of
// the picture and the next row starts with the next byte), and bytes per
// line is not read, so a padding byte is the next row's first pixel
// (Pcx.DecodingRules). Whatever the header says, only bytes of the draw
// page's memory (xsize * ysize + 16) are ever written.
//
// Each row is decoded into row_buf first (see pcx_row), and then its
// written pixels are copied into the page.
void decode_pixels(pcx_input& in, int32_t xmax, int32_t ymax, uint8_t* row_buf) {
  if (!DRAWP_ADR || DRAWP_XSIZE < 0 || DRAWP_YSIZE < 0) return;
  const int64_t xs = DRAWP_XSIZE;
  const int64_t limit = xs * DRAWP_YSIZE + 16;
  uint8_t* const page = DRAWP_ADR;
  // The window origin as an offset into the page (any origin is allowed).
  const int64_t origin = int64_t(reinterpret_cast<intptr_t>(DRAWP_WADR) - reinterpret_cast<intptr_t>(DRAWP_ADR));

  bool runny = true;
  for (int32_t y = 0; y <= ymax; ++y) {
    const int64_t row = origin + y * xs;
    // Rows never move up the page: once a row starts past the page's memory
    // nothing more can land in it.
    if (row >= limit) return;
    pcx_row r{row_buf, xmax};
    decode_row(in, r, runny);
    runny = r.runpix * 2 > r.x;
    // Columns 0 .. x - 1 were written; copy the part inside the page.
    const int64_t from = row < 0 ? -row : 0, to = row + r.x <= limit ? r.x : limit - row;
    if (from < to) std::memcpy(page + row + from, row_buf + from, size_t(to - from));
  }
}

// The palette: the marker 12 at 769 bytes before the end, then 768 bytes of
// 8-bit components. A file too short for it keeps the previous palette.
void read_palette(std::FILE* f, uint8_t* pal) {
  if (std::fseek(f, -(PCX_PALETTE + 1), SEEK_END) != 0 || std::fgetc(f) != 12) return;
  uint8_t p[PCX_PALETTE];
  if (std::fread(p, 1, PCX_PALETTE, f) == PCX_PALETTE)
    for (int k = 0; k < PCX_PALETTE; ++k) pal[k] = uint8_t(p[k] >> 2);
}

}  // namespace

int GFX_loadpcx(const char* filename, uint8_t* pal) {
  mem_ptr header(static_cast<uint8_t*>(std::malloc(PCX_HEADER)));
  mem_ptr input(static_cast<uint8_t*>(std::malloc(PCX_CHUNK)));
  if (!header || !input) GFX_out_of_memory();

  file_ptr f(host_open_data(filename));
  if (!f) {
    std::fprintf(stderr, "Can't open %s\n", filename);
    sys_exit(1);
  }
  // A header cut short reads as zeros.
  std::memset(header.get(), 0, PCX_HEADER);
  std::fread(header.get(), 1, PCX_HEADER, f.get());
  const uint8_t* h = header.get();
  // QUIRK: only XMax and YMax count; XMin and YMin are taken as 0 and every
  // other field (version, encoding, planes, bytes per line) is ignored
  // (Pcx.DecodingRules).
  int32_t xmax = int16_t(uint16_t(h[8] | h[9] << 8));
  int32_t ymax = int16_t(uint16_t(h[10] | h[11] << 8));

  // The cleared buffer shows only where the first read was short: as the
  // block before the last one, which the chunk keeps at its end.
  std::memset(input.get() + PCX_CHUNK - PCX_BLOCK, 0, PCX_BLOCK);
  pcx_input in{f.get(), input.get(), nullptr, 0, 0, false, 0, {}};
  in.refill();
  if (xmax >= 0 && ymax >= 0) {
    mem_ptr row_buf(static_cast<uint8_t*>(std::malloc(size_t(xmax) + 1 + 63 + 64)));
    if (!row_buf) GFX_out_of_memory();
    decode_pixels(in, xmax, ymax, row_buf.get());
  }
  read_palette(f.get(), pal);
  return 0;
}
