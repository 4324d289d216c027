// The decoders of methods 1 to 3 (static Huffman codes per block) and of
// method 4 (fixed variable-width codes), over one MSB-first bit reader.
//
// Nothing in a member's stream is trusted: every count, length, zero run,
// tree node and match position is checked against the table or dictionary
// it indexes. Each guard names the malformed case it catches (the list
// below); every case prints "Bad Huffman code"
// (ArchiveDecode.MalformedStreamsAreBadHuffmanCode).
#include "archive/decode.h"

#include "archive/arj.h"
#include "archive/environ.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace arj {

constexpr int NC = 510;  // 256 literals + 254 match lengths
constexpr int NP = 17;   // position bit-length classes 0..16
constexpr int NT = 19;   // the code-length code
constexpr int NPT = 19;  // the larger of NT and NP: pt_len serves both
constexpr int CBIT = 9, PBIT = 5, TBIT = 5;
constexpr int THRESHOLD = 3;
constexpr int DDICSIZ = 26624;
constexpr int CTABLE_BITS = 12, PTTABLE_BITS = 8;
constexpr int CTABLESIZE = 1 << CTABLE_BITS, PTTABLESIZE = 1 << PTTABLE_BITS;
constexpr int NODES = 2 * NC - 1;  // tree nodes for codes longer than a lookup

static uint16_t blocksize;
static uint8_t c_len[NC];
static uint16_t c_table[CTABLESIZE];
static uint8_t pt_len[NPT];
static uint16_t pt_table[PTTABLESIZE];
static uint16_t left[NODES], right[NODES];
static uint8_t* text;
// c_table and the position code's pt_table again, with each symbol's code
// length beside it (symbol or tree node in the low 10 bits, length above),
// so that one lookup of the decoding loop yields both.
static uint16_t c_fast[CTABLESIZE], p_fast[PTTABLESIZE];

// ---- Malformed streams ------------------------------------------------------

enum Malformed {
  CODE_NOT_COMPLETE,    // the code lengths leave part of the code space empty, or overfill it
  CODE_PAST_TABLE,      // a short code's entries would run past the end of its lookup table
  CODE_OUT_OF_NODES,    // a long code needs more tree nodes than left and right hold
  SINGLE_OUT_OF_RANGE,  // the one symbol of a table sent with count 0 lies outside its alphabet
  COUNT_TOO_LARGE,      // a table's length count is above the size of its alphabet
  LENGTH_TOO_LONG,      // a code length sent in unary runs above 16
  ZERO_RUN_TOO_LONG,    // a run of zero lengths passes the end of the alphabet
  DISTANCE_TOO_FAR,     // a match position at or beyond the dictionary size
  PAST_MEMBER_END,      // the codes go on past the member's compressed bytes
};

static const char* const malformed_names[] = {
    "incomplete or over-full code", "code past its table",  "out of tree nodes", "single symbol out of range",
    "length count too large",       "code length above 16", "zero run too long", "match distance too far",
    "data past the member's end",
};
static const char* malformed_last;

[[noreturn]] static void bad_stream(Malformed why) {
  malformed_last = malformed_names[why];
  error(M_BADTABLE, "");
}

const char* malformed_case() { return malformed_last; }

// ---- Bit reader -----------------------------------------------------------
//
// The stream is the member's compsize bytes, or fewer where the file ends
// first. The reader loads zero bits behind them, but only as lookahead: a
// code that takes one of them is a malformed member, or where the file
// ended, a cut archive ("Can't read file or unexpected end of file"), so
// what a member produces is bounded by its input. The archive is read ahead
// in chunks, and when the member is done the archive is put back exactly
// where a reader of one byte at a time would stand: it is always 16 bits
// ahead of what the decoder consumed, and never reads past compsize.

struct BitReader {
  uint64_t bits;  // upcoming stream bits, next bit in bit 63; bitbuf is the top 16
  int avail;      // how many of them are loaded (16 or more where bitbuf is read)
  const uint8_t* ptr;
  const uint8_t* end;  // unread part of the current chunk
};

static BitReader br;
constexpr size_t INBUF = 1 << 16;
static uint8_t inbuf[INBUF];
static int32_t compsize0;  // compsize when the member started
static int64_t in_left;    // member bytes not yet read into inbuf
static int64_t chunk_start, member_read, zeros;
static long data_start, eof_at;

