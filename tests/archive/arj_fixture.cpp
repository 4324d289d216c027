/*
 * Builds what the archive tests feed to unpak and runs the programs they need. The data generators
 * give repeatable bytes from a seed. header_record turns a Member into bytes, and archive strings
 * such records together between a main header and an end marker. Compressed member data can come
 * from LzhWriter, which sends its output through a BitWriter: start writes a block header and
 * keeps the block's codes, so it must run before the literal and match calls that use them.
 */
#include "arj_fixture.h"

#include <cstring>

namespace arjtest {

RunResult unpak(const std::vector<std::string>& args, const std::string& cwd) {
  std::vector<std::string> argv{UNPAK_BIN};
  argv.insert(argv.end(), args.begin(), args.end());
  return run(argv, cwd);
}

// A state of 0 would stay 0 for ever, so the generators add a constant to the multiplied seed:
// seed 0 starts them at 1, 7 and 11.
static uint32_t next(uint32_t& s) {
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}

Bytes text_data(size_t size, uint32_t seed) {
  static const char* const words[] = {"the", "vertex", "quillon", "galleon", "phong", "bump", "light", "face",
                                      "normal", "texture", "palette", "of", "and", "mesh", "zorbel", "scroller"};
  uint32_t s = seed * 2654435761u + 1;
  Bytes b;
  while (b.size() < size) {
    const char* w = words[next(s) % 16];
    b.insert(b.end(), w, w + std::strlen(w));
    b.push_back(next(s) % 9 == 0 ? '\n' : ' ');
  }
  // The last word may run past size; the cut makes the length exact.
  b.resize(size);
  return b;
}

Bytes binary_data(size_t size, uint32_t seed) {
  uint32_t s = seed * 2246822519u + 7;
  Bytes b(size);
  for (size_t i = 0; i < size; i++) {
    // Records of 16 bytes: a counter, a slowly changing value, some noise.
    size_t k = i % 16;
    if (k < 4)
      b[i] = uint8_t((i / 16) >> (8 * k));
    else if (k < 12)
      b[i] = uint8_t((i / 4096) * (k + 1));
    else
      b[i] = uint8_t(next(s) & 0x0F);
  }
  return b;
}

Bytes noise(size_t size, uint32_t seed) {
  uint32_t s = seed * 3266489917u + 11;
  Bytes b(size);
  for (auto& c : b) c = uint8_t(next(s) >> 7);
  return b;
}

void arj(const std::vector<std::string>& args, const std::string& cwd) {
  std::vector<std::string> argv{"/usr/bin/arj"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back("-y");
  RunResult r = run(argv, cwd);
  // A failed ASSERT_EQ returns from this function only; the calling test goes on.
  ASSERT_EQ(r.status, 0) << "arj failed:\n" << r.out;
}

// Works bit by bit, lowest bit first. Empty input gives 0, as the start value and the final
// inversion cancel.
uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; i++) {
    c ^= p[i];
    for (int k = 0; k < 8; k++) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

static void put16(Bytes& b, unsigned v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

static void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

Bytes header_record(const Member& m, bool main_header) {
  Bytes basic;
  basic.push_back(30);  // first_hdr_size
  basic.push_back(m.arj_nbr);
  basic.push_back(m.arj_x_nbr);
  basic.push_back(m.host_os);
  basic.push_back(m.flags);
  basic.push_back(m.method);
  basic.push_back(main_header ? 2 : m.file_type);
  basic.push_back(0);
  put32(basic, 0x5A6B3C21);  // time_stamp
  // Negative sizes and CRCs are worked out from the data; others go out as given, so a test can
  // state wrong ones while the data still follows whole.
  put32(basic, uint32_t(m.compsize >= 0 ? m.compsize : int64_t(m.data.size())));
  put32(basic, uint32_t(m.origsize >= 0 ? m.origsize : int64_t(m.data.size())));
  put32(basic, uint32_t(m.crc >= 0 ? m.crc : crc32(m.data)));
  put16(basic, m.entry_pos);
  put16(basic, 0644);
  put16(basic, 0);
  basic.insert(basic.end(), m.name.begin(), m.name.end());
  basic.push_back(0);
  basic.insert(basic.end(), m.comment.begin(), m.comment.end());
  basic.push_back(0);

  Bytes rec{0x60, 0xEA};
  put16(rec, unsigned(basic.size()));
  rec.insert(rec.end(), basic.begin(), basic.end());
  // The size field and this CRC cover basic alone, not the identifier or the size itself.
  put32(rec, crc32(basic));
  put16(rec, 0);  // no extended headers
  if (!main_header) rec.insert(rec.end(), m.data.begin(), m.data.end());
  return rec;
}

Bytes archive(const std::vector<Member>& members) {
  Member main;
  main.name = "test.arj";
  main.compsize = 0x5A6B3C21;  // the archive's modification time
  main.origsize = main.crc = 0;
  Bytes a = header_record(main, true);
  for (const Member& m : members) {
    Bytes r = header_record(m);
    a.insert(a.end(), r.begin(), r.end());
  }
  // The end marker is an identifier with header size 0 and no CRC after it.
  a.insert(a.end(), {0x60, 0xEA, 0, 0});
  return a;
}

// Highest bit first: put(5, 3) on an empty writer leaves the byte 0xA0. Unfilled bits of the last
// byte stay 0.
void BitWriter::put(unsigned value, int n) {
  for (int k = n - 1; k >= 0; k--) {
    if (nbits % 8 == 0) out.push_back(0);
    if ((value >> k) & 1) out.back() |= uint8_t(0x80 >> (nbits % 8));
    nbits++;
  }
}

std::vector<unsigned> canonical_codes(const std::vector<uint8_t>& len) {
  unsigned count[17] = {}, start[18] = {};
  for (uint8_t l : len) count[l]++;
  count[0] = 0;
  // Starts are kept left-aligned in 16 bits. Lengths 1, 2, 2 give starts 0 and 0x8000, hence the
  // codes 0, 10 and 11. Lengths above 16 would overrun the arrays.
  for (int l = 1; l <= 16; l++) start[l + 1] = start[l] + (count[l] << (16 - l));
  std::vector<unsigned> code(len.size());
  for (size_t s = 0; s < len.size(); s++) {
    int l = len[s];
    if (!l) continue;
    code[s] = start[l] >> (16 - l);
    start[l] += 1u << (16 - l);
  }
  return code;
}

std::vector<uint8_t> flat_lengths(size_t alphabet, const std::vector<int>& symbols) {
  size_t m = symbols.size();
  int L = 1;
  while ((size_t(1) << L) < m) L++;
  // Five symbols give L = 3 and three shorter ones: 3/4 + 2/8 fills the code space. A lone symbol
  // would get length 0, which means unused, so pass at least two.
  size_t shorter = (size_t(1) << L) - m;  // these take L - 1 bits
  std::vector<uint8_t> len(alphabet, 0);
  for (size_t k = 0; k < m; k++) len[size_t(symbols[k])] = uint8_t(k < shorter ? L - 1 : L);
  return len;
}

// The code-length code used by the writer: symbols 0..12 of 4 bits, 13..18
// of 5 bits (a complete code).
static std::vector<uint8_t> t_lengths() {
  std::vector<uint8_t> t(19, 4);
  for (int s = 13; s < 19; s++) t[size_t(s)] = 5;
  return t;
}

static void put_pt_len(BitWriter& bw, const std::vector<uint8_t>& len, int nbit, int i_run) {
  int n = int(len.size());
  while (n > 0 && len[size_t(n) - 1] == 0) n--;
  bw.put(unsigned(n), nbit);
  for (int i = 0; i < n;) {
    unsigned c = len[size_t(i)];
    if (c < 7) {
      bw.put(c, 3);
    } else {
      // From 7 up, three 1 bits, then a 1 for each step above 7 and a closing 0: length 9 is
      // 111110.
      bw.put(7, 3);
      for (unsigned k = 7; k < c; k++) bw.put(1, 1);
      bw.put(0, 1);
    }
    i++;
    // After i_run lengths the format has a 2-bit count of skipped zero lengths, here 0; -1 leaves
    // the field out.
    if (i == i_run) bw.put(0, 2);
  }
}

void LzhWriter::start(const LzhBlock& b) {
  blk = b;
  bw.put(b.blocksize, 16);
  if (b.c_single >= 0) {
    bw.put(0, 5);  // T: count 0
    bw.put(0, 5);
    bw.put(0, 9);  // C: count 0, one symbol
    bw.put(unsigned(b.c_single), 9);
  } else {
    std::vector<uint8_t> t = t_lengths();
    put_pt_len(bw, t, 5, 3);
    std::vector<unsigned> tc = canonical_codes(t);
    int n = int(b.c_len.size());
    while (n > 0 && b.c_len[size_t(n) - 1] == 0) n--;
    bw.put(unsigned(n), 9);
    for (int i = 0; i < n; i++) {
      // Length L is sent as symbol L + 2, so 16 becomes 18, the last one. Unused symbols are sent
      // singly as 0, without zero runs.
      unsigned sym = b.c_len[size_t(i)] ? b.c_len[size_t(i)] + 2u : 0u;
      bw.put(tc[sym], t[sym]);
    }
    c_code = canonical_codes(b.c_len);
  }
  if (b.p_single >= 0) {
    bw.put(0, 5);
    bw.put(unsigned(b.p_single), 5);
  } else {
    put_pt_len(bw, b.p_len, 5, -1);
    p_code = canonical_codes(b.p_len);
  }
}

// A single-symbol block takes no bits per code. Nothing counts the calls, so the caller must match
// blocksize.
void LzhWriter::literal(uint8_t c) {
  if (blk.c_single < 0) bw.put(c_code[c], blk.c_len[c]);
}

void LzhWriter::match(int length, unsigned pos) {
  unsigned sym = unsigned(length) + 253;
  if (blk.c_single < 0) bw.put(c_code[sym], blk.c_len[sym]);
  // pj is the number of bits in pos, and the top 1 bit is implied: 8000 gives class 13 and 12
  // extra bits holding 3904. Positions 0 and 1 need no extra bits.
  unsigned pj = 0;
  while ((pos >> pj) != 0) pj++;
  if (blk.p_single < 0) bw.put(p_code[pj], blk.p_len[pj]);
  if (pj > 1) bw.put(pos & ((1u << (pj - 1)) - 1), int(pj) - 1);
}

std::string bytes_str(const Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace arjtest
