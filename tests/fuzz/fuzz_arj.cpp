// libFuzzer target: fuzz::run_arj (entries.h).
#include "target.h"

QUILLON_FUZZ_TARGET(fuzz::run_arj(data, size, fuzz::work_dir()))
