// The pure computations of the later effect parts, apart from their frame
// loops: the planar texture coordinates, the falling picture, the motion-blur
// buffer, the virus rules and the credits' row scheduling.
#pragma once
#include <cstdint>
#include <functional>

// PhongTex: planar texture coordinates of a model vertex at scale 20.
void phongtex_uv(int32_t X, int32_t Y, int32_t& u, int32_t& v);

// PicPart: one frame of the falling body. y is the view row before
// truncation, v the amount taken off y per frame; both single precision.
struct fallstate {
  float y, v;
};
constexpr fallstate fall_start{500.0f, 0.0f};
// The view row a state shows: y truncated toward zero.
int32_t fall_row(const fallstate& s);
void fall_step(fallstate& s);

// MotionBlur: the stick figure drawn into buf at 63, and the buffer shown
// in the draw window at (193, 113) with every shown cell lowered by 4.
void blur_figure(int32_t ay);
void blur_show();

// LivingVirus: what a virus does along one axis, given the pair of samples
// it examines (R and L horizontally, D and U vertically).
enum virus_group { virus_red, virus_green, virus_blue };
enum virus_move { move_none, move_random, move_towards_a, move_towards_b };
virus_group virus_group_of(int index);
virus_move virus_rule(virus_group g, bool vertical, int a, int b);
// A neighbour sample: the pixel of the draw window, or 0 (free ground) for a
// position left of column 0 or above row 0, which lies outside the window.
int virus_sample(int x, int y);

// EndPart: the 74 credit rows and their scheduling.
constexpr int credit_rows = 74;
extern const char* const credit_text[credit_rows];
struct credits {
  int32_t ypos[credit_rows];  // page row of each text row
  int first, last;            // the rows that are moving
};
void credits_start(credits& c);
// One frame's pass over the moving rows; draw(r, y) is called for every row
// drawn, at page row y.
void credits_pass(credits& c, const std::function<void(int, int32_t)>& draw);
