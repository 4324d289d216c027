// The --trace and --dump outputs.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

struct frame_sink;

// 64-bit FNV-1a over the 307200 presented indices, then the 768 DAC bytes.
uint64_t frame_hash(const uint8_t* pixels, const uint8_t* dac);
// The trace into f, which is open for writing at path (the sink closes it).
std::unique_ptr<frame_sink> make_trace_sink(std::FILE* f, const std::string& path);
// The frames --dump-every or --dump-at ask for, into the --dump directory.
std::unique_ptr<frame_sink> make_dump_sink();
