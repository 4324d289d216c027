/*
 * Builds the triangle meshes from outlines, profiles, curves and grids. Flat shapes go through
 * triangulate, which joins the holes to the outline, clips ears and then improves the triangles by
 * edge flips; extrude puts the result on both ends of a prism. Round shapes go from lathe to
 * revolve, which joins neighbouring rings through band, as spike does too. Points are shared by
 * index within a piece, so a builder's caps and walls close without gaps. The one shared state is
 * the ear size of set_min_face, to be set before triangulate or extrude runs. Input that can't be
 * built ends the program through fail.
 */
#include "tools/meshgen/geom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace meshgen {

[[noreturn]] static void fail(const char* what) {
  std::fprintf(stderr, "meshgen: %s\n", what);
  std::exit(1);
}

void Mesh::append(const Mesh& m) {
  // Taken before the insert: the appended faces count from 0 and must be shifted by the number of
  // points already here.
  const int base = int(v.size());
  v.insert(v.end(), m.v.begin(), m.v.end());
  for (const Face& t : m.f) f.push_back({t[0] + base, t[1] + base, t[2] + base});
}

// Only the points go through fn; the face list is copied as it is, so point numbers stay valid in
// the result.
Mesh transformed(const Mesh& m, const std::function<V3(V3)>& fn) {
  Mesh r = m;
  for (V3& p : r.v) p = fn(p);
  return r;
}

// Angles are in radians. A positive one turns y toward z: (0, 1, 0) at PI / 2 becomes (0, 0, 1).
V3 rot_x(V3 p, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {p.x, c * p.y - s * p.z, s * p.y + c * p.z};
}
// A positive angle turns z toward x here, and x toward y in rot_z, so all three follow the
// right-hand rule.
V3 rot_y(V3 p, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
}
V3 rot_z(V3 p, double a) {
  const double c = std::cos(a), s = std::sin(a);
  return {c * p.x - s * p.y, s * p.x + c * p.y, p.z};
}

// Shoelace sum, positive for a counter-clockwise loop with y up. The unit square from (0, 0) by
// way of (1, 0) sums to 2 and gives 1; walked the other way it gives -1.
static double signed_area(const Loop& l) {
  double a = 0;
  for (size_t i = 0; i < l.size(); ++i) a += cross2(l[i], l[(i + 1) % l.size()]);
  return a / 2;
}

// Compares places, not indices: a bridged outline holds the same point twice, and revolve marks a
// sharp edge by two rings at one place.
static bool same(P2 a, P2 b) { return std::fabs(a.x - b.x) < 1e-12 && std::fabs(a.y - b.y) < 1e-12; }

// Proper crossing of segments ab and cd (touching at an end does not count).
static bool crosses(P2 a, P2 b, P2 c, P2 d) {
  // d1 and d2 tell on which side of ab the points c and d lie, d3 and d4 the same for a and b
  // about cd. Both pairs must differ in sign. An edge that starts at the bridge's own end gives a
  // zero and so doesn't block it.
  const double d1 = cross2(b - a, c - a), d2 = cross2(b - a, d - a);
  const double d3 = cross2(d - c, a - c), d4 = cross2(d - c, b - c);
  return ((d1 > 1e-12 && d2 < -1e-12) || (d1 < -1e-12 && d2 > 1e-12)) &&
         ((d3 > 1e-12 && d4 < -1e-12) || (d3 < -1e-12 && d4 > 1e-12));
}

// Expects a, b, c counter-clockwise; triangulate has already dropped reflex and flat corners when
// it asks.
static bool in_triangle(P2 p, P2 a, P2 b, P2 c) {
  // Closed test: a point on an edge spoils the ear as well.
  return cross2(b - a, p - a) >= -1e-12 && cross2(c - b, p - b) >= -1e-12 && cross2(a - c, p - c) >= -1e-12;
}

static double min_angle(P2 a, P2 b, P2 c) {
  // The angle at p, from 0 to PI, without dividing by side lengths. In the triangle (0, 0), (4,
  // 0), (0, 3) the corner at (4, 0) gives atan2(12, 16), about 0.64, the smallest of the three.
  auto ang = [](P2 p, P2 q, P2 r) {
    const P2 u = q - p, w = r - p;
    return std::atan2(std::fabs(cross2(u, w)), u.x * w.x + u.y * w.y);
  };
  return std::min({ang(a, b, c), ang(b, c, a), ang(c, a, b)});
}

