// The decoders of methods 1 to 4 on streams written bit by bit: codes that
// walk the trees, dictionary wrap and flush, the edge cases of the stream
// formats, exactly how far a member is read, and malformed streams.
#include "arj_fixture.h"
#include "unpak_run.h"

using namespace arjtest;

namespace {

// A member of the given method whose stream decodes to origsize bytes
// with the CRC crc.
Member packed(const std::string& name, uint8_t method, const Bytes& stream, size_t origsize, uint32_t crc = 0) {
  Member m;
  m.name = name;
  m.method = method;
  m.data = stream;
  m.origsize = int64_t(origsize);
  m.crc = crc;
  return m;
}

RunResult extract(const std::vector<Member>& members, TempDir& out) {
  TempDir work;
  write_file(work / "t.arj", archive(members));
  return unpak({work / "t.arj", out.path}, work.path);
}

// Method 4 writer.
struct FastWriter {
  BitWriter bw;
  void literal(uint8_t c) {
    bw.put(0, 1);
    bw.put(c, 8);
  }
  void match(int length, unsigned pos) {
    unsigned c = unsigned(length) - 2;
    int k = 0;
    while (k < 7 && c >= (2u << k) - 1) k++;
    for (int n = 0; n < k; n++) bw.put(1, 1);
    if (k < 7) bw.put(0, 1);
    bw.put(c - ((1u << k) - 1), k);
    int k2 = 0;
    while (k2 < 4 && pos >= 512u * ((2u << k2) - 1)) k2++;
    for (int n = 0; n < k2; n++) bw.put(1, 1);
    if (k2 < 4) bw.put(0, 1);
    bw.put(pos - 512u * ((1u << k2) - 1), 9 + k2);
  }
};

uint32_t step(uint32_t& s) {
  s = s * 1103515245u + 12345u;
  return s >> 16;
}

// Lengths 1, 2, ..., 15, 16, 16 over 17 symbols: a complete code whose
// longest codes go through the trees below both lookup tables.
std::vector<uint8_t> skewed(size_t alphabet, const std::vector<int>& symbols) {
  std::vector<uint8_t> len(alphabet, 0);
  for (size_t k = 0; k < symbols.size(); k++) len[size_t(symbols[k])] = uint8_t(k < 16 ? k + 1 : 16);
  return len;
}

}  // namespace

TEST(ArchiveDecode, HuffmanBlocksAcrossTheDictionaryWrap) {
  // Two blocks: a flat code over many symbols, then a skewed one whose long
  // codes need the trees. Enough output to wrap the 26624-byte dictionary
  // twice, with matches reaching across the wrap and overlapping copies.
  std::vector<int> flat_c;
  for (int c = 0; c < 256; c += 3) flat_c.push_back(c);
  for (int j = 3; j <= 256; j += 5) flat_c.push_back(j + 253);
  flat_c.push_back(256 + 253);
  std::vector<int> all_p;
  for (int p = 0; p < 16; p++) all_p.push_back(p);
  std::vector<int> skew_c{'e', 3 + 253, 't', 'a', 4 + 253, 256 + 253, 'o', 10 + 253, 'i', 'n', 100 + 253, 's', 'h',
                          200 + 253, 'r', 'd', 5 + 253};
  std::vector<int> skew_p{15, 14, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16};

  LzhWriter w;
  Expect e;
  uint32_t s = 77;
  auto tokens = [&](const std::vector<int>& cs, int count) {
    for (int n = 0; n < count; n++) {
      int sym = cs[step(s) % cs.size()];
      if (sym < 256 || e.out.empty()) {
        uint8_t c = uint8_t(sym < 256 ? sym : 'x');
        w.literal(c), e.literal(c);
        continue;
      }
      int length = sym - 253;
      size_t limit = std::min<size_t>(e.out.size(), 26624);
      unsigned pos = step(s) % 4 == 0 ? unsigned(step(s) % 8) : unsigned((step(s) * 7919u) % limit);
      if (pos >= limit) pos = unsigned(limit - 1);
      w.match(length, pos), e.match(length, pos);
    }
  };
  LzhBlock b1;
  b1.c_len = flat_lengths(510, flat_c);
  b1.p_len = flat_lengths(17, all_p);
  b1.blocksize = 4000;
  w.start(b1);
  tokens(flat_c, 4000);
  LzhBlock b2;
  b2.c_len = skewed(510, skew_c);
  b2.p_len = skewed(17, skew_p);
  b2.blocksize = 6000;
  w.start(b2);
  tokens(skew_c, 6000);
  // Blocks that end in a match of 44 bits (16-bit length code, 16-bit
  // position class, 12 extra bits): the next block header follows at once.
  // Varying lead-ins put the block ends at every bit alignment.
  for (int n = 1; n <= 24; n++) {
    b2.blocksize = unsigned(n) + 1;
    w.start(b2);
    for (int k = 0; k < n; k++) {
      uint8_t c = k % 3 ? 'e' : 'h';
      w.literal(c), e.literal(c);
    }
    w.match(5, 8000), e.match(5, 8000);
  }
  ASSERT_GT(e.out.size(), 2u * 26624);

  // Methods 1, 2 and 3 decode alike; each member must end exactly where
  // the next header begins.
  TempDir out;
  const uint32_t crc = crc32(e.out);
  RunResult r = extract({packed("m1", 1, w.bw.bytes(), e.out.size(), crc), packed("m2", 2, w.bw.bytes(), e.out.size(), crc),
                         packed("m3", 3, w.bw.bytes(), e.out.size(), crc)},
                        out);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  for (const char* name : {"m1", "m2", "m3"}) EXPECT_TRUE(read_file(out / name) == e.out) << name;
}