static bool load_chunk(BitReader& b) {
  if (in_left <= 0) return false;
  size_t n = in_left < int64_t(INBUF) ? size_t(in_left) : INBUF;
  size_t got = file_read(inbuf, 1, n, arcfile);
  if (got < n) {
    // The file ends inside the member: what follows is lookahead only.
    if (eof_at < 0) eof_at = data_start + long(member_read + int64_t(got));
    in_left = int64_t(n);
    n = got;
  }
  chunk_start = member_read;
  member_read += int64_t(n);
  in_left -= int64_t(n);
  b.ptr = inbuf;
  b.end = inbuf + n;
  return n > 0;
}

// Whether the decoder has taken bits that the member (or the file) does not
// hold. Apart from the loop below, which runs only at chunk ends, so that
// the decoding loops keep their speed.
[[gnu::cold, gnu::noinline]] static void check_taken(const BitReader& b) {
  int64_t taken = (chunk_start + (b.ptr - inbuf) + zeros) * 8 - b.avail;
  if (taken > int64_t(compsize0) * 8) bad_stream(PAST_MEMBER_END);
  if (eof_at >= 0 && taken > int64_t(eof_at - data_start) * 8) error(M_CANTREAD, "");
}

// Byte by byte, across chunk ends and past the member's last byte; once
// the member's or the file's bytes are all loaded, it checks what the
// decoder took.
[[gnu::noinline]] static BitReader refill_slow(BitReader b) {
  if (zeros > 0 || eof_at >= 0) check_taken(b);
  while (b.avail <= 56) {
    uint8_t c = 0;
    if (b.ptr != b.end || load_chunk(b))
      c = *b.ptr++;
    else
      zeros++;
    b.bits |= uint64_t(c) << (56 - b.avail);
    b.avail += 8;
  }
  return b;
}

[[gnu::always_inline]] static inline unsigned bitbuf(const BitReader& b) { return unsigned(b.bits >> 48); }

// Makes at least n bits (n up to 56) available.
[[gnu::always_inline]] static inline void need(BitReader& b, int n) {
  if (b.avail >= n) return;
  if (b.end - b.ptr >= 8) {
    // Whole bytes only; the bits below them are the same upcoming bits
    // that the next refill ORs in again.
    uint64_t w;
    std::memcpy(&w, b.ptr, 8);
    if constexpr (std::endian::native == std::endian::little) w = __builtin_bswap64(w);
    b.bits |= w >> b.avail;
    b.ptr += (63 - b.avail) >> 3;
    b.avail |= 56;
  } else {
    b = refill_slow(b);
  }
}

// The top n bits (n up to 32), without consuming them.
[[gnu::always_inline]] static inline unsigned peek(const BitReader& b, int n) {
  return n ? unsigned(b.bits >> (64 - n)) : 0;
}

[[gnu::always_inline]] static inline void drop(BitReader& b, int n) {
  b.bits <<= n;
  b.avail -= n;
}

// Drops the top n bits (n from 0 to 16) and brings in as many new ones.
[[gnu::always_inline]] static inline void fillbuf(BitReader& b, int n) {
  drop(b, n);
  need(b, 16);
}

[[gnu::always_inline]] static inline unsigned getbits(BitReader& b, int n) {
  unsigned v = peek(b, n);
  fillbuf(b, n);
  return v;
}

static void init_getbits() {
  malformed_last = nullptr;
  data_start = file_tell(arcfile);
  compsize0 = compsize;
  in_left = compsize;
  chunk_start = member_read = zeros = 0;
  eof_at = -1;
  br = BitReader{0, 0, inbuf, inbuf};
  br = refill_slow(br);
}

// Puts the archive where the byte-wise reader would be after drawing
// `ahead` bits more than the decoder consumed (method 4 keeps some in getbuf).
static void end_getbits(int ahead) {
  int64_t fed = chunk_start + (br.ptr - inbuf) + zeros;
  int64_t drawn = 16 + fed * 8 - br.avail + ahead;
  int64_t used = (drawn + 7) / 8;
  if (used > compsize0) used = compsize0;
  compsize = int32_t(compsize0 - used);
  long pos = data_start + long(used);
  if (eof_at >= 0 && pos > eof_at) pos = eof_at;
  file_seek(arcfile, pos, SEEK_SET);
}

// ---- Tables -----------------------------------------------------------------

