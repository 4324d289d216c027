// --bench: the time of every step of the show against the machine's floor.
#pragma once
struct frame_sink;
frame_sink* make_bench_sink();
