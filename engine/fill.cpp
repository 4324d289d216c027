#include "engine/fill.h"

uint8_t texmap[131072];
int32_t rndm;
