#include "engine/media/mesh_renderer.h"

#include "engine/media/material.h"

namespace engine {

void MeshRenderer::reflect(Reflect<MeshRenderer>& r) { r.field("material", &MeshRenderer::material); }

}  // namespace engine
