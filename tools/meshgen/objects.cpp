// The show's objects. Sizes are in file units; each part multiplies them by
// its scale, and every vertex stays within 90 units of the origin there.
//
// Shading note: the engine's face normals keep the outward z but turn x and
// y inward, so with the start-up light the brightest surfaces are those that
// face the viewer and lean to the lower right of the screen.
#include "tools/meshgen/objects.h"

#include <algorithm>

#include "tools/meshgen/letters.h"

namespace meshgen {

namespace {

constexpr double DEG = PI / 180;

// A glyph extruded around z = 0 and moved to (x, y).
Mesh letter(const std::vector<Loop>& loops, double x, double y, double depth) {
  std::vector<Loop> l = loops;
  for (Loop& lp : l)
    for (P2& p : lp) p = {p.x + x, p.y + y};
  return extrude(l, -depth / 2, depth / 2);
}

// The Intro's logos are seen from behind when their scenes start (the turn
// starts at half a revolution): they are built reading from -z.
Mesh half_turn(const Mesh& m) {
  return transformed(m, [](V3 p) { return V3{-p.x, p.y, -p.z}; });
}

// Faces of the caps must keep some area at the part's integer scale.
void detail(double scale) { set_min_face(12.0 / (scale * scale)); }

Mesh join(const std::vector<Mesh>& parts) {
  Mesh m;
  for (const Mesh& p : parts) m.append(p);
  return m;
}

// zorbel.1: "QUIL" over "LON", scale 55. The second L is two bars.
MeshFile logo1() {
  detail(55);
  const double H = 0.8, t = 0.17, D = 0.24, g = 0.1, r = 0.04;
  const double wq = 0.7, wu = 0.58, wi = 0.18, wl = 0.48, wo = 0.66, wn = 0.6;
  const double row1 = wq + wu + wi + wl + 3 * g, row2 = wl + wo + wn + 2 * g;
  double x1 = -row1 / 2, x2 = -row2 / 2;
  const double y1 = 0.09, y2 = -0.09 - H;
  const double xq = x1, xu = xq + wq + g, xi = xu + wu + g, xl1 = xi + wi + g;
  const double xl2 = x2, xo = xl2 + wl + g, xn = xo + wo + g;
  Mesh n = letter(glyph_n(wn, H, t, {2, 1, 1, 2, 2, 2, 1, 1, 1, 2}, r), xn, y2, D);
  Mesh l = letter(glyph_l(wl, H, t, {3, 2, 2, 2, 2, 2}, r), xl2, y2, D);
  Mesh i = box({xi, y1, -D / 2}, {xi + wi, y1 + H, D / 2});
  Mesh q = letter(glyph_q(wq, H, t, 17, 20, 10), xq, y1, D);
  Mesh l2 = join({box({xl1, y1, -D / 2}, {xl1 + t, y1 + H, D / 2}), box({xl1 + t, y1, -D / 2}, {xl1 + wl, y1 + t, D / 2})});
  Mesh o = letter(glyph_o(wo, H, t, 18, 17), xo, y2, D);
  Mesh u = letter(glyph_u(wu, H, t, 22, 18), xu, y1, D);
  MeshFile f{"zorbel.1", {{30, 56}, {26, 48}, {8, 12}, {78, 160}, {16, 24}, {70, 140}, {88, 172}}, {}, 55, 86};
  for (const Mesh& m : {n, l, i, q, l2, o, u}) f.objects.push_back(half_turn(m));
  return f;
}

// zorbel.2: "QUILLON" over "96", scale 40.
MeshFile logo2() {
  detail(40);
  const double H = 0.72, t = 0.15, D = 0.22, g = 0.09, r = 0.03;
  const double wq = 0.62, wu = 0.54, wi = 0.17, wl = 0.44, wo = 0.6, wn = 0.56;
  const double row = wq + wu + wi + 2 * wl + wo + wn + 6 * g;
  const double xq = -row / 2, xu = xq + wq + g, xi = xu + wu + g, xl1 = xi + wi + g, xl2 = xl1 + wl + g;
  const double xo = xl2 + wl + g, xn = xo + wo + g, y1 = 0.1;
  const double Hd = 1.08, wd = 0.68, gd = 0.12, yd = -0.14 - Hd;
  Mesh o = letter(glyph_o(wo, H, t, 17, 16), xo, y1, D);
  Mesh l1 = letter(glyph_l(wl, H, t, {2, 2, 2, 2, 2, 2}, r), xl1, y1, D);
  Mesh q = letter(glyph_q(wq, H, t, 20, 19, 0), xq, y1, D);
  Mesh l2 = letter(glyph_l(wl, H, t, {2, 2, 2, 2, 2, 2}, r), xl2, y1, D);
  Mesh nine = letter(glyph_9(wd, Hd, t * 1.2, 22, 14), -wd - gd / 2, yd, D);
  Mesh i = letter(glyph_i(wi, H, 2, r), xi, y1, D);
  Mesh six = letter(glyph_6(wd, Hd, t * 1.2, 22, 14), gd / 2, yd, D);
  Mesh u = letter(glyph_u(wu, H, t, 17, 13), xu, y1, D);
  Mesh n = letter(glyph_n(wn, H, t, {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}, r), xn, y1, D);
  MeshFile f{"zorbel.2",
             {{66, 132}, {24, 44}, {82, 164}, {24, 44}, {72, 144}, {16, 28}, {72, 144}, {68, 132}, {40, 76}},
             {},
             40,
             86};
  for (const Mesh& m : {o, l1, q, l2, nine, i, six, u, n}) f.objects.push_back(half_turn(m));
  return f;
}

// zorbel.3: a cut gem and a ring, scale 100, turning about the vertical axis
// in opposite directions. Each leans toward the viewer in the middle of its
// turn (the gem at about 145 degrees, the ring at about 216).
MeshFile title() {
  Mesh gem;
  const int n = 11;
  const double rg = 0.55, rt = 0.33, ht = 0.24, hp = 0.5;
  const int top = gem.add_vertex({0, ht, 0});
  std::vector<int> table, girdle;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * PI * k / n, b = a + PI / n;
    table.push_back(gem.add_vertex({rt * std::cos(a), ht, rt * std::sin(a)}));
    girdle.push_back(gem.add_vertex({rg * std::cos(b), 0, rg * std::sin(b)}));
  }
  const int culet = gem.add_vertex({0, -hp, 0});
  for (int k = 0; k < n; ++k) gem.tri(top, table[(k + 1) % n], table[k]);
  band(gem, girdle, table, true, false);
  for (int k = 0; k < n; ++k) gem.tri(culet, girdle[k], girdle[(k + 1) % n]);
  gem = transformed(gem, [](V3 p) { return rot_y(rot_x(p, 25 * DEG), 145 * DEG); });

