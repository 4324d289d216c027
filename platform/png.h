// Older name of platform/output/png.h, kept for code not yet moved.
#pragma once
#include "platform/output/png.h"