TEST(ArchiveDecode, MethodFourLiteralsAndTheLargestMatch) {
  FastWriter w;
  Expect e;
  uint32_t s = 5;
  for (int n = 0; n < 15872; n++) {
    uint8_t c = uint8_t(step(s));
    w.literal(c), e.literal(c);
  }
  w.match(256, 15871), e.match(256, 15871);  // the longest match, furthest back
  w.match(3, 0), e.match(3, 0);
  for (int n = 0; n < 4000; n++) {
    if (step(s) % 3) {
      uint8_t c = uint8_t(step(s));
      w.literal(c), e.literal(c);
    } else {
      int length = 3 + int(step(s) % 254);
      unsigned pos = unsigned(step(s)) % 15872;
      w.match(length, pos), e.match(length, pos);
    }
  }
  ASSERT_GT(e.out.size(), 2u * 26624);
  TempDir out;
  Member m = packed("fast", 4, w.bw.bytes(), e.out.size(), crc32(e.out));
  // The second copy is skipped (it exists), and read to its end: the end
  // marker follows.
  RunResult r = extract({m, m}, out);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(read_file(out / "fast") == e.out);
}

TEST(ArchiveDecode, EdgeCasesOfTheStreamFormat) {
  struct Case {
    const char* what;
    Member m;
    std::string expect;
  };
  std::vector<Case> cases;

  // origsize 0: an empty file; the reader takes the two bytes of its lookahead.
  cases.push_back({"origsize 0", packed("e0", 1, Bytes{0x12, 0x34}, 0), ""});

  // Count fields of 0: one symbol each, no bits per code. A block size of
  // 0 stands for 65536 codes.
  {
    LzhWriter w;
    LzhBlock a;
    a.c_single = 'A', a.p_single = 0, a.blocksize = 0;
    w.start(a);
    LzhBlock b;
    b.c_single = 'B', b.p_single = 0, b.blocksize = 5;
    w.start(b);
    cases.push_back({"block size 0", packed("blocks", 1, w.bw.bytes(), 65541), std::string(65536, 'A') + "BBBBB"});
  }

  // A match overlapping what it writes: A and ten copies of it.
  {
    LzhWriter w;
    LzhBlock b;
    b.c_len = flat_lengths(510, {'A', 10 + 253});
    b.p_single = 0;
    b.blocksize = 2;
    w.start(b);
    w.literal('A');
    w.match(10, 0);
    cases.push_back({"overlap", packed("overlap", 1, w.bw.bytes(), 11), std::string(11, 'A')});
  }

  // How far a member is read when its stream ends before compsize: 16 bits
  // past the last bit the decoder used. Here 54 bits of block header, no
  // bits per code: 70 bits, 9 bytes, then the next header.
  {
    LzhWriter w;
    LzhBlock b;
    b.c_single = 'z', b.p_single = 0, b.blocksize = 3;
    w.start(b);
    Bytes data = w.bw.bytes();
    ASSERT_EQ(w.bw.nbits, 54u);
    data.resize(9, 0xEE);
    Member m = packed("lookahead", 1, data, 3);
    m.compsize = 60;
    cases.push_back({"lookahead", m, "zzz"});
  }
  // Method 4 also counts the bits its 16-bit getbuf holds: three literals
  // use 27 bits but draw 35 from the stream, 51 bits with the lookahead:
  // 7 bytes.
  {
    FastWriter w;
    for (char c : std::string("abc")) w.literal(uint8_t(c));
    Bytes data = w.bw.bytes();
    ASSERT_EQ(data.size(), 4u);
    data.resize(7, 0xEE);
    Member m = packed("getbuf", 4, data, 3);
    m.compsize = 40;
    cases.push_back({"getbuf", m, "abc"});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir out;
    Member m = c.m;
    m.crc = crc32(Bytes(c.expect.begin(), c.expect.end()));
    RunResult r = extract({m, stored("next.txt", "next")}, out);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(bytes_str(read_file(out / c.m.name)), c.expect);
    EXPECT_EQ(bytes_str(read_file(out / "next.txt")), "next");
  }
}

