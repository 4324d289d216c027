// The on-screen state: a caption the host draws over the picture, never
// into the frame (dumps, traces, recordings and screenshots stay the frame
// exactly). Another host may show the text its own way (a page in HTML).
#pragma once
#include <string>

struct SDL_Renderer;
struct SDL_Rect;

// The caption's lines ('\n' between them); empty: none. Shown from the
// window's next redraw on.
void host_overlay_set(const std::string& text);
const std::string& host_overlay_text();
// Draws the caption at the bottom left of the picture, which lies at
// picture in the renderer's output. The window's redraw calls it.
void host_overlay_draw(SDL_Renderer* renderer, const SDL_Rect& picture);
