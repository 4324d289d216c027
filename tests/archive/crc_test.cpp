// The reader's CRC-32 against the bit-by-bit definition (the fixture's),
// over the lengths and alignments where its byte, sliced and folded paths
// meet, and in pieces (a member's data reaches it block by block).
#include <gtest/gtest.h>

#include "archive/arj.h"
#include "arj_fixture.h"

namespace {

uint32_t reader(const uint8_t* p, size_t n) {
  arj::crc = arj::CRC_MASK;
  arj::crc_buf(p, n);
  return arj::crc ^ arj::CRC_MASK;
}

}  // namespace

TEST(ArchiveCrc, MatchesTheDefinition) {
  arj::make_crctable();
  uint32_t saved = arj::crc;
  arjtest::Bytes data = arjtest::noise(70000, 60);
  EXPECT_EQ(reader(reinterpret_cast<const uint8_t*>("123456789"), 9), 0xCBF43926u);  // the check value
  for (size_t offset : {0, 1, 7, 13}) {
    for (size_t n = 0; n <= 600; n++) {
      ASSERT_EQ(reader(data.data() + offset, n), arjtest::crc32(data.data() + offset, n)) << offset << " " << n;
    }
    size_t n = data.size() - offset;
    EXPECT_EQ(reader(data.data() + offset, n), arjtest::crc32(data.data() + offset, n)) << offset;
  }
  // In pieces of every size class, as the sink gets them.
  arj::crc = arj::CRC_MASK;
  size_t at = 0;
  for (size_t piece : {5, 300, 64, 4096, 17, 26624, 1}) {
    arj::crc_buf(data.data() + at, piece);
    at += piece;
  }
  EXPECT_EQ(arj::crc ^ arj::CRC_MASK, arjtest::crc32(data.data(), at));
  arj::crc = saved;
}