TEST(ArchiveDecode, MalformedStreamsAreBadHuffmanCode) {
  // Each stream starts a block (16 bits of block size) and then goes wrong.
  auto block = [](auto&& body) {
    BitWriter bw;
    bw.put(100, 16);
    body(bw);
    for (int k = 0; k < 8; k++) bw.put(0x5A, 8);
    return bw.bytes();
  };
  auto lengths3 = [](BitWriter& bw, std::initializer_list<unsigned> lens, int run_at) {
    int i = 0;
    for (unsigned l : lens) {
      bw.put(l, 3);
      if (++i == run_at) bw.put(0, 2);
    }
  };
  // A valid code-length code: 13 symbols of 4 bits, 6 of 5.
  auto good_t = [&](BitWriter& bw) {
    bw.put(19, 5);
    lengths3(bw, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5}, 3);
  };
  // Each with the malformed case that unpak names (on standard error).
  const char* const not_complete = "incomplete or over-full code";
  const char* const count = "length count too large";
  const char* const single = "single symbol out of range";
  struct Case {
    const char* what;
    Bytes stream;
    const char* malformed;
  } cases[] = {
      {"over-full T", block([&](BitWriter& bw) { bw.put(3, 5), lengths3(bw, {1, 1, 1}, 3); }), not_complete},
      {"over-full T by a whole code space", block([&](BitWriter& bw) { bw.put(4, 5), lengths3(bw, {1, 1, 1, 1}, 3); }), not_complete},
      {"incomplete T", block([&](BitWriter& bw) { bw.put(19, 5), lengths3(bw, std::initializer_list<unsigned>{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 3); }), not_complete},
      {"empty T", block([&](BitWriter& bw) { bw.put(3, 5), lengths3(bw, {0, 0, 0}, 3); }), not_complete},
      {"T count 20", block([&](BitWriter& bw) { bw.put(20, 5); }), count},
      {"T single symbol 19", block([&](BitWriter& bw) { bw.put(0, 5), bw.put(19, 5); }), single},
      {"length 20", block([&](BitWriter& bw) { bw.put(1, 5), bw.put(7, 3), bw.put(0x1FFF, 13); }), "code length above 16"},
      {"C count 511", block([&](BitWriter& bw) { good_t(bw), bw.put(511, 9); }), count},
      {"C single symbol 510", block([&](BitWriter& bw) { bw.put(0, 5), bw.put(0, 5), bw.put(0, 9), bw.put(510, 9); }), single},
      // T symbol 2 (code 0010) with 511: 531 zero lengths.
      {"C zero run past the end", block([&](BitWriter& bw) { good_t(bw), bw.put(510, 9), bw.put(2, 4), bw.put(511, 9); }), "zero run too long"},
      {"P count 18", block([&](BitWriter& bw) { bw.put(0, 5), bw.put(0, 5), bw.put(0, 9), bw.put('a', 9), bw.put(18, 5); }), count},
      {"P single symbol 17", block([&](BitWriter& bw) { bw.put(0, 5), bw.put(0, 5), bw.put(0, 9), bw.put('a', 9), bw.put(0, 5), bw.put(17, 5); }), single},
      // Every code a match with a position of 32768 or more.
      {"position beyond the dictionary", block([&](BitWriter& bw) { bw.put(0, 5), bw.put(0, 5), bw.put(0, 9), bw.put(300, 9), bw.put(0, 5), bw.put(16, 5); }), "match distance too far"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir work, out;
    write_file(work / "t.arj", archive({packed("bad", 1, c.stream, 5000), stored("next.txt", "next")}));
    UnpakRun r = unpak_err({"t.arj", out.path}, work.path);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "\nBad Huffman code\n");
    EXPECT_EQ(r.err, std::string("unpak: malformed member data: ") + c.malformed + "\nunpak: " + (out / "bad") +
                         " was cut short: not written\n");
    EXPECT_TRUE(list_dir(out.path).empty());
    EXPECT_FALSE(exists(out / "next.txt"));
  }
}

