// Older name of the emulated machine's header (and the DOS directory
// search), kept for code not yet moved to the new paths.
#pragma once
#include "platform/host/findfile.h"
#include "platform/machine/dos.h"