// Ear clipping can leave slivers; flipping inner edges toward larger
// smallest angles (the Delaunay criterion) removes them. Outline edges
// belong to one triangle only and never flip.
static void flip_to_delaunay(const std::vector<P2>& pts, std::vector<Face>& tris) {
  // Twice the signed area, positive when a, b, c run counter-clockwise.
  auto orient = [&](int a, int b, int c) { return cross2(pts[b] - pts[a], pts[c] - pts[a]); };
  // Passes repeat because one flip can make a neighbouring edge worth flipping; the count bounds
  // the work if they don't settle.
  for (int pass = 0; pass < 200; ++pass) {
    bool changed = false;
    for (size_t t = 0; t < tris.size(); ++t)
      for (int e = 0; e < 3; ++e) {
        // Read afresh for each edge, since a flip replaces tris[t] while its edges are still being
        // walked.
        const int a = tris[t][e], c = tris[t][(e + 1) % 3], b = tris[t][(e + 2) % 3];
        // The other triangle on edge a-c runs c -> a.
        size_t u = tris.size();
        int d = -1;
        for (size_t s = 0; s < tris.size() && u == tris.size(); ++s)
          for (int k = 0; k < 3; ++k)
            if (s != t && tris[s][k] == c && tris[s][(k + 1) % 3] == a) {
              u = s;
              d = tris[s][(k + 2) % 3];
              break;
            }
        // No partner means an outline or hole edge, which must stay. Both copies of a bridge carry
        // the same point numbers, so a bridge counts as an inner edge and may flip.
        if (u == tris.size() || d == b) continue;
        // Triangles (a, c, b) and (c, a, d) become (b, a, d) and (d, c, b).
        if (orient(b, a, d) <= 1e-9 || orient(d, c, b) <= 1e-9) continue;
        const double before = std::min(min_angle(pts[a], pts[c], pts[b]), min_angle(pts[c], pts[a], pts[d]));
        const double after = std::min(min_angle(pts[b], pts[a], pts[d]), min_angle(pts[d], pts[c], pts[b]));
        // The margin keeps ties from flipping back and forth: both diagonals of a square give 45
        // degrees, so the first one stays.
        if (after <= before + 1e-9) continue;
        tris[t] = {b, a, d};
        tris[u] = {d, c, b};
        changed = true;
      }
    if (!changed) break;
  }
}

// Stays in force for every later triangulate call until set again. At 0 every usable ear counts as
// big and shape alone decides.
static double min_ear = 0;
void set_min_face(double twice_area) { min_ear = twice_area; }

