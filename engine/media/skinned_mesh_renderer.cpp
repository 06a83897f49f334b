#include "engine/media/skinned_mesh_renderer.h"

#include "engine/media/material.h"
#include "engine/media/mesh.h"

namespace engine {

void SkinnedMeshRenderer::reflect(Reflect<SkinnedMeshRenderer>& r) {
  r.field("material", &SkinnedMeshRenderer::material).field("mesh", &SkinnedMeshRenderer::mesh);
}

}  // namespace engine
