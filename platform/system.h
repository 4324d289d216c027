// Older name of the process services (the exit path, the show's clock and
// the data files), kept for code not yet moved to the new paths.
#pragma once
#include "platform/host/files.h"
#include "platform/run/clock.h"
#include "platform/run/exit.h"
