#pragma once
#include <cstdint>
#include <vector>

#include "engine/media/model.h"

namespace tools {

// A binary glTF 2.0 file (.glb) holding the model: its meshes (with a
// material of each mesh's colour), nodes, skins and clips, turned from the
// world's axes into glTF's. Reading it back gives the same model.
std::vector<uint8_t> writeGlb(const engine::ModelData& model);

}  // namespace tools
