// libFuzzer target: the decoder of methods 1 to 3 on raw member data.
#include "target.h"

QUILLON_FUZZ_TARGET(fuzz::run_decode(data, size, 1, fuzz::work_dir()))
