#include "gfx/gfx_tool.h"

int GFX_loadpcx(const char*, uint8_t*) { return 0; }
void GFX_grabpic256trans(picrec*, int, int, int, int) {}
void GFX_putpic(int, int, const picrec*) {}
void GFX_pic256trans(uint8_t*, int, int, const uint8_t*) {}
