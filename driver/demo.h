// The show's driver: start-up, setup screen, part sequence, shutdown. The
// parts include only what they use (platform/run/datadir.h for the data
// files); this header gathers the driver's whole state for the program and
// its tests.
#pragma once

#include "driver/setup.h"
#include "platform/run/datadir.h"

int quillon_main(int argc, char** argv);
