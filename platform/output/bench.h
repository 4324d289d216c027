// --bench: the time of every step of the show against the machine's floor.
#pragma once
#include <memory>
struct frame_sink;
std::unique_ptr<frame_sink> make_bench_sink();