// Needs at least the outline in loops. With N points in all and H holes it returns N + 2H - 2
// faces: a square with a square hole gives 8 + 2 - 2 = 8.
std::vector<Face> triangulate(const std::vector<Loop>& loops) {
  std::vector<P2> pts;
  std::vector<std::vector<int>> idx;
  for (const Loop& l : loops) {
    std::vector<int> ids;
    for (P2 p : l) {
      ids.push_back(int(pts.size()));
      pts.push_back(p);
    }
    // Outline counter-clockwise, holes clockwise.
    const bool ccw = signed_area(l) > 0;
    // idx is empty only for the first loop, the outline. Only the list of numbers is turned
    // around, so the faces still index the caller's points in their given order.
    if (ccw != idx.empty()) std::reverse(ids.begin(), ids.end());
    idx.push_back(ids);
  }
  std::vector<int> poly = idx[0];
  std::vector<std::vector<int>> holes(idx.begin() + 1, idx.end());
  // Holes are merged in order of their rightmost points, from right to left. A merged hole's
  // points become part of poly, so later holes may bridge to them too.
  std::sort(holes.begin(), holes.end(), [&](const std::vector<int>& a, const std::vector<int>& b) {
    auto mx = [&](const std::vector<int>& h) {
      double m = -1e300;
      for (int i : h) m = std::max(m, pts[i].x);
      return m;
    };
    return mx(a) > mx(b);
  });
  for (size_t h = 0; h < holes.size(); ++h) {
    const std::vector<int>& hole = holes[h];
    size_t mi = 0;
    for (size_t i = 1; i < hole.size(); ++i)
      if (pts[hole[i]].x > pts[hole[mi]].x) mi = i;
    const P2 M = pts[hole[mi]];
    // Every edge the bridge must not cross: the merged outline and all holes.
    std::vector<std::pair<int, int>> edges;
    for (size_t i = 0; i < poly.size(); ++i) edges.push_back({poly[i], poly[(i + 1) % poly.size()]});
    // Starts at h: earlier holes are already part of poly, while the current one is included so
    // that the bridge can't cut through it.
    for (size_t k = h; k < holes.size(); ++k)
      for (size_t i = 0; i < holes[k].size(); ++i) edges.push_back({holes[k][i], holes[k][(i + 1) % holes[k].size()]});
    std::vector<size_t> order(poly.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    auto d2 = [&](size_t i) {
      const P2 d = pts[poly[i]] - M;
      return d.x * d.x + d.y * d.y;
    };
    // Nearest points first, so the first one that passes both tests gives the shortest bridge
    // allowed.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return d2(a) < d2(b); });
    size_t at = poly.size();
    for (size_t i : order) {
      const P2 P = pts[poly[i]];
      // The bridge must leave P into the inside: within its corner.
      const P2 prev = pts[poly[(i + poly.size() - 1) % poly.size()]], next = pts[poly[(i + 1) % poly.size()]];
      const P2 dir = M - P, e0 = prev - P, e1 = next - P;
      const bool convex = cross2(P - prev, next - P) > 0;
      // The inside lies counter-clockwise from e1 to e0. At a convex corner dir must fall between
      // them; at a reflex one it must miss the outer wedge from e0 to e1. For prev (0, 1), P (0,
      // 0), next (1, 0), a hole point at (1, 1) gives 1 and 1 and passes. The test also tells
      // apart the two copies of an already bridged point, which share a place but have different
      // corners.
      const bool inside = convex ? (cross2(e1, dir) > 0 && cross2(dir, e0) > 0) : !(cross2(e0, dir) >= 0 && cross2(dir, e1) >= 0);
      if (!inside) continue;
      bool ok = true;
      for (auto [a, b] : edges)
        if (crosses(P, M, pts[a], pts[b])) {
          ok = false;
          break;
        }
      if (ok) {
        at = i;
        break;
      }
    }
    if (at == poly.size()) fail("no bridge from a hole to its outline");
    std::vector<int> merged(poly.begin(), poly.begin() + at + 1);
    // Goes once around the hole and back to its start, hence <=. Outline A B C D bridged at B to y
    // of the hole x y z becomes A B y z x y B C D: the hole's points plus two.
    for (size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(mi + k) % hole.size()]);
    merged.push_back(poly[at]);
    merged.insert(merged.end(), poly.begin() + at + 1, poly.end());
    poly = merged;
  }
  std::vector<Face> tris;
  while (poly.size() > 3) {
    const size_t n = poly.size();
    size_t best = n;
    double quality = -1;
    bool best_big = false;
    for (size_t i = 0; i < n; ++i) {
      const int ia = poly[(i + n - 1) % n], ib = poly[i], ic = poly[(i + 1) % n];
      const P2 a = pts[ia], b = pts[ib], c = pts[ic];
      // Twice the ear's area; a reflex or flat corner is no ear.
      if (cross2(b - a, c - b) <= 1e-9) continue;
      bool empty = true;
      for (size_t k = 0; k < n && empty; ++k) {
        const P2 q = pts[poly[k]];
        // Compared by place, as the second copy of a bridge point would otherwise lie on the ear's
        // corner and spoil it.
        if (same(q, a) || same(q, b) || same(q, c)) continue;
        if (in_triangle(q, a, b, c)) empty = false;
      }
      if (!empty) continue;
      // Ears big enough to survive the part's integer coordinates first,
      // then the best shaped.
      const bool big = cross2(b - a, c - b) >= min_ear;
      const double qa = min_angle(a, b, c);
      // A big ear beats a small one whatever its shape, and a small one never replaces a big one.
      // Within the same class the larger smallest angle wins; quality starts at -1, so the first
      // candidate is taken.
      if ((big && !best_big) || (big == best_big && qa > quality)) {
        quality = qa;
        best = i;
        best_big = big;
      }
    }
    if (best == n) fail("polygon cannot be triangulated");
    tris.push_back({poly[(best + n - 1) % n], poly[best], poly[(best + 1) % n]});
    poly.erase(poly.begin() + best);
  }
  // The loop stops at three points without testing them, so the last triangle gets its own check.
  if (cross2(pts[poly[1]] - pts[poly[0]], pts[poly[2]] - pts[poly[1]]) <= 1e-9) fail("degenerate last triangle");
  tris.push_back({poly[0], poly[1], poly[2]});
  flip_to_delaunay(pts, tris);
  return tris;
}

