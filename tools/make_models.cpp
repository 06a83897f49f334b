// Writes the game's built-in models as .glb files, so they can be opened and
// replaced in any 3D editor: the generated shapes (box.glb, cylinder.glb ...)
// and the runner with its skin and clips (runner.glb).
//
//   make_models DIR     writes every model into DIR (the repository's assets/models)
#include <meshoptimizer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/render/shapes.h"
#include "tools/glb_writer.h"
#include "tools/runner_model.h"

namespace {

// The shape's triangles, reordered for the vertex cache (and the vertices for
// fetching), which a drawing GPU rewards and the reader needs no code for.
engine::ModelMesh optimised(const engine::MeshData& data, const std::string& name) {
  std::vector<uint32_t> indices(data.indices.size());
  meshopt_optimizeVertexCache(indices.data(), data.indices.data(), data.indices.size(), data.vertices.size());
  std::vector<engine::Vertex> vertices(data.vertices.size());
  const size_t kept = meshopt_optimizeVertexFetch(vertices.data(), indices.data(), indices.size(), data.vertices.data(),
                                                  data.vertices.size(), sizeof(engine::Vertex));
  engine::ModelMesh mesh;
  mesh.name = name;
  for (size_t i = 0; i < kept; ++i) {
    mesh.positions.push_back(vertices[i].position);
    mesh.normals.push_back(vertices[i].normal);
  }
  mesh.indices = std::move(indices);
  return mesh;
}

engine::ModelData single(engine::ModelMesh mesh) {
  engine::ModelData m;
  engine::ModelNode node;
  node.name = mesh.name;
  node.mesh = 0;
  m.meshes.push_back(std::move(mesh));
  m.nodes.push_back(node);
  return m;
}

bool write(const std::filesystem::path& file, const engine::ModelData& model) {
  const std::vector<uint8_t> bytes = tools::writeGlb(model);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out.flush()) {
    std::fprintf(stderr, "make_models: cannot write %s\n", file.string().c_str());
    return false;
  }
  std::printf("%s: %zu bytes\n", file.string().c_str(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_models DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  bool ok = true;
  const auto& names = engine::meshShapeNames();
  for (size_t i = 0; i < names.size(); ++i) {
    const engine::MeshData shape = engine::shapes::shape(engine::MeshShape(i));
    ok = write(dir / (names[i] + ".glb"), single(optimised(shape, names[i]))) && ok;
  }
  ok = write(dir / "runner.glb", tools::runnerModel(optimised(engine::shapes::bottle(), "bottle"))) && ok;
  return ok ? 0 : 1;
}
