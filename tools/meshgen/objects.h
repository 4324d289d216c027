// The show's nine mesh files, object by object.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/meshgen/geom.h"

namespace meshgen {

struct MeshFile {
  std::string name;
  // Vertex and face count of each object, as the part reads them.
  std::vector<std::pair<int, int>> counts;
  std::vector<Mesh> objects;
  // The largest scale the part shows the file at.
  float scale;
  // When above 0: the whole file is resized so that its farthest vertex
  // lies this far from the origin at the part's scale.
  double fit = 0;
};

std::vector<MeshFile> build_meshes();

}  // namespace meshgen
