/*
 * Lists material for reflection here, where Material is fully defined.
 */
#include "engine/media/mesh_renderer.h"

#include "engine/media/material.h"

namespace engine {

void MeshRenderer::reflect(Reflect<MeshRenderer>& r) { r.FIZZ_FIELD(MeshRenderer::material); }

}  // namespace engine
