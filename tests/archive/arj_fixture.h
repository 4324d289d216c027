// Test support for the archive tests: archives made by Debian's arj, and
// archives built byte by byte, over the common test support (directories,
// files, programs).
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace arjtest {

using support::Bytes;
using support::exists;
using support::list_dir;
using support::TempDir;
using support::write_file;
using RunResult = support::Result;  // status: exit code, or 128 + signal; out: standard output

// Runs argv[0] with the arguments in cwd; env entries "NAME=value" are set
// on top of the current environment.
inline RunResult run(const std::vector<std::string>& argv, const std::string& cwd,
                     const std::vector<std::string>& env = {}) {
  return support::run({argv, cwd, env});
}
RunResult unpak(const std::vector<std::string>& args, const std::string& cwd);
inline Bytes read_file(const std::string& path) { return support::read_bytes(path); }

// Deterministic data: text-like lines, structured binary, noise.
Bytes text_data(size_t size, uint32_t seed);
Bytes binary_data(size_t size, uint32_t seed);
Bytes noise(size_t size, uint32_t seed);

// Runs Debian's arj in cwd with the arguments (-y is added); fails the test
// when arj fails.
void arj(const std::vector<std::string>& args, const std::string& cwd);

uint32_t crc32(const uint8_t* p, size_t n);
inline uint32_t crc32(const Bytes& b) { return crc32(b.data(), b.size()); }

// One header record or member, as the archive stores it.
struct Member {
  std::string name = "file";
  uint16_t entry_pos = 0;
  uint8_t arj_nbr = 11, arj_x_nbr = 1, host_os = 2, flags = 0, method = 0, file_type = 0;
  Bytes data;             // the member's stored bytes
  int64_t origsize = -1;  // -1: data.size()
  int64_t compsize = -1;  // -1: data.size()
  int64_t crc = -1;       // -1: crc32(data)
  std::string comment;
};
// Header record of m (identifier, size, basic header, CRC, no extended
// headers), followed by its data for a member.
Bytes header_record(const Member& m, bool main_header = false);
// Main header, the members with their data, the end marker.
Bytes archive(const std::vector<Member>& members);
inline Member stored(const std::string& name, const std::string& content) {
  Member m;
  m.name = name;
  m.data.assign(content.begin(), content.end());
  return m;
}

// MSB-first bit writer.
struct BitWriter {
  Bytes out;
  uint64_t nbits = 0;
  void put(unsigned value, int n);
  Bytes bytes() const { return out; }
};

// A method 1 to 3 block writer over explicit code lengths. Lengths index
// the alphabets: c_len over the 510 character/length symbols, p_len over
// the 17 position classes. An alphabet with a single symbol sent as
// `c_single`/`p_single` uses the count-0 form instead.
struct LzhBlock {
  std::vector<uint8_t> c_len, p_len;
  int c_single = -1, p_single = -1;
  unsigned blocksize = 0;
};
struct LzhWriter {
  BitWriter bw;
  LzhBlock blk;
  std::vector<unsigned> c_code, p_code;
  void start(const LzhBlock& b);
  void literal(uint8_t c);
  // A match of length 3..256 that copies from `pos` + 1 bytes back.
  void match(int length, unsigned pos);
};
// Canonical codes for the lengths (same assignment as the reader's).
std::vector<unsigned> canonical_codes(const std::vector<uint8_t>& len);
// Lengths of a complete code over the given symbols of an alphabet.
std::vector<uint8_t> flat_lengths(size_t alphabet, const std::vector<int>& symbols);

// The expected output of a token stream: literals and back copies.
struct Expect {
  Bytes out;
  void literal(uint8_t c) { out.push_back(c); }
  void match(int length, unsigned pos) {
    for (int k = 0; k < length; k++) out.push_back(out[out.size() - pos - 1]);
  }
};

std::string bytes_str(const Bytes& b);

}  // namespace arjtest
