// libFuzzer target: the decoder of method 4 on raw member data.
#include "target.h"

QUILLON_FUZZ_TARGET(fuzz::run_decode(data, size, 4, fuzz::work_dir()))