// Canonical code of nchar symbols with lengths bitlen[]: a lookup table of
// tablebits bits, and a tree in left/right for longer codes. fast gets the
// same table with the code lengths beside the symbols.
static void make_table(int nchar, const uint8_t* bitlen, int tablebits, uint16_t* table, int tablesize,
                       uint16_t* fast) {
  uint16_t count[17] = {}, weight[17], start[18];
  for (int i = 0; i < nchar; i++) count[bitlen[i]]++;
  // The code must fill the code space exactly. Counted without the 16-bit
  // wrap, so an empty code or one over-full by a whole code space is
  // refused too: either would leave stale entries in the table.
  uint32_t total = 0;
  start[1] = 0;
  for (int i = 1; i <= 16; i++) {
    start[i + 1] = uint16_t(start[i] + (count[i] << (16 - i)));
    total += uint32_t(count[i]) << (16 - i);
  }
  if (start[17] != 0 || total != 0x10000) bad_stream(CODE_NOT_COMPLETE);

  int jutbits = 16 - tablebits;
  for (int i = 1; i <= tablebits; i++) {
    start[i] = uint16_t(start[i] >> jutbits);
    weight[i] = uint16_t(1u << (tablebits - i));
  }
  for (int i = tablebits + 1; i <= 16; i++) weight[i] = uint16_t(1u << (16 - i));

  unsigned i = start[tablebits + 1] >> jutbits;
  if (i != 0) {
    unsigned k = 1u << tablebits;
    for (; i != k; i++) table[i] = fast[i] = 0;
  }

  unsigned avail = unsigned(nchar);
  unsigned mask = 1u << (15 - tablebits);
  for (int ch = 0; ch < nchar; ch++) {
    int len = bitlen[ch];
    if (len == 0) continue;
    unsigned k = start[len];
    unsigned nextcode = k + weight[len];
    if (len <= tablebits) {
      if (nextcode > unsigned(tablesize)) bad_stream(CODE_PAST_TABLE);
      uint16_t f = uint16_t(ch | len << 10);
      for (unsigned n = k; n < nextcode; n++) table[n] = uint16_t(ch), fast[n] = f;
    } else {
      unsigned root = k >> jutbits;
      uint16_t* p = &table[root];
      for (int n = len - tablebits; n > 0; n--) {
        if (*p == 0) {
          if (avail >= unsigned(NODES)) bad_stream(CODE_OUT_OF_NODES);
          right[avail] = left[avail] = 0;
          *p = uint16_t(avail++);
        }
        p = (k & mask) ? &right[*p] : &left[*p];
        k <<= 1;
      }
      *p = uint16_t(ch);
      fast[root] = table[root];
    }
    start[len] = uint16_t(nextcode);
  }
}

// Follows the tree below a lookup entry; mask is the first bit below the
// looked-up ones. A complete code ends within 16 bits.
[[gnu::always_inline]] static inline unsigned walk(unsigned j, unsigned limit, unsigned bits, unsigned mask) {
  do {
    j = (bits & mask) ? right[j] : left[j];
    mask >>= 1;
  } while (j >= limit);
  return j;
}

// Lengths of the T code (nn = NT, zero-run field after i_run = 3
// lengths) or of the P code (nn = NP, no zero run).
static void read_pt_len(int nn, int nbit, int i_run) {
  BitReader& b = br;
  int n = int(getbits(b, nbit));
  if (n == 0) {
    unsigned c = getbits(b, nbit);
    if (c >= unsigned(nn)) bad_stream(SINGLE_OUT_OF_RANGE);
    for (int i = 0; i < nn; i++) pt_len[i] = 0;
    for (int i = 0; i < PTTABLESIZE; i++) pt_table[i] = p_fast[i] = uint16_t(c);
    return;
  }
  if (n > nn) bad_stream(COUNT_TOO_LARGE);
  int i = 0;
  while (i < n) {
    unsigned c = bitbuf(b) >> 13;
    if (c == 7) {
      unsigned mask = 1u << 12;
      while (mask & bitbuf(b)) {
        mask >>= 1;
        c++;
      }
    }
    if (c > 16) bad_stream(LENGTH_TOO_LONG);
    fillbuf(b, c < 7 ? 3 : int(c) - 3);
    pt_len[i++] = uint8_t(c);
    if (i == i_run) {
      int z = int(getbits(b, 2));
      if (i + z > nn) bad_stream(ZERO_RUN_TOO_LONG);
      while (--z >= 0) pt_len[i++] = 0;
    }
  }
  while (i < nn) pt_len[i++] = 0;
  make_table(nn, pt_len, PTTABLE_BITS, pt_table, PTTABLESIZE, p_fast);
}

