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
};

std::vector<MeshFile> build_meshes();

}  // namespace meshgen
