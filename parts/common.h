// What the effect parts share: the Escape slot of key_table, the background
// band of page 0 and the start of a captioned frame over it, the texture
// grab, palette ramps, and texture coordinates from a vertex's direction.
#pragma once
#include <cstdint>

// key_table slot of Escape (scan code 1).
constexpr int key_escape = 1;

// pal entries first to last (not sent): entry i gets colour(i).
struct rgb {
  int r, g, b;
};
void set_ramp(int first, int last, rgb (*colour)(int));
// Entries 32 to 107: black through red and orange to a light orange.
void orange_ramp();

// The 640 x 480 background band of page 0 starts at this row; each frame
// copies it to the visible rows 0 to 479.
constexpr int band_row = 530;
// name loaded into the band with its palette into pal; entries first to
// last replaced by colour where a part recolours the picture, and sent; the
// draw origin back at row 0 of page 0.
void load_band(const char* name, int first, int last, rgb (*colour)(int) = nullptr);
void restore_band();
// The band restored, then the caption moved and drawn over it.
void band_and_caption(int32_t& row, int32_t& flag, const char* text, const char* text2 = nullptr);

// The top-left size x size pixels of the draw window, column by column:
// map[x * 256 + y] = pixel (x, y).
void grab_texture(uint8_t* map, int size);
void grab_texture(int32_t* map, int size);
// name loaded at the draw origin with its palette into pal, DAC entries
// first to last sent, and its top-left 256 x 256 pixels grabbed as texture 0
// of texmap.
void load_texture(const char* name, int first, int last);

// Texture coordinates of a model vertex by its direction from the origin:
// u the longitude from +x through +z, v the latitude from -y to +y, each of
// 0 to 1 times scale, truncated. A vertex at the origin gets (0, 0), and so
// does one whose 32-bit sum of squares is not positive (far beyond any model).
void sphere_uv(int32_t X, int32_t Y, int32_t Z, double scale, int32_t& u, int32_t& v);