// Point i of the loops is vertex i in front and n + i behind, the numbering triangulate returns,
// so caps and walls share their points. z1 must be above z0 for the faces to point outward. A
// plain square gives 8 vertices and 12 faces.
Mesh extrude(const std::vector<Loop>& loops, double z0, double z1) {
  Mesh m;
  size_t n = 0;
  for (const Loop& l : loops) n += l.size();
  for (const Loop& l : loops)
    for (P2 p : l) m.add_vertex({p.x, p.y, z1});
  for (const Loop& l : loops)
    for (P2 p : l) m.add_vertex({p.x, p.y, z0});
  const int back = int(n);
  for (const Face& t : triangulate(loops)) {
    m.tri(t[0], t[1], t[2]);
    // Two corners swapped, so that the back cap faces away from the front.
    m.tri(back + t[0], back + t[2], back + t[1]);
  }
  int first = 0;
  for (size_t k = 0; k < loops.size(); ++k) {
    const int cnt = int(loops[k].size());
    const bool ccw = signed_area(loops[k]) > 0;
    // Walk the outline counter-clockwise and the holes clockwise: the
    // material is then always on the left.
    const bool forward = ccw == (k == 0);
    for (int i = 0; i < cnt; ++i) {
      int a = first + i, b = first + (i + 1) % cnt;
      if (!forward) std::swap(a, b);
      // With a before b and the material on the left, this order turns the wall outward: from (0,
      // 0) to (1, 0) along the bottom of a square it faces down.
      m.tri(back + a, back + b, b);
      m.tri(back + a, b, a);
    }
    first += cnt;
  }
  return m;
}

Loop rounded(const std::vector<Corner>& corners) {
  Loop out;
  const size_t n = corners.size();
  for (size_t i = 0; i < n; ++i) {
    const Corner& c = corners[i];
    if (c.n <= 1) {
      out.push_back(c.p);
      continue;
    }
    const P2 prev = corners[(i + n - 1) % n].p, next = corners[(i + 1) % n].p;
    auto toward = [&](P2 q) {
      const P2 d = q - c.p;
      const double l = std::sqrt(d.x * d.x + d.y * d.y);
      // The point at distance r from the corner along the side to q; a rounded corner must
      // therefore not coincide with its neighbour, and r should fit on the side.
      return c.p + d * (c.r / l);
    };
    const P2 a = toward(prev), b = toward(next);
    for (int k = 0; k < c.n; ++k) {
      const double t = double(k) / (c.n - 1);
      // The corner is the curve's control point, pulling the curve without lying on it. Corner (0,
      // 0) between (0, 10) and (10, 0) with r = 2 and n = 3 gives (0, 2), (0.5, 0.5), (2, 0).
      out.push_back(a * ((1 - t) * (1 - t)) + c.p * (2 * t * (1 - t)) + b * (t * t));
    }
  }
  return out;
}

