#pragma once
#include <vector>

#include "engine/media/model.h"
#include "engine/render/mat4.h"
#include "engine/render/mesh_data.h"

namespace engine {

// A mesh of a model file as the renderer uploads it.
MeshData meshDataOf(const ModelMesh& mesh);

// A skinned mesh bent by its joints: joints[i] takes a vertex bound to joint i
// from where the mesh was bound to where the joint is now (both in the mesh's
// own space). Each vertex moves by its weighted joints; weights that do not
// add up to 1 are scaled so they do.
MeshData bend(const ModelMesh& mesh, const std::vector<Mat4>& joints);

}  // namespace engine
