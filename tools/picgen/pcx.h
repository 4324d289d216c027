// Writes a picture as a 256-colour PCX file: one 8-bit plane, run-length
// coded row by row, palette behind the marker byte 12 at the end.
#pragma once
#include <string>
#include <vector>
#include "picture.h"

std::vector<uint8_t> encode_pcx(const Picture& pic);
bool write_pcx(const std::string& path, const Picture& pic);
