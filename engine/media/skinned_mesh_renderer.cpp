/*
 * Lists material and mesh for reflection here, where both asset types are fully defined.
 */
#include "engine/media/skinned_mesh_renderer.h"

#include "engine/media/material.h"
#include "engine/media/mesh.h"

namespace engine {

void SkinnedMeshRenderer::reflect(Reflect<SkinnedMeshRenderer>& r) {
  r.FIZZ_FIELD(SkinnedMeshRenderer::material).FIZZ_FIELD(SkinnedMeshRenderer::mesh);
}

}  // namespace engine
