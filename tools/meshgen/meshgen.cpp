// meshgen OUTDIR: writes the show's meshes zorbel.1 to zorbel.9 in the text
// format the parts read: per object its vertices ("x y z") and then its
// faces ("a b c", 0-based within the object), objects one after the other.
//
// Every object is checked before it is written: the counts the part reads,
// every vertex used, no face without area, no directed edge used twice, and
// each closed shape turned outward. Output is deterministic.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/meshgen/geom.h"
#include "tools/meshgen/objects.h"

using namespace meshgen;

namespace {

[[noreturn]] void fail(const std::string& file, int obj, const std::string& why) {
  std::fprintf(stderr, "meshgen: %s object %d: %s\n", file.c_str(), obj + 1, why.c_str());
  std::exit(1);
}

// The coordinates as the file carries them, so that the checks see what the
// show reads.
double quantise(double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.5f", x);
  double q = std::strtod(buf, nullptr);
  return q == 0 ? 0.0 : q;
}

void check(const std::string& file, int obj, const Mesh& m, int verts, int faces, float scale) {
  if (int(m.v.size()) != verts || int(m.f.size()) != faces)
    fail(file, obj, "has " + std::to_string(m.v.size()) + "/" + std::to_string(m.f.size()) + ", wants " +
                        std::to_string(verts) + "/" + std::to_string(faces));
  std::vector<int> used(m.v.size());
  std::set<std::pair<int, int>> edges;
  for (const Face& t : m.f) {
    for (int k = 0; k < 3; ++k) {
      if (t[k] < 0 || t[k] >= verts) fail(file, obj, "corner out of range");
      ++used[t[k]];
      if (!edges.insert({t[k], t[(k + 1) % 3]}).second)
        fail(file, obj, "edge " + std::to_string(t[k]) + "-" + std::to_string(t[(k + 1) % 3]) + " used twice");
    }
    const V3 n = cross(m.v[t[1]] - m.v[t[0]], m.v[t[2]] - m.v[t[0]]);
    if (len(n) < 1e-6) fail(file, obj, "face without area");
    // The part truncates scaled coordinates to integers (y mirrored as the
    // file has it); the face must keep an area there too.
    auto at = [&](int i) {
      const V3& p = m.v[i];
      return V3{std::trunc(float(p.x) * scale), std::trunc(float(-p.y) * scale), std::trunc(float(p.z) * scale)};
    };
    const V3 ni = cross(at(t[1]) - at(t[0]), at(t[2]) - at(t[0]));
    if (len(ni) == 0)
      fail(file, obj,
           "face " + std::to_string(&t - m.f.data()) + " flattens at scale " + std::to_string(int(scale)) + ": " +
               std::to_string(t[0]) + " " + std::to_string(t[1]) + " " + std::to_string(t[2]));
  }
  for (int i = 0; i < verts; ++i)
    if (!used[i]) fail(file, obj, "vertex " + std::to_string(i) + " unused");
  // Components: closed ones must enclose positive volume (faces outward).
  std::vector<int> comp(verts, -1);
  std::vector<std::vector<int>> adj(verts);
  for (const Face& t : m.f)
    for (int k = 0; k < 3; ++k) adj[t[k]].push_back(t[(k + 1) % 3]), adj[t[(k + 1) % 3]].push_back(t[k]);
  int ncomp = 0;
  for (int i = 0; i < verts; ++i) {
    if (comp[i] >= 0) continue;
    std::vector<int> stack{i};
    comp[i] = ncomp;
    while (!stack.empty()) {
      int a = stack.back();
      stack.pop_back();
      for (int b : adj[a])
        if (comp[b] < 0) comp[b] = ncomp, stack.push_back(b);
    }
    ++ncomp;
  }
  std::vector<double> vol(ncomp);
  std::vector<int> open(ncomp);
  for (const Face& t : m.f) {
    const int c = comp[t[0]];
    vol[c] += dot(m.v[t[0]], cross(m.v[t[1]], m.v[t[2]])) / 6;
    for (int k = 0; k < 3; ++k)
      if (!edges.count({t[(k + 1) % 3], t[k]})) open[c] = 1;
  }
  for (int c = 0; c < ncomp; ++c)
    if (!open[c] && vol[c] <= 0) fail(file, obj, "closed shape " + std::to_string(c) + " turned inside out");
  // An open sheet has no volume to tell its sides: instead no two faces on
  // one of its edges may fold back onto each other.
  std::map<std::pair<int, int>, int> face_of;
  for (size_t k = 0; k < m.f.size(); ++k)
    for (int e = 0; e < 3; ++e) face_of[{m.f[k][e], m.f[k][(e + 1) % 3]}] = int(k);
  auto normal = [&](int k) {
    const Face& t = m.f[k];
    return unit(cross(m.v[t[1]] - m.v[t[0]], m.v[t[2]] - m.v[t[0]]));
  };
  for (auto [e, k] : face_of) {
    if (!open[comp[e.first]]) continue;
    auto other = face_of.find({e.second, e.first});
    if (other != face_of.end() && dot(normal(k), normal(other->second)) < -0.3)
      fail(file, obj, "faces " + std::to_string(k) + " and " + std::to_string(other->second) + " fold over");
  }
}

void write(const std::string& dir, const MeshFile& mf) {
  const std::string path = dir + "/" + mf.name;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    std::perror(path.c_str());
    std::exit(1);
  }
  for (const Mesh& m : mf.objects) {
    // The engine's y runs down the screen: mirror the design's y.
    for (const V3& p : m.v) std::fprintf(out, "%.5f %.5f %.5f\n", quantise(p.x), quantise(-p.y), quantise(p.z));
    for (const Face& t : m.f) std::fprintf(out, "%d %d %d\n", t[0], t[1], t[2]);
  }
  if (std::fclose(out) != 0) {
    std::perror(path.c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: meshgen OUTDIR\n");
    return 2;
  }
  for (MeshFile& mf : build_meshes()) {
    if (mf.objects.size() != mf.counts.size()) fail(mf.name, 0, "wrong number of objects");
    if (mf.fit > 0) {
      double r = 0;
      for (const Mesh& o : mf.objects)
        for (const V3& p : o.v) r = std::max(r, len(p) * mf.scale);
      for (Mesh& o : mf.objects)
        for (V3& p : o.v) p = p * (mf.fit / r);
    }
    for (size_t k = 0; k < mf.objects.size(); ++k) {
      for (V3& p : mf.objects[k].v) p = {quantise(p.x), quantise(p.y), quantise(p.z)};
      check(mf.name, int(k), mf.objects[k], mf.counts[k].first, mf.counts[k].second, mf.scale);
    }
    write(argv[1], mf);
  }
  return 0;
}