static void read_c_len() {
  BitReader& b = br;
  int n = int(getbits(b, CBIT));
  if (n == 0) {
    unsigned c = getbits(b, CBIT);
    if (c >= unsigned(NC)) bad_stream(SINGLE_OUT_OF_RANGE);
    for (int i = 0; i < NC; i++) c_len[i] = 0;
    for (int i = 0; i < CTABLESIZE; i++) c_table[i] = c_fast[i] = uint16_t(c);
    return;
  }
  if (n > NC) bad_stream(COUNT_TOO_LARGE);
  int i = 0;
  while (i < n) {
    unsigned c = pt_table[bitbuf(b) >> 8];
    if (c >= unsigned(NT)) c = walk(c, NT, bitbuf(b), 0x80);
    fillbuf(b, pt_len[c]);
    if (c <= 2) {
      int z;
      if (c == 0)
        z = 1;
      else if (c == 1)
        z = int(getbits(b, 4)) + 3;
      else
        z = int(getbits(b, CBIT)) + 20;
      if (i + z > NC) bad_stream(ZERO_RUN_TOO_LONG);
      while (--z >= 0) c_len[i++] = 0;
    } else {
      c_len[i++] = uint8_t(c - 2);
    }
  }
  while (i < NC) c_len[i++] = 0;
  make_table(NC, c_len, CTABLE_BITS, c_table, CTABLESIZE, c_fast);
}

static void start_block() {
  blocksize = uint16_t(getbits(br, 16));
  read_pt_len(NT, TBIT, 3);
  read_c_len();
  read_pt_len(NP, PBIT, -1);
}

// ---- Dictionary -------------------------------------------------------------

static uint8_t* new_dictionary() {
  uint8_t* t = static_cast<uint8_t*>(malloc_msg(DDICSIZ));
  // A match may reach back before the member's first byte: it reads zeros.
  std::memset(t, 0, DDICSIZ);
  return t;
}

void decode_release() {
  std::free(text);
  text = nullptr;
}

// Copies j (3 to 256) bytes from s to d in a few wide moves, as one byte at
// a time would: the two ranges are apart, or d lies at least `wide` bytes
// after s, so that every byte is final before it is read.
template <int wide>
[[gnu::always_inline]] static inline void copy_wide(uint8_t* d, const uint8_t* s, int j) {
  if (j >= wide) {
    int k = 0;
    for (; k + wide < j; k += wide) std::memcpy(d + k, s + k, wide);
    std::memcpy(d + j - wide, s + j - wide, wide);
  } else if (j >= 8) {
    std::memcpy(d, s, 8);
    std::memcpy(d + j - 8, s + j - 8, 8);
  } else if (j >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + j - 4, s + j - 4, 4);
  } else {
    d[0] = s[0], d[1] = s[1], d[2] = s[2];
  }
}

// Copies a match of j bytes from position i to r, as one byte at a time
// would (an overlapping source repeats the bytes just written), flushing
// the dictionary whenever r reaches its end. Returns the new r.
[[gnu::always_inline]] static inline int copy_match(uint8_t* t, int r, int i, int j) {
  if (r + j < DDICSIZ) {
    if (r > i) {
      int dist = r - i;
      if (dist >= 16)
        copy_wide<16>(t + r, t + i, j);
      else if (dist >= 8)
        copy_wide<8>(t + r, t + i, j);
      else if (dist == 1)
        std::memset(t + r, t[i], size_t(j));
      else
        for (int k = 0; k < j; k++) t[r + k] = t[i + k];
      return r + j;
    }
    if (i + j <= DDICSIZ) {
      // The source lies ahead of r: every byte is read before it is
      // written over.
      if (i - r >= j)
        copy_wide<16>(t + r, t + i, j);
      else
        std::memmove(t + r, t + i, size_t(j));
      return r + j;
    }
  }
  while (--j >= 0) {
    t[r] = t[i];
    if (++r >= DDICSIZ) {
      r = 0;
      fwrite_txt_crc(t, DDICSIZ);
    }
    if (++i >= DDICSIZ) i = 0;
  }
  return r;
}

// ---- Methods 1 to 3 ---------------------------------------------------------