Loop arc(P2 c, double rx, double ry, double a0, double a1, int n) {
  Loop out;
  for (int k = 0; k < n; ++k) {
    // Needs n of at least 2. With a1 below a0 the points run clockwise; over a full turn the last
    // point falls on the first.
    const double a = a0 + (a1 - a0) * k / (n - 1);
    out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
  return out;
}

void extend(Loop& dst, const Loop& src) { dst.insert(dst.end(), src.begin(), src.end()); }

Mesh box(V3 lo, V3 hi) {
  Mesh m;
  // The bits of k choose the corner: bit 0 takes x from hi, bit 1 y, bit 2 z. Corner 5 is (hi.x,
  // lo.y, hi.z). The quads below rely on this numbering and on lo being below hi on each axis.
  for (int k = 0; k < 8; ++k) m.add_vertex({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
  m.quad(0, 2, 3, 1);  // z = lo
  m.quad(4, 5, 7, 6);  // z = hi
  m.quad(0, 1, 5, 4);  // y = lo
  m.quad(2, 6, 7, 3);  // y = hi
  m.quad(0, 4, 6, 2);  // x = lo
  m.quad(1, 3, 7, 5);  // x = hi
  return m;
}

void band(Mesh& m, const std::vector<int>& a, const std::vector<int>& b, bool closed, bool flip, double pa, double pb) {
  const size_t n = a.size(), k = b.size();
  // An open band has one step fewer than points, as its last point isn't joined to the first.
  const size_t na = closed ? n : n - 1, nb = closed ? k : k - 1;
  size_t i = 0, j = 0;
  auto put = [&](int p, int q, int r) {
    if (flip)
      m.tri(p, r, q);
    else
      m.tri(p, q, r);
  };
  while (i < na || j < nb) {
    // Advance the ring whose next point comes first around the loop.
    const double ta = (i + 1 + pa) / na, tb = (j + 1 + pb) / nb;
    if (j >= nb || (i < na && ta < tb)) {
      put(a[i], b[j % k], a[(i + 1) % n]);
      ++i;
    } else {
      put(a[i % n], b[j], b[(j + 1) % k]);
      ++j;
    }
  }
}

Mesh lathe(int s, double ybottom, const std::vector<P2>& rings, double ytop, const std::function<double(int, int)>& rfn) {
  return lathe(std::vector<int>(rings.size(), s), ybottom, rings, ytop, rfn);
}

Mesh revolve(const std::vector<Ring>& rings, const std::function<V3(int, int, double)>& place) {
  Mesh m;
  std::vector<std::vector<int>> ids;
  for (size_t k = 0; k < rings.size(); ++k) {
    const Ring& g = rings[k];
    std::vector<int> r;
    for (int j = 0; j < g.n; ++j) {
      // phase counts in steps of this ring, not in turns: 4 points with phase 0.5 start at 45
      // degrees.
      const double a = 2 * PI * (j + g.phase) / g.n;
      r.push_back(m.add_vertex(place ? place(int(k), j, a) : V3{g.p.x * std::cos(a), g.p.y, g.p.x * std::sin(a)}));
    }
    ids.push_back(r);
  }
  auto pole = [&](size_t k) { return rings[k].n == 1 && rings[k].p.x == 0; };
  for (size_t k = 0; k + 1 < rings.size(); ++k) {
    const Ring &g = rings[k], &h = rings[k + 1];
    // Both rings have vertices of their own, so leaving out the band between them is what
    // separates the pieces.
    if (same(g.p, h.p)) continue;  // a sharp edge between two pieces
    const std::vector<int>&a = ids[k], &b = ids[k + 1];
    // Two poles at different heights would span no surface. A pair at the same place was already
    // skipped above as a break.
    if (pole(k) && pole(k + 1)) fail("two poles in a row");
    if (pole(k))
      for (size_t j = 0; j < b.size(); ++j) m.tri(a[0], b[j], b[(j + 1) % b.size()]);
    else if (pole(k + 1))
      for (size_t j = 0; j < a.size(); ++j) m.tri(b[0], a[(j + 1) % a.size()], a[j]);
    else
      band(m, a, b, true, false, g.phase, h.phase);
  }
  return m;
}

Mesh lathe(const std::vector<int>& counts, double ybottom, const std::vector<P2>& rings, double ytop,
           const std::function<double(int, int)>& rfn) {
  // A Ring with its default single point at radius 0 is what revolve takes for a pole; counts
  // needs an entry for each of rings.
  std::vector<Ring> profile{{{0, ybottom}}};
  for (size_t k = 0; k < rings.size(); ++k) profile.push_back({rings[k], counts[k]});
  profile.push_back({{0, ytop}});
  if (!rfn) return revolve(profile);
  return revolve(profile, [&](int k, int j, double a) {
    // The bottom pole is ring 0 of the profile, so rings[0] arrives here as k = 1.
    const double rad = rfn(k - 1, j);
    return V3{rad * std::cos(a), profile[k].p.y, rad * std::sin(a)};
  });
}

Mesh bipyramid(int n, double r, double h) { return lathe(n, -h, {{r, 0}}, h); }

// Makes u * w vertices and twice as many faces. Point j of a section joins point j of the next,
// also from the last step back to the first, so the frame must come around without a twist. For a
// section counter-clockwise in (n, b), the faces point outward when cross(n, b) runs against the
// direction of travel.
Mesh tube(int u, int w, const std::function<Frame(double)>& frame, const std::function<P2(int)>& section) {
  Mesh m;
  std::vector<std::vector<int>> ids;
  for (int i = 0; i < u; ++i) {
    const Frame fr = frame(double(i) / u);
    std::vector<int> r;
    for (int j = 0; j < w; ++j) {
      const P2 s = section(j);
      r.push_back(m.add_vertex(fr.c + fr.n * s.x + fr.b * s.y));
    }
    ids.push_back(r);
  }
  for (int i = 0; i < u; ++i)
    for (int j = 0; j < w; ++j) {
      const int a = ids[i][j], b = ids[(i + 1) % u][j], c = ids[(i + 1) % u][(j + 1) % w], d = ids[i][(j + 1) % w];
      m.quad(a, b, c, d);
    }
  return m;
}

Mesh spike(V3 base, V3 apex, double r0, double t1, double r1, int n, double twist) {
  const V3 axis = unit(apex - base);
  // A reference nearly parallel to the axis would make the cross product vanish and unit divide by
  // almost zero, so a steep spike uses x instead of y.
  const V3 ref = std::fabs(axis.y) < 0.9 ? V3{0, 1, 0} : V3{1, 0, 0};
  const V3 e1 = unit(cross(axis, ref)), e2 = cross(axis, e1);
  const V3 mid = base + (apex - base) * t1;
  Mesh m;
  for (int ring = 0; ring < 2; ++ring)
    for (int j = 0; j < n; ++j) {
      // The second ring is turned by half a step against the base, so the side triangles are
      // staggered.
      const double a = twist + 2 * PI * (j + 0.5 * ring) / n, r = ring ? r1 : r0;
      m.add_vertex((ring ? mid : base) + e1 * (r * std::cos(a)) + e2 * (r * std::sin(a)));
    }
  const int tip = m.add_vertex(apex);
  std::vector<int> lo, hi;
  for (int j = 0; j < n; ++j) lo.push_back(j), hi.push_back(n + j);
  // Flipped because these rings run counter-clockwise seen from the apex, the opposite of
  // revolve's.
  band(m, lo, hi, true, true);
  for (int j = 0; j < n; ++j) m.tri(n + j, n + (j + 1) % n, tip);
  // Closes the base with a fan from point 0, reversed to face away from the apex. For n = 6 that
  // makes 12 band, 6 tip and 4 base faces, 22 in all.
  for (int j = 1; j + 1 < n; ++j) m.tri(0, j + 1, j);
  return m;
}

// The front is the side that the cross product of the i and j directions points to. A grid of 5 x
// 4 has 20 front points and 6 more for the back, with 48 faces.
Mesh pillow(int a, int b, const std::function<V3(int, int)>& pos, double thick) {
  Mesh m;
  std::vector<int> front(a * b), back(a * b);
  for (int j = 0; j < b; ++j)
    for (int i = 0; i < a; ++i) front[j * a + i] = m.add_vertex(pos(i, j));
  auto P = [&](int i, int j) { return m.v[front[j * a + i]]; };
  for (int j = 0; j < b; ++j)
    for (int i = 0; i < a; ++i) {
      if (i == 0 || j == 0 || i == a - 1 || j == b - 1) {
        // The border uses the same vertices on both sides, which closes the sheet at its rim; it
        // also lacks the neighbours that the normal below needs.
        back[j * a + i] = front[j * a + i];
        continue;
      }
      const V3 n = unit(cross(P(i + 1, j) - P(i - 1, j), P(i, j + 1) - P(i, j - 1)));
      back[j * a + i] = m.add_vertex(P(i, j) - n * thick);
    }
  auto border = [&](int k) { return back[k] == front[k]; };
  for (int j = 0; j + 1 < b; ++j)
    for (int i = 0; i + 1 < a; ++i) {
      const int p00 = j * a + i, p10 = p00 + 1, p01 = p00 + a, p11 = p01 + 1;
      // Alternate the diagonals so the cloth bends evenly, but never join two
      // border points: front and back share that edge's both directions.
      bool main = (i + j) & 1;
      if (border(p00) && border(p11)) main = false;
      // In the corner cell i = j = 0 the alternation would join p10 and p01, both on the border;
      // this turns the diagonal to p00 and p11, which reaches inside.
      if (border(p10) && border(p01)) main = true;
      if (main) {
        m.tri(front[p00], front[p10], front[p11]);
        m.tri(front[p00], front[p11], front[p01]);
        m.tri(back[p00], back[p11], back[p10]);
        m.tri(back[p00], back[p01], back[p11]);
      } else {
        m.tri(front[p00], front[p10], front[p01]);
        m.tri(front[p10], front[p11], front[p01]);
        m.tri(back[p00], back[p01], back[p10]);
        m.tri(back[p10], back[p01], back[p11]);
      }
    }
  return m;
}

// d must lie behind a b c; in front of it, all four faces would point inward.
Mesh tetra(V3 a, V3 b, V3 c, V3 d) {
  Mesh m;
  m.add_vertex(a);
  m.add_vertex(b);
  m.add_vertex(c);
  m.add_vertex(d);
  m.tri(0, 1, 2);
  m.tri(0, 3, 1);
  m.tri(1, 3, 2);
  m.tri(2, 3, 0);
  return m;
}

}  // namespace meshgen
