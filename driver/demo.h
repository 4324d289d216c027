// The show's driver: start-up, setup screen, part sequence, shutdown. The
// parts include only what they use (platform/run/datadir.h for the data
// files); this header gathers the driver's whole state for the program and
// its tests.
#pragma once

#include "driver/setup.h"
#include "platform/run/datadir.h"

#include <string>

int quillon_main(int argc, char** argv);

// Where the data lies when no --data is given: "" (the current directory)
// when quillon.pak is there; otherwise the first of program_dir/data (the
// build tree: build/quillon and build/data) and program_dir/../share/quillon
// (an installed program) that holds a readable quillon.pak; "" when none
// does, and the start-up reports the missing archive.
std::string default_data_dir(const std::string& program_dir);