void decode() {
  text = new_dictionary();
  uint8_t* const t = text;
  blocksize = 0;
  init_getbits();
  BitReader b = br;
  unsigned bsz = 0;
  int64_t left = origsize;  // bytes still to produce
  int r = 0;
  while (left > 0) {
    if (bsz == 0) {
      // The block header is read with bitbuf full again.
      need(b, 16);
      br = b;
      start_block();
      b = br;
      bsz = blocksize;
    }
    bsz = (bsz - 1) & 0xFFFF;

    need(b, 16);
    unsigned e = c_fast[bitbuf(b) >> 4];
    unsigned c = e & 0x3FF;
    if (c < unsigned(NC)) {
      drop(b, int(e >> 10));
    } else {
      c = walk(c, NC, bitbuf(b), 1u << 3);
      drop(b, c_len[c]);
    }

    if (c <= 255) {
      t[r] = uint8_t(c);
      left--;
      if (++r >= DDICSIZ) {
        r = 0;
        fwrite_txt_crc(t, DDICSIZ);
      }
      continue;
    }
    int j = int(c) - (256 - THRESHOLD);
    left -= j;
    // The position class takes up to 16 bits and its extra bits up to 15.
    need(b, 31);
    e = p_fast[bitbuf(b) >> 8];
    unsigned pj = e & 0x3FF;
    if (pj < unsigned(NP)) {
      drop(b, int(e >> 10));
    } else {
      pj = walk(pj, NP, bitbuf(b), 0x80);
      drop(b, pt_len[pj]);
    }
    unsigned pos = 0;
    if (pj != 0) {
      pos = (1u << (pj - 1)) + peek(b, int(pj) - 1);
      drop(b, int(pj) - 1);
      if (pos >= unsigned(DDICSIZ)) bad_stream(DISTANCE_TOO_FAR);
    }
    int i = r - int(pos) - 1;
    if (i < 0) i += DDICSIZ;
    r = copy_match(t, r, i, j);
  }
  blocksize = uint16_t(bsz);
  br = b;
  if (r != 0) fwrite_txt_crc(t, size_t(r));
  decode_release();
  end_getbits(0);
}

// ---- Method 4 ---------------------------------------------------------------
//
// The stream is read strictly in order; getlen only counts the bits the
// method's 16-bit getbuf would hold, since that decides how far the archive
// was read when the member ends.

// Leading one bits of a byte, at most 7 (a length code's prefix) and at
// most 4 (a position code's prefix).
struct Prefixes {
  uint8_t len[256], ptr[256];
  constexpr Prefixes() : len(), ptr() {
    for (int v = 0; v < 256; v++) {
      int k = 0;
      while (k < 8 && (v << k) & 0x80) k++;
      len[v] = uint8_t(k > 7 ? 7 : k);
      ptr[v] = uint8_t(k > 4 ? 4 : k);
    }
  }
};
static constexpr Prefixes prefixes;

struct GetLen {
  int n = 0;
  // Accounts for taking w bits at once.
  [[gnu::always_inline]] void take(int w) {
    if (n < w) n = 16;
    n -= w;
  }
  // A literal: its flag bit, then 8 bits.
  [[gnu::always_inline]] void take_literal() { n = n >= 9 ? n - 9 : n ? 8 : 7; }
  // Accounts for taking count bits one at a time.
  [[gnu::always_inline]] void take_single(int count) {
    n = n >= count ? n - count : 16 - (count - n);
  }
};

void decode_f() {
  text = new_dictionary();
  uint8_t* const t = text;
  init_getbits();
  BitReader b = br;
  GetLen gl;
  int64_t left = origsize;  // bytes still to produce
  int r = 0;
  while (left > 0) {
    // The longest code is 14 length bits and 17 position bits.
    need(b, 31);
    // decode_len: up to 7 one bits, ended by a zero bit, then as many bits.
    if (!(b.bits >> 63)) {
      gl.take_literal();
      t[r] = uint8_t(b.bits >> 55);
      drop(b, 9);
      left--;
      if (++r >= DDICSIZ) {
        r = 0;
        fwrite_txt_crc(t, DDICSIZ);
      }
      continue;
    }
    int k = prefixes.len[b.bits >> 56];
    int unary = k < 7 ? k + 1 : 7;
    gl.take_single(unary);
    gl.take(k);
    drop(b, unary);
    unsigned c = (1u << k) - 1 + peek(b, k);
    drop(b, k);
    int j = int(c) + THRESHOLD - 1;
    left -= j;
    // decode_ptr: up to 4 one bits, ended by a zero bit, then 9 + k bits.
    k = prefixes.ptr[b.bits >> 56];
    unary = k < 4 ? k + 1 : 4;
    gl.take_single(unary);
    gl.take(9 + k);
    drop(b, unary);
    unsigned pos = 512u * ((1u << k) - 1) + peek(b, 9 + k);
    drop(b, 9 + k);
    int i = r - int(pos) - 1;
    if (i < 0) i += DDICSIZ;
    r = copy_match(t, r, i, j);
  }
  br = b;
  if (r != 0) fwrite_txt_crc(t, size_t(r));
  decode_release();
  end_getbits(gl.n);
}

}  // namespace arj
