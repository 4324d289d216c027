/*
 * Serializes a module into the bytes of a DDMF file, all numbers little-endian. write checks the
 * counts, then builds each chunk's payload in a buffer of its own, because put_chunk has to store
 * the size ahead of the data. Pattern data goes through pack_pattern, which leaves out empty rows
 * by means of a counter for each track.
 */
#include "ddmf.h"

#include <algorithm>
#include <stdexcept>

namespace ddmf {

namespace {

void put8(std::vector<uint8_t>& o, unsigned v) { o.push_back(uint8_t(v)); }
void put16(std::vector<uint8_t>& o, unsigned v) {
  put8(o, v & 0xFF);
  // put8 keeps the low byte only, so bits above 16 are dropped.
  put8(o, v >> 8);
}
void put32(std::vector<uint8_t>& o, uint32_t v) {
  put16(o, v & 0xFFFF);
  put16(o, v >> 16);
}
void put_text(std::vector<uint8_t>& o, const std::string& s, size_t width) {
  // Text longer than width is cut, shorter text is filled with spaces; there is no terminating
  // zero.
  for (size_t i = 0; i < width; ++i) put8(o, i < s.size() ? uint8_t(s[i]) : ' ');
}
void put_chunk(std::vector<uint8_t>& o, const char* id, const std::vector<uint8_t>& payload) {
  o.insert(o.end(), id, id + 4);
  // The size counts the payload alone, without the eight bytes of id and size.
  put32(o, uint32_t(payload.size()));
  o.insert(o.end(), payload.begin(), payload.end());
}

// Rows after `row` until the next one with data for this track, at most 255
// (a longer gap is bridged by an empty entry where the counter runs out).
template <class Empty>
unsigned skip_after(int row, int rows, Empty empty) {
  unsigned n = 0;
  for (int r = row + 1; r < rows && empty(r) && n < 255; ++r) ++n;
  return n;
}

}  // namespace

std::vector<uint8_t> pack_pattern(const pattern& p, int tracks) {
  std::vector<uint8_t> o;
  // Rows still to skip, the global track at 0 and note track t at t + 1. A reader has to count the
  // same way, since the data holds no row numbers.
  std::vector<unsigned> counter(size_t(tracks) + 1, 0);
  for (int r = 0; r < p.rows; ++r) {
    // The global track comes first in every row.
    if (counter[0]) {
      --counter[0];
    } else {
      const gcell& g = p.global[size_t(r)];
      // A tempo cell {2, 120} at row 0 of 64 otherwise empty rows gives n = 63 and the bytes 82 3F
      // 78.
      unsigned n = skip_after(r, p.rows, [&](int q) { return p.global[size_t(q)].effect == 0; });
      put8(o, (n ? 0x80 : 0) | (g.effect & 0x3F));
      if (n) put8(o, n);
      if (g.effect) put8(o, g.data);
      counter[0] = n;
    }
    for (int t = 0; t < tracks; ++t) {
      unsigned& c = counter[size_t(t) + 1];
      if (c) {
        --c;
        continue;
      }
      const auto& tr = p.track[size_t(t)];
      const cell& e = tr[size_t(r)];
      unsigned n = skip_after(r, p.rows, [&](int q) { return tr[size_t(q)].empty(); });
      // The bits announce which fields follow, and the writes below keep their order from the high
      // bit down. Instrument 1, note 33 and volume 200 with two empty rows after them pack as F0
      // 02 01 21 C8.
      uint8_t info = (n ? 0x80 : 0) | (e.instrument ? 0x40 : 0) | (e.note ? 0x20 : 0) | (e.volume >= 0 ? 0x10 : 0) |
                     (e.ieff ? 0x08 : 0) | (e.neff ? 0x04 : 0) | (e.veff ? 0x02 : 0);
      put8(o, info);
      if (n) put8(o, n);
      if (e.instrument) put8(o, e.instrument);
      if (e.note) put8(o, e.note);
      if (e.volume >= 0) put8(o, unsigned(e.volume));
      if (e.ieff) put8(o, e.ieff), put8(o, e.iparam);
      if (e.neff) put8(o, e.neff), put8(o, e.nparam);
      if (e.veff) put8(o, e.veff), put8(o, e.vparam);
      c = n;
    }
  }
  return o;
}

std::vector<uint8_t> write(const module& m) {
  if (m.tracks < 1 || m.tracks > 32) throw std::runtime_error("track count out of range");
  if (m.patterns.empty() || m.patterns.size() > 1024) throw std::runtime_error("pattern count out of range");
  if (m.samples.size() > 255) throw std::runtime_error("too many samples");

  std::vector<uint8_t> f;
  f.insert(f.end(), {'D', 'D', 'M', 'F'});
  put8(f, 8);  // the released X-Tracker 1.0 layout
  put_text(f, "XTRACKER", 8);
  put_text(f, m.title, 30);
  put_text(f, m.composer, 20);
  put8(f, m.day);
  put8(f, m.month);
  put8(f, m.year);

  if (!m.message.empty()) {
    std::vector<uint8_t> c;
    put8(c, 0);
    size_t start = 0;
    while (start < m.message.size()) {
      size_t nl = m.message.find('\n', start);
      // A last line without a newline ends at the message's end; start then lands past it and the
      // loop stops.
      if (nl == std::string::npos) nl = m.message.size();
      put_text(c, m.message.substr(start, std::min<size_t>(nl - start, 40)), 40);
      start = nl + 1;
    }
    put_chunk(f, "CMSG", c);
  }

  std::vector<uint8_t> seq;
  put16(seq, m.loop_start);
  put16(seq, m.loop_end);
  for (uint16_t o : m.orders) {
    // Orders are pattern indexes from 0, so the largest one allowed is the pattern count minus 1.
    if (o >= m.patterns.size()) throw std::runtime_error("order names a missing pattern");
    put16(seq, o);
  }
  put_chunk(f, "SEQU", seq);

  std::vector<uint8_t> patt;
  put16(patt, unsigned(m.patterns.size()));
  put8(patt, unsigned(m.tracks));
  for (const pattern& p : m.patterns) {
    if (p.rows < 1 || p.rows > 512) throw std::runtime_error("pattern row count out of range");
    // Needs p.rows cells in global and in each of the m.tracks tracks; pack_pattern indexes them
    // unchecked.
    std::vector<uint8_t> data = pack_pattern(p, m.tracks);
    put8(patt, unsigned(m.tracks));
    put8(patt, p.beat);
    put16(patt, unsigned(p.rows));
    put32(patt, uint32_t(data.size()));
    patt.insert(patt.end(), data.begin(), data.end());
  }
  put_chunk(f, "PATT", patt);

  // Filled side by side, so that the data in SMPD stands in the same order as the headers in SMPI.
  std::vector<uint8_t> smpi, smpd;
  put8(smpi, unsigned(m.samples.size()));
  for (const sample& s : m.samples) {
    std::string name = s.name.substr(0, 30);
    put8(smpi, unsigned(name.size()));
    smpi.insert(smpi.end(), name.begin(), name.end());
    uint32_t bytes = uint32_t(s.pcm.size() * 2);
    bool loop = s.loop_end > s.loop_start;
    put32(smpi, bytes);
    // Loop points are counted in samples here but in bytes in the file: 1000 becomes 2000.
    put32(smpi, s.loop_start * 2);
    put32(smpi, s.loop_end * 2);
    put16(smpi, s.c3freq);
    put8(smpi, s.volume);
    put8(smpi, 0x02 | (loop ? 0x01 : 0));  // 16-bit, uncompressed
    put_text(smpi, "", 8);                 // no sample library
    put16(smpi, 0);
    put32(smpi, 0);
    put32(smpd, bytes);
    // The cast keeps the two's complement bits: -2 is stored as FE FF.
    for (int16_t v : s.pcm) put16(smpd, uint16_t(v));
  }
  put_chunk(f, "SMPI", smpi);
  put_chunk(f, "SMPD", smpd);
  f.insert(f.end(), {'E', 'N', 'D', 'E'});
  return f;
}

}  // namespace ddmf
