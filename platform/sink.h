// Older name of platform/run/sink.h, kept for code not yet moved.
#pragma once
#include "platform/run/sink.h"
