// libFuzzer target: fuzz::run_pcx (entries.h).
#include "target.h"

QUILLON_FUZZ_TARGET(fuzz::run_pcx(data, size, fuzz::work_dir()))
