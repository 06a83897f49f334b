/*
 * Runs the physics, media and UI registrations, then adds five media asset types to the one shared
 * Registry, where the scene loader looks up component kinds and asset types by the names written
 * in a scene.
 */
#include "engine/scene/register_engine.h"

#include "engine/core/reflect.h"
#include "engine/media/material.h"
#include "engine/media/mesh.h"
#include "engine/media/picture.h"
#include "engine/media/register_media.h"
#include "engine/media/sound_clip.h"
#include "engine/media/texture.h"
#include "engine/physics/register.h"
#include "engine/ui/register_ui.h"

namespace engine {

void registerEngineComponents() {
  registerPhysicsComponents();
  registerMediaComponents();
  registerUiComponents();
  auto& registry = Registry::instance();
  registry.addAsset<Material>();
  registry.addAsset<Mesh>();
  registry.addAsset<Picture>();
  registry.addAsset<Texture>();
  registry.addAsset<SoundClip>();
}

}  // namespace engine
