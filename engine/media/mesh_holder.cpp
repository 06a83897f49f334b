#include "engine/media/mesh_holder.h"

#include "engine/media/mesh.h"

namespace engine {

void MeshHolder::reflect(Reflect<MeshHolder>& r) { r.field("mesh", &MeshHolder::mesh); }

}  // namespace engine
