/*
 * Lists mesh for reflection here, where Mesh is fully defined.
 */
#include "engine/media/mesh_holder.h"

#include "engine/media/mesh.h"

namespace engine {

void MeshHolder::reflect(Reflect<MeshHolder>& r) { r.FIZZ_FIELD(MeshHolder::mesh); }

}  // namespace engine
