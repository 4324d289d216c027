// libFuzzer target: fuzz::run_mesh (entries.h).
#include "target.h"

QUILLON_FUZZ_TARGET(fuzz::run_mesh(data, size, fuzz::work_dir()))
