// Older name of platform/output/sheet.h, kept for code not yet moved.
#pragma once
#include "platform/output/sheet.h"
