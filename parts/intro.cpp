#include "gfx/gfxengin.h"
#include "parts/parts.h"

// Placeholder until the part is built: one frame.
void Intro() { GFX_show(); }
