#pragma once
#include "engine/media/model.h"

namespace tools {

// The runner: a bottle bent by three joints (Base at its foot, Mid, Neck)
// and the clips that make it read at a glance, named as the scenes play them.
// The bottle is 0.35 across and 1.4 tall, centred on the origin.
engine::ModelData runnerModel(const engine::ModelMesh& unitBottle);

}  // namespace tools
