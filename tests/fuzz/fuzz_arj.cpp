// libFuzzer target: fuzz::run_arj (entries.h).
//
// Every header carries a CRC, so a mutated header is almost always refused
// before its fields are read. The mutator mends the CRCs along the chain of
// header records after most mutations, so that the fields behind them (name
// offsets, sizes, methods, extended headers) get fuzzed too.
#include <cstring>

#include "target.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  while (n--) {
    c ^= *p++;
    for (int k = 0; k < 8; k++) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
  }
  return c ^ 0xFFFFFFFFu;
}

unsigned u16(const uint8_t* p) { return p[0] | p[1] << 8; }

void mend_crcs(uint8_t* data, size_t size) {
  const uint8_t* id = static_cast<const uint8_t*>(memmem(data, size, "\x60\xEA", 2));
  if (!id) return;
  size_t at = size_t(id - data);
  for (bool first = true; at + 4 <= size; first = false) {
    if (data[at] != 0x60 || data[at + 1] != 0xEA) return;
    size_t n = u16(data + at + 2);
    if (n == 0 || n > 2600 || at + 4 + n + 4 > size) return;
    uint32_t c = crc32(data + at + 4, n);
    for (int k = 0; k < 4; k++) data[at + 4 + n + k] = uint8_t(c >> (8 * k));
    size_t ext = at + 8 + n;
    while (ext + 2 <= size && u16(data + ext) != 0) ext += 2 + u16(data + ext) + 4;
    if (n < 16) return;
    uint32_t comp = first ? 0 : uint32_t(u16(data + at + 16) | u16(data + at + 18) << 16);
    at = ext + 2 + comp;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned seed) {
  size = LLVMFuzzerMutate(data, size, max_size);
  // One mutation in eight keeps its broken CRCs, for the checks themselves.
  if (seed % 8 != 0) mend_crcs(data, size);
  return size;
}

QUILLON_FUZZ_TARGET(fuzz::run_arj(data, size, fuzz::work_dir()))
