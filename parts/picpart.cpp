#include "gfx/gfxengin.h"
#include "parts/parts.h"

// Placeholder until the part is built: one frame.
void PicPart() { GFX_show(); }