TEST(ArchiveDecode, MemberCutShortLeavesNothing) {
  // 30000 literals, then a broken block: a full dictionary of 26624 bytes
  // was written when the error ends the run, but under the member's own
  // name nothing is there, and its partial file is gone too.
  LzhWriter w;
  LzhBlock a;
  a.c_single = 'A', a.p_single = 0, a.blocksize = 30000;
  w.start(a);
  w.bw.put(100, 16);
  w.bw.put(20, 5);  // a code-length count above its alphabet
  TempDir out;
  RunResult r = extract({stored("first", "whole"), packed("partial", 1, w.bw.bytes(), 40000)}, out);
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "\nBad Huffman code\n");
  EXPECT_EQ(list_dir(out.path), std::vector<std::string>{"first"});
}

TEST(ArchiveDecode, OutputIsBoundedByTheInput) {
  // Members that claim two billion bytes from a few: the decoder stops as
  // soon as a code takes a bit the member does not hold (behind compsize),
  // or that the file does not hold (compsize past the end of the archive).
  // Each archive is under 200 bytes; nothing is written.
  auto block = [](char c, unsigned size) {
    LzhWriter w;
    LzhBlock b;
    b.c_single = c, b.p_single = 0, b.blocksize = size;
    w.start(b);
    return w.bw.bytes();
  };
  FastWriter f;
  for (char c : std::string("abc")) f.literal(uint8_t(c));
  const std::string past_member = "unpak: malformed member data: data past the member's end\n";
  struct Case {
    const char* what;
    Member m;
    const char* out;
    std::string err;
  } cases[] = {
      {"method 1, one short block", packed("huge", 1, block('A', 5), 2000000000), "\nBad Huffman code\n", past_member},
      {"method 1, two bytes", packed("huge", 1, Bytes{0x00, 0x00}, 1000), "\nBad Huffman code\n", past_member},
      {"method 4, three literals", packed("huge", 4, f.bw.bytes(), 2000000000), "\nBad Huffman code\n", past_member},
      {"compsize past the file's end",
       [&] {
         Member m = packed("huge", 1, block('A', 5), 2000000000);
         m.compsize = 1000000;
         return m;
       }(),
       "\nCan't read file or unexpected end of file\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir work, out;
    Bytes arc = archive({c.m});
    // The member with the wrong compsize is the archive's last bytes.
    if (c.m.compsize > 0) arc.resize(arc.size() - 4);
    ASSERT_LT(arc.size(), 200u);
    write_file(work / "t.arj", arc);
    UnpakRun r = unpak_err({"t.arj", out.path}, work.path);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err + "unpak: " + (out / "huge") + " was cut short: not written\n");
    EXPECT_TRUE(list_dir(out.path).empty());
  }
}