  // Ring with a diamond-shaped section: 13 steps around, 4 across.
  const double R = 0.62;
  Mesh ring = tube(
      13, 4, [&](double u) {
        const double a = 2 * PI * u;
        return Frame{{R * std::cos(a), R * std::sin(a), 0}, {std::cos(a), std::sin(a), 0}, {0, 0, 1}};
      },
      [](int j) {
        const double a = PI / 2 * j;
        return P2{0.13 * std::cos(a), 0.1 * std::sin(a)};
      });
  ring = transformed(ring, [](V3 p) { return rot_y(p, 216 * DEG); });
  return {"zorbel.3", {{24, 44}, {52, 104}}, {gem, ring}, 100};
}

// zorbel.4: a galleon, hull with castles, cannon and rudder, then masts,
// yards, sails and a pennant. Built with x toward the bow, y to port, z up,
// and turned so that the bow points right when the ship sails off.
MeshFile galleon() {
  Mesh hull;
  {
    // Seven stations from stern to bow, six points around each section,
    // closed by a point at the stern and one at the bow.
    const double xs[7] = {-2.2, -1.55, -0.8, 0.0, 0.8, 1.5, 2.05};
    const double beam[7] = {0.42, 0.5, 0.55, 0.56, 0.53, 0.45, 0.3};
    const double deck[7] = {0.42, 0.32, 0.24, 0.2, 0.22, 0.3, 0.4};
    const double keel[7] = {-0.25, -0.45, -0.55, -0.58, -0.55, -0.45, -0.2};
    const int stern = hull.add_vertex({-2.45, 0, 0.3});
    std::vector<std::vector<int>> ring;
    for (int s = 0; s < 7; ++s) {
      const double w = beam[s], zd = deck[s], zk = keel[s];
      const V3 sec[6] = {{xs[s], w, zd},
                         {xs[s], w * 1.04, zd * 0.4 + zk * 0.6 + 0.18},
                         {xs[s], w * 0.45, zk},
                         {xs[s], -w * 0.45, zk},
                         {xs[s], -w * 1.04, zd * 0.4 + zk * 0.6 + 0.18},
                         {xs[s], -w, zd}};
      std::vector<int> r;
      for (const V3& p : sec) r.push_back(hull.add_vertex(p));
      ring.push_back(r);
    }
    const int bow = hull.add_vertex({2.6, 0, 0.25});
    for (int k = 0; k < 6; ++k) hull.tri(stern, ring[0][k], ring[0][(k + 1) % 6]);
    for (int s = 0; s + 1 < 7; ++s) band(hull, ring[s], ring[s + 1], true, false);
    for (int k = 0; k < 6; ++k) hull.tri(bow, ring[6][(k + 1) % 6], ring[6][k]);
  }
  hull.append(box({-2.3, -0.4, 0.2}, {-1.2, 0.4, 0.85}));   // sterncastle
  hull.append(box({1.25, -0.34, 0.15}, {1.95, 0.34, 0.58}));  // forecastle
  hull.append(box({-2.5, -0.04, -0.3}, {-2.3, 0.04, 0.3}));   // rudder
  for (int k = 0; k < 8; ++k) {
    // Cannon: a short triangular barrel through the hull side.
    const double x = -0.9 + 0.55 * (k / 2);
    const double side = (k & 1) ? -1 : 1;
    const double z = -0.02;
    Mesh c = extrude({{{-0.07, -0.05}, {0.07, -0.05}, {0, 0.07}}}, 0.3, 0.75);
    c = transformed(c, [&](V3 p) {
      // Barrel axis along the beam, outward on its side.
      const V3 q = rot_x(p, side > 0 ? -90 * DEG : 90 * DEG);
      return V3{q.x + x, q.y, q.z + z};
    });
    hull.append(c);
  }

  Mesh rig;
  const double mx[3] = {-1.45, 0.1, 1.35}, mtop[3] = {2.25, 2.85, 2.55};
  for (int k = 0; k < 3; ++k) rig.append(box({mx[k] - 0.045, -0.045, 0.1}, {mx[k] + 0.045, 0.045, mtop[k]}));
  {
    // Bowsprit, leaning forward and up from the bow.
    Mesh b = box({0, -0.05, -0.05}, {0.9, 0.05, 0.05});
    b = transformed(b, [](V3 p) {
      const V3 q = rot_y(p, -28 * DEG);
      return V3{q.x + 2.05, q.y, q.z + 0.35};
    });
    rig.append(b);
  }
  struct Yard {
    double x, z, half;
  };
  const Yard yards[4] = {{0.1, 1.3, 0.85}, {0.1, 2.3, 0.6}, {1.35, 1.2, 0.75}, {1.35, 2.05, 0.55}};
  // Yards and square sails are braced round about their masts, so that the
  // sails still show when the ship sails off broadside.
  auto brace = [](const Mesh& m, double x) {
    return transformed(m, [x](V3 p) {
      const V3 q = rot_z({p.x - x, p.y, p.z}, 28 * DEG);
      return V3{q.x + x, q.y, q.z};
    });
  };
  for (const Yard& y : yards)
    rig.append(brace(box({y.x - 0.04, -y.half, y.z - 0.04}, {y.x + 0.04, y.half, y.z + 0.04}), y.x));
  {
    // Lateen yard of the mizzen, slanting down toward the bow.
    Mesh l = box({-0.85, -0.045, -0.045}, {0.85, 0.045, 0.045});
    l = transformed(l, [](V3 p) {
      const V3 q = rot_y(p, 28 * DEG);
      return V3{q.x - 1.45, q.y - 0.07, q.z + 1.45};
    });
    rig.append(l);
  }
  // Square sails hang from their yards and belly forward.
  auto square = [&](double x, double ztop, double zbot, double wtop, double wbot) {
    return pillow(
        6, 5,
        [=](int i, int j) {
          const double s = i / 5.0, t = j / 4.0;
          const double w = wtop + (wbot - wtop) * t;
          const double belly = 0.22 * std::sin(PI * s) * std::sin(PI * (0.15 + 0.85 * t));
          return V3{x + 0.06 + belly, w * (1 - 2 * s), ztop - 0.05 - (ztop - zbot) * t};
        },
        0.03);
  };
  rig.append(brace(square(0.1, 1.3, 0.5, 0.8, 0.72), 0.1));
  rig.append(brace(square(0.1, 2.3, 1.38, 0.56, 0.75), 0.1));
  rig.append(brace(square(1.35, 1.2, 0.62, 0.7, 0.62), 1.35));
  rig.append(brace(square(1.35, 2.05, 1.28, 0.5, 0.66), 1.35));
  // Lateen sail: a triangle-like quad under the slanting yard.
  rig.append(pillow(
      4, 4,
      [](int i, int j) {
        const double s = i / 3.0, t = j / 3.0;
        const V3 top0{-2.2, -0.07, 1.85}, top1{-0.7, -0.07, 1.05};
        const V3 bot0{-2.0, -0.07, 0.95}, bot1{-0.95, -0.07, 0.9};
        const V3 a = top0 + (top1 - top0) * s, b = bot0 + (bot1 - bot0) * s;
        V3 p = a + (b - a) * t;
        p.y -= 0.15 * std::sin(PI * s) * std::sin(PI * t);
        return p;
      },
      0.03));
  // Spritsail under the bowsprit.
  rig.append(pillow(
      4, 4,
      [](int i, int j) {
        const double s = i / 3.0, t = j / 3.0;
        const double belly = 0.1 * std::sin(PI * s) * std::sin(PI * t);
        return V3{2.55 + belly - 0.05 * t, 0.34 * (1 - 2 * s), 0.62 - 0.45 * t};
      },
      0.025));
  // Pennant at the main top.
  rig.append(tetra({0.12, 0, 2.55}, {0.12, 0, 2.83}, {0.75, -0.05, 2.72}, {0.14, -0.06, 2.69}));

  auto place = [](V3 p) {
    // The bow (+x) goes where screen right lies at the ship's last angle.
    const double a = std::atan2(-0.995, -0.101);
    return rot_z(p, a);
  };
  return {"zorbel.4", {{116, 184}, {284, 504}}, {transformed(hull, place), transformed(rig, place)}, 29};
}

// zorbel.5: a shallow bowl on a foot ring, scale 60. One profile runs from
// the middle of the base out over the foot, up the outside, across the flat
// rim and down the inside to the floor of the hollow; the faces inside look
// inward, so the hollow is drawn where the viewer sees into it. The rim
// meets the outside and the inside along sharp edges (the profile breaks
// there), so it shows as a band of its own.
MeshFile bowl() {
  const double lift = 0.05;  // turns the bowl about the middle of its height
  auto at = [&](double r, double y) { return P2{r, y + lift}; };
  const P2 rim_in = at(1.11, 0.26), wall_foot = at(0.5, -0.12);
  Mesh m = revolve({
      {at(0, -0.27)},              // base, hollow inside the foot ring
      {at(0.46, -0.34), 10, 0},    // foot ring: the flat sole
      {at(0.62, -0.36), 10, 0.5},  //
      {at(0.68, -0.23), 12, 0},    // where the wall starts
      {at(0.95, -0.10), 12, 0.5},  // outside
      {at(1.16, 0.07), 14, 0},     //
      {at(1.25, 0.26), 17, 0.5},   // rim, outer edge
      {at(1.25, 0.26), 17, 0.5},   //
      {rim_in, 14, 0},             // rim, inner edge
      {rim_in, 14, 0},             //
      {wall_foot, 12, 0.5},        // foot of the inner wall
      {at(0, -0.14)},              // floor
  });
  // The inner wall again, turned the other way: where the part's culling by
  // the normal's z drops the near side of the wall although the eye, close
  // by, still sees it, this side is drawn in its place instead of a hole.
  m.append(revolve({{wall_foot, 12, 0.5}, {rim_in, 14, 0}}));
  // Tilted so that the part's turn, which repeats every 128 frames, shows
  // the hollow while the bowl rises and again while it stands shaded in the
  // middle of the screen, and the underside with its foot in between.
  m = transformed(m, [](V3 p) { return rot_x(p, 225 * DEG); });
  return {"zorbel.5", {{160, 228}}, {m}, 60, 70};
}

// zorbel.6: a spiked ball, 26 spikes toward the faces, edges and corners of
// a cube, then a bead on every spike's tip, the top one crowned by a larger
// bead and a finial; scale 20.
MeshFile showpiece() {
  std::vector<P2> rings;
  for (int k = 1; k <= 17; ++k) {
    const double a = -PI / 2 + PI * k / 18;
    rings.push_back({1.6 * std::cos(a), 1.6 * std::sin(a)});
  }
  // Fewer points toward the poles keep the faces there from shrinking to
  // nothing at scale 20; the equator takes what is left of 595.
  std::vector<int> counts;
  int sum = 0;
  for (int k = 1; k <= 17; ++k) {
    counts.push_back(std::max(7, int(std::lround(52 * std::sin(PI * k / 18)))));
    sum += counts.back();
  }
  counts[8] += 595 - sum;
  Mesh core = lathe(counts, -1.6, rings, 1.6);
  Mesh beads;
  const double tip = 3.0;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      for (int k = -1; k <= 1; ++k) {
        if (!i && !j && !k) continue;
        const V3 d = unit({double(i), double(j), double(k)});
        // The second ring sits where the spike leaves the ball, so the
        // visible part takes its normals from its own sides.
        core.append(spike(d * 1.2, d * tip, 0.3, 0.22, 0.27, 6));
        // A bead threaded on the tip, its axis along the spike.
        const bool crown = i == 0 && j == 1 && k == 0;
        Mesh bead = crown ? lathe(6, -0.36, {{0.3, -0.16}, {0.33, 0.0}, {0.3, 0.16}}, 0.36) : bipyramid(6, 0.2, 0.22);
        const V3 axis = d, side = unit(cross(axis, std::fabs(axis.y) > 0.9 ? V3{1, 0, 0} : V3{0, 1, 0}));
        const V3 third = cross(side, axis);
        const double at = crown ? tip + 0.05 : tip - 0.04;
        beads.append(transformed(bead, [&](V3 p) { return d * at + side * p.x + axis * p.y + third * p.z; }));
      }
  // Finial above the crown bead.
  beads.append(transformed(bipyramid(6, 0.14, 0.3), [&](V3 p) { return V3{p.x, p.y + tip + 0.62, p.z}; }));
  return {"zorbel.6", {{935, 1762}, {228, 348}}, {core, beads}, 20, 86};
}

// zorbel.7: a trefoil knot tube, 44 steps along and 5 around, scale 20.
MeshFile knot() {
  const double k = 1.15;
  auto c = [&](double t) {
    return V3{k * (std::sin(t) + 2 * std::sin(2 * t)), k * (std::cos(t) - 2 * std::cos(2 * t)), -k * std::sin(3 * t)};
  };
  Mesh m = tube(
      44, 5,
      [&](double u) {
        const double t = 2 * PI * u;
        const V3 T = unit(c(t + 1e-4) - c(t - 1e-4));
        const V3 n = unit(cross(T, {0, 0, 1}));
        return Frame{c(t), n, cross(T, n)};
      },
      [](int j) {
        const double a = -2 * PI * j / 5;
        return P2{0.5 * std::cos(a), 0.5 * std::sin(a)};
      });
  return {"zorbel.7", {{220, 440}}, {m}, 20, 76};
}

// zorbel.8: an oval medallion facing the viewer, scale 20, then sixteen rays
// around it and a jewel on its star. The part turns it so that the file's +x
// points at the viewer at its rest angle (phix 192, the z turn fixed at 191),
// with the file's -y to the right and -z down the screen, and rocks it from
// there by up to 93 degrees about the screen's horizontal. Built here with x
// toward the viewer, y to the right and z up (the writer turns y around).
// The texture is laid on flat in the file's x and y, so that depth picks the
// picture's column: the part's box allows x -34..31 and y -51..49 at scale
// 20; the rays reach across the box, the relief from -24 to 30 in depth.
MeshFile medallion() {
  const double ay = 2.15, az = 2.9, y0 = 0.05;  // the oval, centred in the box
  // A point at radius r (a fraction of the oval) and angle a from the top.
  auto at = [&](double r, double a, double depth) {
    return V3{depth, ay * r * std::sin(a) + y0, az * r * std::cos(a)};
  };
  // Body: a flat back, a wall that narrows a little toward the front, and the
  // front: a bevel up from the rim to a flat band, then a field domed toward
  // the middle. The front has no ridge of its own that the eye, close by,
  // could see over onto faces the face pass drops. Front and back meet along
  // the rim's front edge.
  const double back = -1.2, rim = -0.35;
  auto field = [](double r) { return -0.25 + 0.6 * (1 - r * r / (0.875 * 0.875)); };
  const std::vector<Ring> body_rings = {
      {{0, back}},
      {{1.03, back}, 29, 0.5},
      {{1.0, rim}, 29, 0},
      {{1.0, rim}, 29, 0},
      {{0.965, -0.29}, 36, 0.5},  // bevel and band
      {{0.92, -0.26}, 40, 0},
      {{0.875, field(0.875)}, 40, 0.5},
      {{0.8, field(0.8)}, 36, 0},  // field
      {{0.7, field(0.7)}, 32, 0.5},
      {{0.6, field(0.6)}, 28, 0},
      {{0.5, field(0.5)}, 24, 0.5},
      {{0.4, field(0.4)}, 20, 0},
      {{0.3, field(0.3)}, 14, 0.5},
      {{0.15, field(0.15)}, 11, 0},
      {{0, field(0)}},
  };
  Mesh body = revolve(body_rings, [&](int k, int, double a) {
    const Ring& g = body_rings[k];
    return at(g.p.x, a, g.p.y);
  });
  // A five-pointed star on the field, one point up, rising from its outline
  // to its top. Each of its ten facets is a thin tetrahedron of its own,
  // its fourth corner behind the facet's middle: the vertex normals of the
  // facet's corners then lean back through it, and the part's light, which
  // comes from behind, lights each facet by how it faces, so that the facets
  // stand apart.
  const double tip = 0.74, notch = 0.32, top = 1.3, lift = 0.05;
  for (int k = 0; k < 10; ++k) {
    const double a0 = PI / 5 * k, a1 = a0 + PI / 5;
    const double r0 = k % 2 ? notch : tip, r1 = k % 2 ? tip : notch;
    const V3 c = at(0, 0, top), p0 = at(r0, a0, field(r0) + lift), p1 = at(r1, a1, field(r1) + lift);
    V3 n = unit(cross(p1 - c, p0 - c));
    if (n.x < 0) n = n * -1.0;
    // Three units behind at scale 20, so that truncation keeps the corner
    // behind the facet.
    body.append(tetra(c, p1, p0, (c + p0 + p1) * (1.0 / 3) - n * 0.15));
  }

  // Rays: flat three-sided spikes from the wall, their base hidden in it,
  // their points level with the rim's front edge.
  Mesh studs;
  for (int k = 0; k < 16; ++k) {
    const double a = 2 * PI * (k + 0.5) / 16, d = 0.07;
    const V3 point{rim, 2.42 * std::sin(a) + y0, 3.9 * std::cos(a)};
    studs.append(tetra(at(1.0, a - d, -0.65), at(1.0, a + d, -0.65), at(0.985, a, -0.2), point));
  }
  // The jewel sits on the star's top, its axis toward the viewer.
  studs.append(transformed(bipyramid(12, 0.22, 0.22), [&](V3 p) { return V3{top + p.y, p.z + y0, p.x}; }));
  return {"zorbel.8", {{410, 718}, {78, 88}}, {body, studs}, 20};
}

// zorbel.9: a wobbling blob with three droplets, scale 35.
MeshFile blob() {
  std::vector<P2> rings;
  for (int k = 1; k <= 10; ++k) {
    const double a = -PI / 2 + PI * k / 11;
    rings.push_back({std::cos(a), 1.5 * std::sin(a)});
  }
  auto radius = [&](int k, int j) {
    const double lat = -PI / 2 + PI * (k + 1) / 11, lon = 2 * PI * j / 13;
    const double wob = 1 + 0.16 * std::sin(3 * lon) * std::cos(lat) + 0.1 * std::sin(2 * lat + lon);
    return 1.5 * std::cos(lat) * wob;
  };
  Mesh m = lathe(13, -1.5, rings, 1.5, radius);
  for (int d = 0; d < 3; ++d) {
    const double a = 2 * PI * d / 3 + 0.4;
    const V3 c{2.05 * std::cos(a), 0.5 * (d - 1), 2.05 * std::sin(a)};
    // A drop: a six-sided bipyramid drawn out toward the body.
    const V3 out = unit(c), side = unit(cross(out, {0, 1, 0})), third = cross(side, out);
    Mesh drop = transformed(bipyramid(6, 0.2, 0.2), [&](V3 p) {
      const double along = p.y < 0 ? p.y * 1.8 : p.y;
      return c + side * p.x + out * along + third * p.z;
    });
    m.append(drop);
  }
  return {"zorbel.9", {{156, 296}}, {m}, 35, 86};
}

}  // namespace

std::vector<MeshFile> build_meshes() {
  return {logo1(), logo2(), title(), galleon(), bowl(), showpiece(), knot(), medallion(), blob()};
}

}  // namespace meshgen
