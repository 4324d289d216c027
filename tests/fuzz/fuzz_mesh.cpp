// libFuzzer target: fuzz::run_mesh (entries.h). sys_exit throws here, so that
// one input's fatal error ends only that input.
#include "platform/run/exit.h"
#include "target.h"

QUILLON_FUZZ_TARGET_WITH(sys_set_exit_hook(fuzz::throw_fatal), fuzz::run_mesh(data, size, fuzz::work_dir()))
